/*
 * Ties a plain text widget to a file and to the debugger's line marks. Loading decodes the bytes
 * with a codec that is remembered, and saving encodes with the same one. The file name selects the
 * parser and the syntax checker. Flag words sit on the text blocks, whereas the execution line is
 * a plain number that painting looks up each time. The editing commands are answered from the
 * document, the selection and the clipboard at the moment of the question.
 */
#include "editor/CodeEdit.h"

#include "editor/CodeEditLanguages.h"
#include "editor/UndoStepTracker.h"
#include "navigation/Bookmark.h"
#include "widgets/IAtriumWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>

namespace {

// The cached breakpoint state of a line: the valid bit, the state and the trace bit.
constexpr quint32 kBreakpointCacheBits = (1u << 7) | (7u << 8) | (1u << 15);

// A line's flag word rides on its text block, so it follows the line through edits.
class LineFlagsData : public QTextBlockUserData
{
public:
    // Once handed to a block, the object belongs to it and is deleted together with the block.
    explicit LineFlagsData(quint32 flags)
        : flags(flags)
    {
    }
    quint32 flags;
};

// The locked state keeps its place until a forced change.
constexpr int kLockedState = 3;

bool isLatin1(const QString &codec)
{
    return codec.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0
           || codec.compare(QLatin1String("Latin1"), Qt::CaseInsensitive) == 0;
}

// A name that Qt does not know, such as "Default", leaves the decoder at UTF-8. encodeText()
// chooses in the same way, and the two must stay in step so that a file is written in the encoding
// it was read with.
QString decodeText(const QByteArray &bytes, const QString &codec)
{
    if (isLatin1(codec))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8);
    if (const auto named = QStringConverter::encodingForName(codec.toLatin1().constData()))
        decoder = QStringDecoder(*named);
    return decoder.decode(bytes);
}

QByteArray encodeText(const QString &text, const QString &codec)
{
    if (isLatin1(codec))
        return text.toLatin1();
    QStringEncoder encoder(QStringEncoder::Utf8);
    if (const auto named = QStringConverter::encodingForName(codec.toLatin1().constData()))
        encoder = QStringEncoder(*named);
    return encoder.encode(text);
}

} // namespace

CodeEdit::CodeEdit(QWidget *parent, const char *name)
    : QPlainTextEdit(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    updateFontMetrics();
    m_undoSteps = new UndoStepTracker(document());
}

void CodeEdit::updateFontMetrics()
{
    // Works from the widget's current font, so it has to run again after each font change;
    // changeEvent() sees to that.
    m_fontMetrics.update(font());
}

void CodeEdit::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateFontMetrics();
}

CodeEdit::~CodeEdit()
{
    // The main window refreshes its Window menu at its next update.
    if (IAtriumWindow *window = atriumWindow())
        window->noteEditorDestroyed();
}

void CodeEdit::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    emit editorFocused();
}

void CodeEdit::setFileName(const Path &path, bool fileBacked)
{
    m_fileName = path;
    m_fileBacked = fileBacked;
    const QString text = path.toString();
    // Without a slash lastIndexOf() gives -1, and adding 1 makes the title the whole text.
    setWindowTitle(text.mid(text.lastIndexOf(QLatin1Char('/')) + 1));
    m_parser = parserForFile(text);
    const QString name = windowTitle();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the part after the last dot counts: "a.tar.gz" asks for "gz". A name without a dot gets
    // no checker, which also drops the one of an earlier name.
    m_checker = dot < 0 ? nullptr : syntaxCheckerForSuffix(name.mid(dot + 1));
}

bool CodeEdit::loadFileWithCodec(const Path &path, const QString &codec)
{
    m_codec = codec.isEmpty() ? QStringLiteral("Default") : codec;
    m_error.clear();
    QFile file(path.toString());
    // Tested before opening, so that a folder gets its own message instead of a general read
    // error.
    if (QFileInfo(file.fileName()).isDir()) {
        m_error = QStringLiteral("%1 is a folder").arg(file.fileName());
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before an error, so the error state must be checked before
    // a partial text could replace the document.
    if (file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    // Replaces the whole document and clears its undo history. Text and file name change only from
    // here on, so a failed load leaves both as they were.
    setPlainText(decodeText(bytes, m_codec));
    document()->setModified(false);
    setFileName(path, true);
    return true;
}

void CodeEdit::setModState(int state, bool force)
{
    // With state 3 set, setModState(0, false) changes nothing, while setModState(0, true) sets 0.
    if (m_modState == kLockedState && !force)
        return;
    m_modState = state;
}

Bookmark CodeEdit::currentLocation() const
{
    // Qt counts blocks and positions from 0, bookmarks count from 1, hence the two additions. The
    // text passed along is empty here; currentPositionBookmark() passes the trimmed line, with -1
    // as its column.
    const QTextBlock block = textCursor().block();
    return Bookmark(m_fileName.toString(), block.blockNumber() + 1, textCursor().positionInBlock() + 1,
                    QString(), 0);
}

namespace {
// One number shared by all editors; setBackupDepth() keeps it from going below 0.
int g_backupDepth = 0;
}

Bookmark CodeEdit::currentPositionBookmark() const
{
    const QTextBlock block = textCursor().block();
    return Bookmark(m_fileName.toString(), block.blockNumber() + 1, -1, block.text().trimmed(), 0);
}

void CodeEdit::setBackupDepth(int depth)
{
    g_backupDepth = depth < 0 ? 0 : depth;
}

int CodeEdit::backupDepth()
{
    return g_backupDepth;
}

int CodeEdit::lineCount() const
{
    // An empty document still has one block, so the count is at least 1.
    return document()->blockCount();
}

int CodeEdit::size() const
{
    // Counts UTF-8 bytes whatever the codec is: "é" counts 2 even if the file is stored as
    // Latin-1. Each call converts the whole text.
    return int(toPlainText().toUtf8().size());
}

bool CodeEdit::isModified() const
{
    return document()->isModified();
}

bool CodeEdit::save()
{
    m_error.clear();
    // The bytes go to a temporary file that commit() renames over the target. Returning before
    // that discards them and leaves the old file untouched.
    QSaveFile file(m_fileName.toString());
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    // Written back in the codec it was read with.
    const QByteArray bytes = encodeText(toPlainText(), m_codec);
    // The commit is tried only after every byte was accepted, so a short write cannot replace the
    // file.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    // Reached only after the commit, so a failed save leaves the document marked as modified.
    document()->setModified(false);
    m_fileBacked = true;
    return true;
}

// ---- Debugging

quint32 CodeEdit::lineFlags(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return 0;
    // The cast is unchecked: it relies on every user data object in this document being a
    // LineFlagsData. Storing another type on a block would break it.
    const auto *data = static_cast<const LineFlagsData *>(block.userData());
    return data ? data->flags : 0;
}

void CodeEdit::setLineFlags(int line, quint32 flags)
{
    QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    // An existing word is overwritten in place; a new object is made only for a block that has
    // none.
    if (auto *data = static_cast<LineFlagsData *>(block.userData()))
        data->flags = flags;
    else
        block.setUserData(new LineFlagsData(flags));
}

void CodeEdit::clearLineMarks()
{
    // Clears bits 7 to 10 and 15, together 0x8780, and keeps the rest: 0x8781 becomes 1. Blocks
    // without flag data are passed over.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (auto *data = static_cast<LineFlagsData *>(block.userData()))
            data->flags &= ~kBreakpointCacheBits;
    viewport()->update();
}

void CodeEdit::setExecutionLine(int line)
{
    // Every line below 1 becomes -1, so 0 and -5 both mean "no mark", and repeating either causes
    // no repaint.
    const int marked = line < 1 ? -1 : line;
    if (marked == m_executionLine)
        return;
    m_executionLine = marked;
    viewport()->update();
}

void CodeEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (m_executionLine < 1)
        return;
    // The execution line counts from 1 and blocks from 0. A line past the end finds no valid block
    // and draws nothing, and neither does a hidden one.
    const QTextBlock block = document()->findBlockByNumber(m_executionLine - 1);
    if (!block.isValid() || !block.isVisible())
        return;
    // Drawn over the text, translucent, so the selection and the other marks stay visible.
    const QRectF line = blockBoundingGeometry(block).translated(contentOffset());
    QColor mark(255, 220, 0);
    mark.setAlpha(80);
    QPainter painter(viewport());
    // The bar spans the full viewport width, however short the text is, and covers all rows of a
    // wrapped line.
    painter.fillRect(QRectF(0, line.top(), viewport()->width(), line.height()), mark);
}

// ---- What the editing commands ask

bool CodeEdit::canExecute(int command) const
{
    const bool selection = textCursor().hasSelection();
    const bool editable = !isReadOnly();
    switch (command) {
    case Save:
        return isModified();
    case SaveAs:
    case SaveCopyAs:
    case SaveAndClose:
        return true;
    case Cut:
    case CutAppend:
        return selection && editable;
    case Copy:
    case CopyAppend:
        return selection;
    case Paste:
        // Asks the clipboard for text, so a clipboard that holds only an image does not enable
        // pasting.
        return editable && !QApplication::clipboard()->text().isEmpty();
    case Undo:
    case UndoAll:
        return canUndo();
    case Redo:
    case RedoAll:
        return canRedo();
    default:
        // The rest are commands this editor does not carry.
        return false;
    }
}

QString CodeEdit::positionText() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return QStringLiteral("Ln %1 Col %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1);
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    // Counts the lines the selection touches, and a line break counts as one character: "ab" and
    // "cd" on two lines, both selected, give "Lns 2 Chs 5".
    return QStringLiteral("Lns %1 Chs %2")
        .arg(last.blockNumber() - first.blockNumber() + 1)
        .arg(cursor.selectionEnd() - cursor.selectionStart());
}

bool CodeEdit::canUndo() const
{
    // A read-only editor refuses even when steps exist, which also empties the description and the
    // list below.
    return !isReadOnly() && document()->isUndoAvailable();
}

bool CodeEdit::canRedo() const
{
    return !isReadOnly() && document()->isRedoAvailable();
}

// The document's undo stack keeps no names for its steps.
QString CodeEdit::undoDescription() const
{
    return canUndo() ? QStringLiteral("Edit") : QString();
}

QString CodeEdit::redoDescription() const
{
    return canRedo() ? QStringLiteral("Edit") : QString();
}

QStringList CodeEdit::undoList() const
{
    // Builds a list of that many equal entries: three steps give "Edit" three times, so only its
    // length tells the steps apart.
    return canUndo() ? QStringList(m_undoSteps->undoSteps(), undoDescription()) : QStringList();
}

QStringList CodeEdit::redoList() const
{
    return canRedo() ? QStringList(m_undoSteps->redoSteps(), redoDescription()) : QStringList();
}
