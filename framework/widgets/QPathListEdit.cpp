/*
 * Keeps a path list as the plain text of an edit field, joining the paths with newlines on the way
 * in and splitting at newlines on the way out. The text is the only store, so whatever the user
 * types is what paths() returns next.
 */
#include "widgets/QPathListEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

QPathListEdit::QPathListEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *labelRow = new QHBoxLayout;
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(0);
    m_label = new QLabel(this);
    // An unlabelled editor shows no label until setLabel() is called.
    m_label->hide();
    labelRow->addWidget(m_label);
    labelRow->addStretch(100);
    layout->addLayout(labelRow);
    m_edit = new QTextEdit(this);
    m_edit->setAcceptRichText(false);
    m_edit->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_edit->setLineWidth(1);
    // Without wrapping, one visible line is exactly one path.
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    if (parent && parent->backgroundRole() != backgroundRole())
        setBackgroundRole(parent->backgroundRole());
}

void QPathListEdit::setLabel(const QString &text)
{
    m_label->setText(text);
    m_label->setBuddy(m_edit);
    m_label->show();
}

QString QPathListEdit::label() const
{
    return m_label->text();
}

// Lines are not trimmed: a line holding only spaces still counts as a path.
QStringList QPathListEdit::paths() const
{
    return m_edit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void QPathListEdit::setPaths(const QStringList &paths)
{
    m_edit->setPlainText(paths.join(QLatin1Char('\n')));
}
