/*
 * Writes session files, reads them back and checks what reaches the participants and the window,
 * then does the same for broken input and failed writes. Neither writeSessionFile() nor
 * readSessionFile() is handed a window, so the tests control which one is used by when they create
 * it. On saving, the window test double describes its editors; on reading, it logs each open
 * request and the editor that gets the focus. The last tests check the record defaults and the
 * property writer on their own.
 */
#include "shell/AtriumWindow.h"
#include "testsupport/FileSizeLimit.h"
#include "shell/ObjectPropertiesWriter.h"
#include "shell/SessionFile.h"
#include "shell/SessionObject.h"
#include "shell/SessionOpenFile.h"
#include "shell/tests/ShellTestSupport.h"
#include "shell/WindowGroup.h"

#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// An editor of the test window: a label that knows its file and caret.
class FakeEditor : public QLabel
{
public:
    FakeEditor(const QString &file, QWidget *parent)
        : QLabel(parent)
        , path(file)
    {
    }
    // An empty path stands for an editor without a file, which must not appear in the session.
    QString path;
    int line = 0;
    int column = 0;
    bool binary = false;
};

class SessionWindow : public AtriumWindow
{
public:
    QList<QWidget *> editors() const override { return m_editors; }
    QWidget *activeCodeEdit(bool) override { return current; }
    void describeEditor(QWidget *widget, SessionOpenFile &record) const override
    {
        // The cast relies on add() being the only place that fills the editor list, and it accepts
        // nothing but FakeEditor.
        auto *editor = static_cast<FakeEditor *>(widget);
        record.setPath(editor->path);
        // A binary editor returns early and leaves position and codec at the record's defaults,
        // which is why it comes back as "binary 0:0 Latin1".
        if (editor->binary) {
            record.setUseBinaryEdit(1);
            return;
        }
        record.setX(editor->column);
        record.setY(editor->line);
        record.setCodecName(QStringLiteral("UTF-8"));
        record.setUseTextEdit(1);
    }
    QWidget *openSessionFile(const SessionOpenFile &record, const QString &path, WindowGroup *group) override
    {
        // One line per request: path, group name or "-" for no group, kind of editor, line:column,
        // codec. The line comes first, so y 41 and x 7 read "41:7".
        opened << QStringLiteral("%1 %2 %3 %4:%5 %6")
                      .arg(path, group ? group->objectName() : QStringLiteral("-"))
                      .arg(record.useBinaryEdit() ? QStringLiteral("binary") : QStringLiteral("text"))
                      .arg(record.y())
                      .arg(record.x())
                      .arg(record.codecName());
        // The new editor belongs to the window as its parent but is not added to the editor list,
        // so editors() does not report reopened files.
        auto *editor = new FakeEditor(path, this);
        return editor;
    }
    // Only works for widgets of the type that openSessionFile() returns.
    void focusEdit(QWidget *editor) override { focused = static_cast<FakeEditor *>(editor)->path; }

    FakeEditor *add(WindowGroup *group, const QString &path)
    {
        auto *editor = new FakeEditor(path, group);
        m_editors << editor;
        return editor;
    }

    // Null means that no editor is active.
    QWidget *current = nullptr;
    QStringList opened;
    QString focused;

private:
    QList<QWidget *> m_editors;
};

// Logs the calls it gets, so a test can check that reset comes before load. It saves one attribute
// and one child element, enough to show that its data makes the round trip.
class Participant : public SessionObject
{
public:
    void reset() override { events << QStringLiteral("reset"); }
    void save(QDomDocument &document, QDomElement &element, const QString &) override
    {
        element.setAttribute(QStringLiteral("value"), value);
        element.appendChild(document.createElement(QStringLiteral("child")));
    }
    void load(QDomDocument &, const QDomElement &element, const QString &) override
    {
        // A null element means that the file has no entry for this participant, and that gets its
        // own text in the log.
        events << (element.isNull() ? QStringLiteral("load null")
                                    : QStringLiteral("load ") + element.attribute(QStringLiteral("value")));
    }
    QString value;
    QStringList events;
};

// Creates an empty file or empties an existing one. A failing ASSERT leaves only this helper, and
// the calling test runs on.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Lists direct children only, so the child element that a Participant writes does not show up
// among the names of the root.
QString elementNames(const QDomElement &parent)
{
    QStringList names;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names.join(QLatin1Char(','));
}

} // namespace

TEST(SessionFileTest, WritesParticipantsFilesAndWindowAndReadsThemBack)
{
    QTemporaryDir folder;
    // The files must really exist, because reading a session skips those that are not on disk.
    touch(folder.filePath(QStringLiteral("main.c")));
    touch(folder.filePath(QStringLiteral("util.c")));
    touch(folder.filePath(QStringLiteral("image.bin")));
    const QString sessionFile = folder.filePath(QStringLiteral("solution.qoSession"));

    SessionWindow window;
    auto *left = new WindowGroup(&window, QStringLiteral("LeftGroup"));
    auto *right = new WindowGroup(&window, QStringLiteral("RightGroup"));
    auto *untitledOnly = new WindowGroup(&window, QStringLiteral("Untitled"));
    // The editors are added in the order main.c, untitled, util.c, image.bin, while the records
    // are expected group by group: both files of the left group, then the one of the right.
    FakeEditor *main = window.add(left, folder.filePath(QStringLiteral("main.c")));
    main->line = 41;
    main->column = 7;
    window.add(untitledOnly, QString());
    window.add(right, folder.filePath(QStringLiteral("util.c")));
    window.add(left, folder.filePath(QStringLiteral("image.bin")))->binary = true;
    window.current = main;
    window.setBuildConfiguration(QStringLiteral("Debug"));
    window.setSessionSettings({QStringLiteral("a=1"), QStringLiteral("b=")});

    Participant bookmarks;
    bookmarks.value = QStringLiteral("marks");
    Participant breakpoints;
    breakpoints.value = QStringLiteral("stops");
    // Breakpoints is listed first here, but the file must have Bookmarks first, so the order of
    // this list does not decide the order of the elements.
    const SessionParticipants participants{{QStringLiteral("Breakpoints"), &breakpoints},
                                           {QStringLiteral("Bookmarks"), &bookmarks}};
    ASSERT_TRUE(writeSessionFile(participants, sessionFile));
    EXPECT_EQ(xmllintProblems(sessionFile), QString());

    QFile file(sessionFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    EXPECT_EQ(document.doctype().name(), QStringLiteral("Meridix_Session_File"));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("session"));
    EXPECT_EQ(elementNames(root), QStringLiteral("Bookmarks,Breakpoints,Files,AtriumWindow"));
    const QDomElement files = root.firstChildElement(QStringLiteral("Files"));
    QStringList records;
    for (QDomElement e = files.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        records << e.attribute(QStringLiteral("path")) + QLatin1Char('@') + e.attribute(QStringLiteral("windowGroup"))
                       + QLatin1Char('#') + e.attribute(QStringLiteral("selected"));
    // Paths inside the session folder are stored relative to it, and selected is 1 only for the
    // editor set as current. The group with just the untitled editor leaves no record.
    EXPECT_EQ(records, (QStringList{QStringLiteral("main.c@LeftGroup#1"), QStringLiteral("image.bin@LeftGroup#0"),
                                    QStringLiteral("util.c@RightGroup#0")}));
    const QDomElement windowElement = root.firstChildElement(QStringLiteral("AtriumWindow"));
    EXPECT_EQ(windowElement.attribute(QStringLiteral("buildConfiguration")), QStringLiteral("Debug"));
    // The list is joined with a newline inside one attribute. An XML parser turns a raw newline
    // there into a space, so it has to be written escaped for the two settings to come back apart.
    EXPECT_EQ(windowElement.attribute(QStringLiteral("sessionSettings")), QStringLiteral("a=1\nb="));
    EXPECT_FALSE(windowElement.hasAttribute(QStringLiteral("objectName")));

    // Only the left group is there when the session comes back.
    delete right;
    // The editors are children of their groups and go with them, so the first window's editor list
    // and current editor may not be used from here on.
    delete left;
    // The first window still exists at this point, yet everything read below must arrive in this
    // newer one.
    SessionWindow restored;
    new WindowGroup(&restored, QStringLiteral("LeftGroup"));
    Participant bookmarksAgain;
    // Its name, Watch1, is not in the file. It must still be reset and then loaded with a null
    // element, so that it does not keep old data.
    Participant missing;
    const SessionParticipants readers{{QStringLiteral("Bookmarks"), &bookmarksAgain},
                                      {QStringLiteral("Watch1"), &missing}};
    ASSERT_TRUE(readSessionFile(readers, sessionFile));
    EXPECT_EQ(bookmarksAgain.events, (QStringList{QStringLiteral("reset"), QStringLiteral("load marks")}));
    EXPECT_EQ(missing.events, (QStringList{QStringLiteral("reset"), QStringLiteral("load null")}));
    EXPECT_EQ(restored.buildConfiguration(), QStringLiteral("Debug"));
    EXPECT_EQ(restored.sessionSettings(), (QStringList{QStringLiteral("a=1"), QStringLiteral("b=")}));
    // The right group no longer exists, so util.c is opened without a group, shown as "-", instead
    // of being dropped.
    EXPECT_EQ(restored.opened,
              (QStringList{folder.filePath(QStringLiteral("main.c")) + QStringLiteral(" LeftGroup text 41:7 UTF-8"),
                           folder.filePath(QStringLiteral("image.bin")) + QStringLiteral(" LeftGroup binary 0:0 Latin1"),
                           folder.filePath(QStringLiteral("util.c")) + QStringLiteral(" - text 0:0 UTF-8")}));
    EXPECT_EQ(restored.focused, folder.filePath(QStringLiteral("main.c")));
}

TEST(SessionFileTest, MissingFilesAndBrokenSessionsRestoreNothing)
{
    QTemporaryDir folder;
    const QString sessionFile = folder.filePath(QStringLiteral("s.qoSession"));
    Participant participant;
    const SessionParticipants participants{{QStringLiteral("Project"), &participant}};
    // There is no file yet. Reading fails, but the participants have already been reset and get no
    // load call.
    EXPECT_FALSE(readSessionFile(participants, sessionFile));
    EXPECT_EQ(participant.events, QStringList{QStringLiteral("reset")});
    QFile broken(sessionFile);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The elements are never closed, so this is not well-formed XML and must give the same result
    // as a missing file.
    broken.write("<session><Files>");
    broken.close();
    participant.events.clear();
    EXPECT_FALSE(readSessionFile(participants, sessionFile));
    EXPECT_EQ(participant.events, QStringList{QStringLiteral("reset")});

    // Created only now because this read is the first that should succeed and open something.
    SessionWindow window;
    QFile gone(sessionFile);
    ASSERT_TRUE(gone.open(QIODevice::WriteOnly));
    // The first record names a file that does not exist and is skipped without making the read
    // fail. In the second, $(SessionFolder:.) becomes the session folder followed by "/.", so the
    // path ends in "/./here.c" and is not simplified.
    gone.write("<!DOCTYPE Meridix_Session_File><session><Files>"
               "<SessionOpenFile path=\"absent.c\" useTextEdit=\"1\"/>"
               "<SessionOpenFile path=\"$(SessionFolder:.)/here.c\" useTextEdit=\"1\" selected=\"1\"/>"
               "</Files></session>");
    // Closing writes out the buffered text, which the reader would otherwise miss.
    gone.close();
    touch(folder.filePath(QStringLiteral("here.c")));
    ASSERT_TRUE(readSessionFile(participants, sessionFile));
    ASSERT_EQ(window.opened.size(), 1);
    // Only the start is compared, because the logged line goes on with group, kind, position and
    // codec.
    EXPECT_TRUE(window.opened.first().startsWith(folder.filePath(QStringLiteral("./here.c"))));
}

TEST(SessionFileTest, AFailedWriteLeavesTheOldSessionIntact)
{
    QTemporaryDir folder;
    const QString sessionFile = folder.filePath(QStringLiteral("s.qoSession"));
    {
        // The inner block closes the file, so the old content is on disk before the failing write
        // begins.
        QFile old(sessionFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("<session/>");
    }
    SessionWindow window;
    QStringList settings;
    // The 400 entries hold 20290 characters, far beyond the limit of 1024 bytes, so the write must
    // fail partway.
    for (int i = 0; i < 400; ++i)
        settings << QStringLiteral("setting%1=a long value that fills the file quickly").arg(i);
    window.setSessionSettings(settings);
    bool written = true;
    {
        // The limit lives only for this block, so the checks that follow run without it.
        FileSizeLimit limit(1024);
        written = writeSessionFile(SessionParticipants(), sessionFile);
    }
    EXPECT_FALSE(written);
    QFile old(sessionFile);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("<session/>"));
    // The single entry is the old session itself: a failed write may not leave a partial or
    // temporary file beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    // Here a regular file stands where a folder is needed, so the target cannot be created at all.
    EXPECT_FALSE(writeSessionFile(SessionParticipants(), folder.filePath(QStringLiteral("s.qoSession/inner"))));
}

TEST(SessionOpenFileTest, RecordDefaultsAndDocumentType)
{
    SessionOpenFile record;
    EXPECT_EQ(record.codecName(), QStringLiteral("Latin1"));
    EXPECT_EQ(record.x() + record.y() + record.top() + record.left() + record.selected(), 0);
    EXPECT_TRUE(record.path().isEmpty());
    EXPECT_EQ(sessionDocumentType(), QStringLiteral("Meridix_Session_File"));
}

TEST(ObjectPropertiesWriterTest, WritesTheStoredPropertiesFromTheNamedClass)
{
    // The class name sets where the written properties begin. Starting at SessionOpenFile leaves
    // out objectName, which QObject declares; null or an unknown name writes the inherited ones
    // too.
    const struct {
        const char *className;
        bool hasObjectName;
    } cases[] = {{"SessionOpenFile", false}, {nullptr, true}, {"NoSuchClass", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className ? c.className : "null");
        SessionOpenFile record;
        record.setObjectName(QStringLiteral("named"));
        QDomDocument document;
        // QDom nodes are handles to shared data, so parent refers to the document itself and not
        // to a copy.
        QDomNode parent = document;
        QDomElement element;
        // The created element comes back through the fourth argument. Its tag is the object's
        // class name in all three cases, whatever class name is passed.
        EXPECT_TRUE(saveObjectPropertiesToXml(document, parent, &record, element, c.className));
        EXPECT_EQ(element.tagName(), QStringLiteral("SessionOpenFile"));
        EXPECT_EQ(element.hasAttribute(QStringLiteral("objectName")), c.hasObjectName);
        EXPECT_EQ(element.attribute(QStringLiteral("codecName")), QStringLiteral("Latin1"));
        EXPECT_EQ(element.attribute(QStringLiteral("x")), QStringLiteral("0"));
    }
    EXPECT_EQ(variantToText(QVariant(true)), QStringLiteral("true"));
    // This is the newline form in which the session settings are stored in their attribute.
    EXPECT_EQ(variantToText(QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})), QStringLiteral("a\nb"));
    EXPECT_EQ(variantToText(QVariant(QStringList())), QString());
    EXPECT_EQ(variantToText(QVariant(42)), QStringLiteral("42"));
}
