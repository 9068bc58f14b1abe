/*
 * Feeds typed lines and button captions, word by word, to processCalcpadWord and mirrors the
 * resulting state in a stack display. A typed line runs directly on m_state, with a copy taken
 * beforehand to go back to when a word fails. The display is never read back, so a change to
 * m_state shows only once showState has run.
 */
#include "shell/CalcpadWindow.h"

#include "widgets/CalcpadDisplay.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

CalcpadWindow::CalcpadWindow(QWidget *parent, const QString &caption, const QString &helpId, const char *name,
                             const QPixmap &icon)
    : AtriumDockWindow(caption, QIcon(icon), QString::fromLatin1(name), parent, helpId.toLatin1().constData())
{
    setWindowIcon(QIcon(icon));
    m_display = new CalcpadDisplay(this);
    boxLayout()->addWidget(m_display, 0);
    // The console: its output above the prompt line.
    m_output = new QPlainTextEdit(this);
    m_output->setReadOnly(true);
    boxLayout()->addWidget(m_output, 100);
    m_input = new QLineEdit(this);
    m_input->setPlaceholderText(QStringLiteral("> "));
    boxLayout()->addWidget(m_input, 0);
    setFocusProxy(m_input);
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        const QString line = m_input->text();
        m_input->clear();
        inputReady(line);
    });
    showState();
}

void CalcpadWindow::showState()
{
    // The stack keeps its top last but the display takes it first, so the copy runs backwards: 1,
    // 2, 3 is handed over as 3, 2, 1.
    QList<qint64> cells;
    cells.reserve(qsizetype(m_state.stack.size()));
    for (auto item = m_state.stack.rbegin(); item != m_state.stack.rend(); ++item)
        cells.append(qint64(*item));
    m_display->setMode(m_state.mode);
    m_display->setWordWidth(m_state.width);
    m_display->setStack(cells);
}

QString CalcpadWindow::defaultDockSite(const QString &) const
{
    return QStringLiteral("RightDockSite");
}

QString CalcpadWindow::consoleText() const
{
    return m_output->toPlainText();
}

void CalcpadWindow::print(const QString &text)
{
    // The user may have clicked elsewhere in the output, and insertPlainText writes at the cursor,
    // so it is moved to the end first.
    m_output->moveCursor(QTextCursor::End);
    m_output->insertPlainText(text);
}

bool CalcpadWindow::process(const QString &word)
{
    const CalcpadWordResult result = processCalcpadWord(m_state, word);
    if (result.clearConsole)
        m_output->clear();
    if (result.display >= 0)
        m_display->setVisible(result.display == 1);
    if (!result.failure.isEmpty()) {
        // The text is only stored here; inputReady and buttonClicked print it.
        m_failure = result.failure;
        return false;
    }
    showState();
    return true;
}

void CalcpadWindow::inputReady(const QString &line)
{
    const CalcpadState saved = m_state;
    for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!process(word)) {
            print(m_failure + QLatin1Char('\n'));
            // Words before the failing one have already changed m_state, so the whole copy goes
            // back and the rest of the line is dropped.
            m_state = saved;
            showState();
            break;
        }
    }
    m_input->setPlaceholderText(QStringLiteral("> "));
}

void CalcpadWindow::buttonClicked()
{
    if (auto *button = qobject_cast<QAbstractButton *>(sender()))
        if (!process(button->text()))
            print(m_failure + QLatin1Char('\n'));
}
