/*
 * Drives line edits, search boxes, combo boxes, list boxes and match pickers through real Qt key
 * and mouse events, then reads back their text, current row, badge and signals. The usual path is
 * to build a widget, put text in its line edit, send keys to it and check the list that follows
 * that text. Pickers built on a match iterator get their rows from a small word matcher defined
 * here, so the expected rows can be worked out by hand. Settings, the fake main window and the
 * file group map are shared state, so tests set them up before the widgets or calls that read
 * them.
 */
#include "widgets/AddressComboBox.h"
#include "widgets/AtriumComboBox.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/ChoiceNarrowingWidget.h"
#include "widgets/ComboFilling.h"
#include "widgets/ConfigurationComboBox.h"
#include "widgets/FileSelectorComboBox.h"
#include "widgets/FindComboBox.h"
#include "widgets/MatchListBoxItem.h"
#include "widgets/PropertyHistoryComboBox.h"
#include "widgets/SearchBox.h"
#include "widgets/TargetSelectionWidget.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "properties/PropertyValue.h"
#include "properties/SimplePropertyValue.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(LineEditTest, FocusClickSelectsAllAndKeepsTheSelection)
{
    // Focus has to be somewhere else first, because the select-all behaviour belongs to the click
    // that brings focus in. The second line edit exists just to hold it, and the window must be
    // active for focus to move at all.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *edit = new AtriumLineEdit(QStringLiteral("hello world"), &window);
    layout->addWidget(other);
    layout->addWidget(edit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("hello world"));
    // The field already has focus now, so this click acts as a normal one: it places the cursor
    // and drops the selection.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_TRUE(edit->selectedText().isEmpty());
}

TEST(LineEditTest, ClickableBadgeSignalsAndGivesWayToLongText)
{
    AtriumLineEdit edit;
    edit.resize(300, 24);
    edit.setBadge(QStringLiteral("Browse"), PaletteColor(33), PaletteColor(50));
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    // Every badgeRect() check in this test follows a synchronous repaint, so the rectangle belongs
    // to the current text even if it is worked out while painting.
    edit.repaint();
    ASSERT_TRUE(edit.badgeRect().isValid());
    QSignalSpy clicked(&edit, &AtriumLineEdit::badgeClicked);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, edit.badgeRect().center());
    EXPECT_EQ(clicked.count(), 1);
    // Eighty characters cannot share 300 pixels with the badge, so the text wins and the rectangle
    // becomes invalid. Clearing the text brings the badge back without setting it again.
    edit.setText(QString(80, u'x'));
    edit.repaint();
    EXPECT_FALSE(edit.badgeRect().isValid());
    edit.clear();
    edit.repaint();
    EXPECT_TRUE(edit.badgeRect().isValid());
}

TEST(LineEditTest, BadgeTextSettersSkipUnchangedValues)
{
    AtriumLineEdit edit;
    // The badge text is already empty, so this call changes nothing and must not assign the
    // default colours. The null colour below proves that the setter returned early.
    edit.setBadgeText(QString());
    EXPECT_TRUE(edit.badgeColor().isNull());
    // The first real text gives a badge without colours the default 33 for both the normal and the
    // hover colour.
    edit.setBadgeText(QStringLiteral("3 of 4"));
    EXPECT_EQ(edit.badgeColor().code(), 33);
    EXPECT_TRUE(edit.badgeHoverColor().entry() == 33);
}

TEST(SearchBoxTest, ButtonModes)
{
    // Each row holds a mode, then whether the button shows with an empty field and with text. Mode
    // 2 is the one whose button depends on the text.
    const struct {
        int mode;
        bool shownEmpty;
        bool shownWithText;
    } cases[] = {{0, false, false}, {1, true, true}, {2, false, true}, {3, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        SearchBox box(nullptr, nullptr, c.mode);
        // The box is never shown, so isVisible() would be false for all modes. isHidden() reports
        // just the button's own hide state.
        EXPECT_EQ(!box.button()->isHidden(), c.shownEmpty);
        box.lineEdit()->setText(QStringLiteral("a"));
        EXPECT_EQ(!box.button()->isHidden(), c.shownWithText);
    }
    SearchBox clearing(nullptr, nullptr, SearchBox::ClearButton);
    clearing.lineEdit()->setText(QStringLiteral("abc"));
    // The click empties the field, and the emptied field in turn hides the button that was
    // clicked.
    clearing.button()->click();
    EXPECT_TRUE(clearing.lineEdit()->text().isEmpty());
    EXPECT_TRUE(clearing.button()->isHidden());
}

TEST(SearchBoxTest, EscapeClearsThenCloses)
{
    SearchBox box(nullptr, nullptr, SearchBox::CloseButton);
    box.setEscapeAction(SearchBox::EscapeClearsThenCloses);
    QSignalSpy closed(&box, &SearchBox::closeClicked);
    // Text made of blanks counts as empty, so the first Escape closes at once instead of clearing.
    box.lineEdit()->setText(QStringLiteral("  "));
    QTest::keyClick(box.lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    // With real text Escape takes two steps: the first press clears the field and leaves the count
    // at 1, the second finds it empty and raises the count to 2.
    box.lineEdit()->setText(QStringLiteral("a"));
    QTest::keyClick(box.lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(box.lineEdit()->text().isEmpty());
    QTest::keyClick(box.lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 2);
}

TEST(SearchBoxTest, NavigationKeysGoToTheTarget)
{
    SearchBox box;
    AtriumListBox list;
    list.insertStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    list.setCurrentItem(0);
    box.setNavigationTarget(&list, false);
    box.lineEdit()->setText(QStringLiteral("abc"));
    // Cursor position 1 of 3 leaves room on both sides, so a key wrongly handled by the line edit
    // would show up as a moved cursor.
    box.lineEdit()->setCursorPosition(1);
    QTest::keyClick(box.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(list.currentItem(), 1);
    EXPECT_EQ(box.lineEdit()->cursorPosition(), 1);
    // Plain Right is still an editing key: it moves the cursor from 1 to 2 and is not passed to
    // the list.
    QTest::keyClick(box.lineEdit(), Qt::Key_Right);
    EXPECT_EQ(box.lineEdit()->cursorPosition(), 2);
    QTest::keyClick(box.lineEdit(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(list.currentItem(), 0);
    // The signal is overloaded, so qOverload picks the version that carries the row index.
    QSignalSpy selected(&list, qOverload<int>(&Q3ListBox::selected));
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(selected.count(), 0);
    // The second argument decides whether Return is passed on to the list. With false the list
    // reported no selection, with true it reports one.
    box.setNavigationTarget(&list, true);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(selected.count(), 1);
}

// Offers the words that contain the typed text, in the order given and with duplicates kept, so a
// test can predict row numbers from its word list.
class WordMatcher : public MatchIterator
{
public:
    explicit WordMatcher(QStringList words) : m_words(std::move(words)) {}
    QList<MatchData> matches(const QString &typed) override
    {
        QList<MatchData> found;
        for (const QString &word : m_words) {
            // Only the word is lowered, so the tests type lower case: "de" is found at 0 in
            // "Debug", while "De" would not be found. An empty text is found at 0 in every word.
            const int position = int(word.toLower().indexOf(typed));
            if (position < 0)
                continue;
            MatchData match;
            match.text = word;
            // The second text differs from the shown one, which lets a test tell which of the two
            // a selector reports.
            match.secondText = word + QStringLiteral(".qoProject");
            match.position = position;
            match.length = int(typed.size());
            found << match;
        }
        return found;
    }

private:
    QStringList m_words;
};

TEST(ChoiceNarrowingTest, TabWrapsAndReportsTheIndex)
{
    // Records the rows passed to syncItem(), so the test sees the order of the reports as well as
    // the final row.
    struct Recorder : ChoiceNarrowingWidget {
        using ChoiceNarrowingWidget::ChoiceNarrowingWidget;
        void syncItem(int index) override { synced << index; }
        QList<int> synced;
    };
    Recorder chooser(new WordMatcher({QStringLiteral("Debug"), QStringLiteral("Release"), QStringLiteral("Deploy")}));
    chooser.lineEdit()->setText(QStringLiteral("de"));
    ASSERT_EQ(chooser.list()->count(), 2);
    EXPECT_EQ(chooser.list()->currentItem(), 0);
    // "de" leaves Debug and Deploy, with row 0 current. The first Tab goes to row 1, the second
    // wraps to row 0. The recorded list is exactly 1, 0, so filling the list did not report a row.
    QTest::keyClick(chooser.lineEdit(), Qt::Key_Tab);
    QTest::keyClick(chooser.lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(chooser.synced, (QList<int>{1, 0}));
    // Backtab wraps the other way, from row 0 to the last row.
    QTest::keyClick(chooser.lineEdit(), Qt::Key_Backtab);
    EXPECT_EQ(chooser.list()->currentItem(), 1);
}

TEST(ChoiceNarrowingTest, NoMatchBadgeIsClearedByMoving)
{
    ChoiceNarrowingWidget chooser(new WordMatcher({QStringLiteral("Debug")}));
    chooser.lineEdit()->setText(QStringLiteral("zzz"));
    EXPECT_EQ(chooser.lineEdit()->badgeText(), QStringLiteral("No match"));
    EXPECT_EQ(chooser.lineEdit()->badgeColor().code(), 0xF01);
    // The key goes to the chooser itself, not to its line edit. It clears the badge even though
    // there is no row to move to.
    QTest::keyClick(&chooser, Qt::Key_Down);
    EXPECT_TRUE(chooser.lineEdit()->badgeText().isEmpty());
}

TEST(ChoiceNarrowingTest, SelectorsReportTheirChoice)
{
    // Has to exist while the configuration selector works, because the accepted configuration is
    // read back from it at the end.
    FakeAtriumWindow main;
    ProjectSelector projects(new WordMatcher({QStringLiteral("App"), QStringLiteral("Boot")}));
    QSignalSpy chosen(&projects, &ProjectSelector::projectSelected);
    projects.lineEdit()->setText(QStringLiteral("b"));
    QTest::keyClick(&projects, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the match's second text, not the "Boot" shown in the list.
    EXPECT_EQ(chosen.first().first().toString(), QStringLiteral("Boot.qoProject"));
    ConfigurationSelector configurations(
        new WordMatcher({QStringLiteral("Debug"), QStringLiteral("Release"), QStringLiteral("Release")}));
    configurations.lineEdit()->setText(QStringLiteral("e"));
    configurations.updateMatches(true);
    // The rows are Debug, Release, Release. The last duplicate becomes current, which is row 2,
    // while the call returns 3, so the result must not be used as a row index.
    EXPECT_EQ(configurations.selectConfiguration(QStringLiteral("Release")), 3);
    EXPECT_EQ(configurations.list()->currentItem(), 2);
    // An unknown name leaves the current row as it was.
    configurations.selectConfiguration(QStringLiteral("None"));
    EXPECT_EQ(configurations.list()->currentItem(), 2);
    QTest::keyClick(&configurations, Qt::Key_Return);
    EXPECT_EQ(main.configuration, QStringLiteral("Release"));
}

TEST(TargetSelectionTest, FillGroupsSortsAndFilters)
{
    // The two lists run in parallel: entry i of the second is the group of name i. "Lone" has an
    // empty group and so gets no heading.
    TargetSelectionWidget picker(false, false, false,
                                 {QStringLiteral("RV32 Beta"), QStringLiteral("RV32 Alpha"), QStringLiteral("Lone"),
                                  QStringLiteral("Z Board")},
                                 {QStringLiteral("Cores"), QStringLiteral("Cores"), QString(), QStringLiteral("Boards")});
    fillMatchList(&picker, QString());
    QStringList texts;
    for (int i = 0; i < picker.listBox()->count(); ++i)
        texts << picker.listBox()->text(i);
    // Ungrouped names come first, then the groups in alphabetical order with their names sorted
    // below them. Names are indented by one blank, headings are not.
    EXPECT_EQ(texts, (QStringList{QStringLiteral(" Lone"), QStringLiteral("Boards"), QStringLiteral(" Z Board"),
                                  QStringLiteral("Cores"), QStringLiteral(" RV32 Alpha"), QStringLiteral(" RV32 Beta")}));
    EXPECT_EQ(picker.listBox()->currentItem(), 0);
    // Case, outer blanks and repeated inner blanks are ignored. The heading "Cores" stays above
    // its match, so two rows remain and the current one is row 1, not the heading.
    picker.lineEdit()->setText(QStringLiteral("  RV32   ALPHA "));
    ASSERT_EQ(picker.listBox()->count(), 2);
    EXPECT_EQ(picker.listBox()->currentItem(), 1);
    picker.lineEdit()->setText(QStringLiteral("nothing"));
    EXPECT_TRUE(picker.listBox()->isHidden());
    EXPECT_EQ(picker.lineEdit()->badgeText(), QStringLiteral("No match"));
    picker.lineEdit()->clear();
    EXPECT_FALSE(picker.listBox()->isHidden());
    EXPECT_TRUE(picker.lineEdit()->badgeText().isEmpty());
    // The second argument preselects a row by part of its name, again without regard to case.
    fillMatchList(&picker, QStringLiteral("beta"));
    EXPECT_EQ(picker.listBox()->currentText(), QStringLiteral(" RV32 Beta"));
}

TEST(TargetSelectionTest, ListHeightIsCappedByTheVisibleRows)
{
    QStringList names;
    // Gives "Device 00" to "Device 34". The leading zeros make "device 0" match exactly ten names,
    // 00 to 09.
    for (int i = 0; i < 35; ++i)
        names << QStringLiteral("Device %1").arg(i, 2, 10, QLatin1Char('0'));
    TargetSelectionWidget picker(false, false, false, names, {});
    fillMatchList(&picker, QString());
    const int row = picker.listBox()->itemHeight(0);
    const int frame = 2 * picker.listBox()->frameWidth();
    // 35 rows are capped at 20, while the ten rows left by the filter below get exactly their own
    // height. The frame is added once for the top and once for the bottom.
    EXPECT_EQ(picker.listBox()->height(), row * 20 + frame);
    picker.lineEdit()->setText(QStringLiteral("device 0"));
    EXPECT_EQ(picker.listBox()->height(), row * 10 + frame);
}

TEST(AddressBoxTest, TabWrapsAndEscapeRestoresTheAddress)
{
    AddressComboBox box;
    box.setCandidates({QStringLiteral("main.c"), QStringLiteral("main.h"), QStringLiteral("startup.s")});
    // This is the address that Escape has to bring back after typing and moving through the
    // matches.
    box.setText(QStringLiteral("start"));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.lineEdit()->setText(QStringLiteral("main"));
    ASSERT_TRUE(box.matchList()->isVisible());
    ASSERT_EQ(box.matchList()->count(), 2);
    // Starting on the last of two rows makes a single Tab wrap to row 0. Moving also copies the
    // match into the field and numbers it from one in the badge.
    box.matchList()->setCurrentItem(1);
    QTest::keyClick(box.lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(box.matchList()->currentItem(), 0);
    EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("main.c"));
    EXPECT_EQ(box.lineEdit()->badgeText(), QStringLiteral("1 of 2"));
    // Unlike Tab, Down does not wrap: from row 0 the first press reaches row 1 and the second
    // stays there.
    QTest::keyClick(box.lineEdit(), Qt::Key_Down);
    QTest::keyClick(box.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(box.matchList()->currentItem(), 1);
    QTest::keyClick(box.lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(box.text(), QStringLiteral("start"));
    EXPECT_FALSE(box.matchList()->isVisible());
}

TEST(AddressBoxTest, CandidateNamesComeFromTheFileGroups)
{
    // The map outlives the test, so it is emptied here and again at the end to keep entries from
    // leaking between tests.
    fileGroupNames().clear();
    fileGroupNames().insert(QStringLiteral("a.c;b.c"), QStringLiteral("Source Files"));
    fileGroupNames().insert(QStringLiteral("c.h"), QStringLiteral("Header Files"));
    // A key made only of separators yields no candidate, not even an empty one.
    fileGroupNames().insert(QStringLiteral(";;"), QStringLiteral("Nothing"));
    EXPECT_EQ(addressCandidateNames(), (QStringList{QStringLiteral("a.c"), QStringLiteral("b.c"), QStringLiteral("c.h")}));
    fileGroupNames().clear();
}

TEST(FileSelectorTest, MatchesTabAndReturn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Two files and the folder below share the prefix "alp", so the selector's mode alone decides
    // how many of them match.
    for (const char *name : {"alpha.c", "alpine.h"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(folder.path()).mkdir(QStringLiteral("alps"));
    FileSelectorComboBox selector(FileSelectorComboBox::ExistingFile);
    selector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));
    selector.lineEdit()->setText(folder.path() + QStringLiteral("/alp"));
    EXPECT_TRUE(selector.isEdited());
    ASSERT_EQ(selector.matchList()->count(), 3);
    // The folder comes before the files although "alps" sorts last by name, and its trailing slash
    // lets the user type on into it.
    EXPECT_EQ(selector.matchList()->text(0), folder.path() + QStringLiteral("/alps/"));
    QTest::keyClick(selector.lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(selector.lineEdit()->text(), folder.path() + QStringLiteral("/alps/"));
    QSignalSpy chosen(&selector, &FileSelectorComboBox::fileSelected);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 1);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(selector.matchList()->isVisible());
    // In folder mode the same text leaves only "alps", as the two files are dropped.
    FileSelectorComboBox folders(FileSelectorComboBox::Directory);
    folders.lineEdit()->setText(folder.path() + QStringLiteral("/alp"));
    EXPECT_EQ(folders.matchList()->count(), 1);
    EXPECT_EQ(selector.lineEdit()->badgeText(), QStringLiteral("Browse"));
}

TEST(FileSelectorTest, PropertyTypeChoosesTheMode)
{
    PropertyClass folderClass(QStringLiteral("dir"), PropertyClass::DirPath, QString(), QString(), QString(), QString(),
                              QString(), 0);
    PropertyClass anyClass(QStringLiteral("any"), PropertyClass::FileLocation, QString(), QString(), QString(),
                           QString(), QString(), 0);
    PropertyClass fileClass(QStringLiteral("file"), PropertyClass::FileName, QString(), QString(), QString(),
                            QString(), QString(), 0);
    // The values point to the property classes, which are declared first and therefore destroyed
    // last.
    SimplePropertyValue folderValue(&folderClass), anyValue(&anyClass), fileValue(&fileClass);
    EXPECT_EQ(FileSystemLocationSelectorComboBox(&folderValue).mode(), FileSelectorComboBox::Directory);
    EXPECT_EQ(FileSystemLocationSelectorComboBox(&anyValue).mode(), FileSelectorComboBox::AnyFile);
    EXPECT_EQ(FileSystemLocationSelectorComboBox(&fileValue).mode(), FileSelectorComboBox::ExistingFile);
}

TEST(FindBoxTest, HistoryAndRegularExpressionButton)
{
    SettingsScope scope;
    auto *history = scope.define(QStringLiteral("Environment/Find History"), PropertyClass::StringList, QString());
    auto *regexp = scope.boolean(QStringLiteral("Find/Use Regular Expression"), false);
    setPropertyStringList(history, {QStringLiteral("alpha"), QStringLiteral("beta")});
    // The part of the name after the colon sets the look: "flat" gives an auto-raised button. The
    // comparison is case-sensitive, as "FLAT" further down shows.
    FindComboBox box(history, regexp, nullptr, false, "find-string:flat");
    EXPECT_EQ(box.historyBox()->count(), 2);
    EXPECT_TRUE(box.arrowButton()->isHidden());
    EXPECT_TRUE(box.arrowButton()->autoRaise());
    // The box follows the setting while it is alive, so the button appears without rebuilding the
    // box.
    regexp->setValue(true);
    EXPECT_FALSE(box.arrowButton()->isHidden());
    box.setText(QStringLiteral("beta"));
    EXPECT_EQ(box.historyBox()->currentIndex(), 1);
    // Text outside the history is shown but not stored, so the history still has two entries.
    box.setText(QStringLiteral("gamma"));
    EXPECT_EQ(box.text(), QStringLiteral("gamma"));
    EXPECT_EQ(box.historyBox()->count(), 2);
    FindComboBox capitals(history, regexp, nullptr, false, "find-string:FLAT");
    EXPECT_FALSE(capitals.arrowButton()->autoRaise());
}

TEST(ComboBoxTest, SizeHintFollowsTheMaximumWidthAndFillingGrowsIcons)
{
    AtriumComboBox box(true);
    box.setMaximumWidth(150);
    box.insertItem(QStringLiteral("a very long entry that would make the box wide"));
    EXPECT_EQ(box.sizeHint().width(), 150);
    QComboBox plain;
    plain.setIconSize(QSize(16, 16));
    // The icon size becomes that of the pixmap, 20 by 10. The height drops from 16, so it is not
    // the larger value of each dimension.
    comboInsertPixmapText(&plain, PixmapTextItem{QPixmap(20, 10), QStringLiteral("x")}, QStringLiteral("x"), -1);
    EXPECT_EQ(plain.iconSize(), QSize(20, 10));
    Q3ComboBox old;
    // The result is the index after the last inserted entry: two entries appended to an empty box
    // give 2. An empty list hands the given index back, here 5.
    EXPECT_EQ(comboInsertStringList(&old, QPixmap(), {QStringLiteral("a"), QStringLiteral("b")}, -1), 2);
    EXPECT_EQ(comboInsertStringList(&old, QPixmap(), {}, 5), 5);
}

TEST(ComboBoxTest, FirstConfigurationEntryStandsForTheActiveOne)
{
    FakeAtriumWindow main;
    main.configuration = QStringLiteral("Release");
    ConfigurationComboBox box;
    box.addItem(QStringLiteral("(Active)"));
    box.addItem(QStringLiteral("Debug"));
    box.setCurrentIndex(0);
    // Row 0 stands for whatever the main window has active, so its own text "(Active)" is not
    // returned. Other rows return their text.
    EXPECT_EQ(configurationComboText(&box), QStringLiteral("Release"));
    box.setCurrentIndex(1);
    EXPECT_EQ(configurationComboText(&box), QStringLiteral("Debug"));
}

TEST(ListBoxTest, PagingAndUnselectableRows)
{
    AtriumListBox list;
    // At 400 pixels all five rows are meant to fit on one page, so paging stops at the last or
    // first row instead of running past it.
    list.resize(100, 400);
    for (int i = 0; i < 5; ++i)
        list.insertItem(QStringLiteral("row %1").arg(i));
    list.setCurrentItem(0);
    listBoxPageDown(&list);
    EXPECT_EQ(list.currentItem(), 4);
    listBoxPageUp(&list);
    EXPECT_EQ(list.currentItem(), 0);
    // The heading is appended as row 5 and cannot become current, so Down on row 4 has nowhere to
    // go.
    new ListBoxTitle(&list, QStringLiteral("Heading"));
    list.setCurrentItem(4);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentItem(), 4);
    MatchData match;
    match.text = QStringLiteral("abcdef");
    match.position = 0;
    match.length = 3;
    auto *item = new MatchListBoxItem(match, &list);
    EXPECT_EQ(item->text(), QStringLiteral("abcdef"));
}

} // namespace
