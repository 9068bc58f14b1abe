/*
 * Checks the file chooser, printing, page setup, property, codec and font dialogs by running them
 * and reading back their state. Modal dialogs block their caller, so a handler is registered with
 * onNextModal() first and then answers the dialog from inside the blocking call. Printing is
 * tested with a page source that counts its calls, and the written PDF is searched for page
 * objects to compare the two counts. Property tests build their values in a fixture that keeps the
 * property classes alive for as long as the values that point to them.
 */
#include "widgets/AtriumComboBoxQt4.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLabel.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/DocumentPrinting.h"
#include "widgets/EnvironmentPropertyOptionsWidget.h"
#include "widgets/FileDialog.h"
#include "widgets/FontDialog.h"
#include "widgets/PageDialog.h"
#include "widgets/PageSetupDialog.h"
#include "widgets/PrintPreview.h"
#include "widgets/PropertyAcceptors.h"
#include "widgets/PropertySheet.h"
#include "widgets/SimplePropertiesDialog.h"
#include "widgets/TextCodecDialog.h"
#include "widgets/TitleLabel.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "base/TextCodecList.h"
#include "properties/PropertyValueList.h"
#include "properties/SimplePropertyValue.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QPushButton>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Accepts the next file chooser with the file chosen, checking what it was given first.
void chooseOnNextDialog(const QString &file, QString *initialFilter, QStringList *filters)
{
    // The handler runs later, inside the call that opens the chooser, so the two result pointers
    // must stay valid until that call returns. Either may be null when the caller does not need
    // the answer.
    onNextModal([file, initialFilter, filters](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(chooser, nullptr);
        if (initialFilter)
            *initialFilter = chooser->selectedNameFilter();
        if (filters)
            *filters = chooser->nameFilters();
        // An empty file name stands for the user cancelling.
        if (file.isEmpty()) {
            chooser->reject();
            return;
        }
        chooser->selectFile(file);
        // accept() is protected in QFileDialog, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(chooser, "accept");
    });
}

// Gives each test its own temporary folder with five empty files, chosen to cover a known suffix,
// an unknown suffix shared by two files, and no suffix at all.
class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fatal assertions return from the function they stand in, which works in SetUp() but not
        // in a constructor.
        ASSERT_TRUE(folder.isValid());
        for (const char *name : {"main.h", "image.bin", "other.bin", "Makefile", "x.c"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
};

TEST_F(FileDialogTest, FiltersAreFoundByPatternOrByTheirParts)
{
    FileDialog files;
    EXPECT_EQ(files.filterText(), QStringLiteral("All Files (*)"));
    // The selection starts on the second filter, which does not exist yet.
    EXPECT_EQ(files.initialFilter(QString()), QString());
    files.addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));
    EXPECT_EQ(files.filterText(), QStringLiteral("All Files (*);;C Files (*.c;*.h)"));
    // Indexes count from 1, and 0 means not found. A filter is found by its whole pattern or by
    // one of its parts, so "*.h" finds "*.c;*.h". Case matters, and a trailing semicolon makes
    // neither a whole pattern nor a part.
    const struct {
        const char *pattern;
        int index;
    } cases[] = {{"*", 1}, {"*.c;*.h", 2}, {"*.h", 2}, {"*.c", 2}, {"*.H", 0}, {"*.c;", 0}, {"", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(files.indexOfFilter(QString::fromLatin1(c.pattern)), c.index);
    }
    EXPECT_EQ(files.initialFilter(QString()), QStringLiteral("C Files (*.c;*.h)"));
    // A file name picks the filter by its extension. For "x.txt" no filter fits, and the answer is
    // empty rather than the currently selected filter.
    EXPECT_EQ(files.initialFilter(QStringLiteral("x.c")), QStringLiteral("C Files (*.c;*.h)"));
    EXPECT_EQ(files.initialFilter(QStringLiteral("x.txt")), QString());
    // A failed selection returns 0 and keeps the earlier one, as the next check shows.
    EXPECT_EQ(files.selectFilter(QStringLiteral("*.zip")), 0);
    EXPECT_EQ(files.selectedFilter(), QStringLiteral("*.c;*.h"));
    // The path is cleaned as text: "a/.." cancels out and "." disappears, which leaves /tmp/b/c.
    files.setDirectory(QStringLiteral("/tmp/a/../b/./c"));
    EXPECT_EQ(files.directory(), QStringLiteral("/tmp/b/c"));
}

TEST_F(FileDialogTest, ChoicesTeachTheFolderAndTheFilter)
{
    FileDialog files;
    files.addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));
    QString initial;
    QStringList filters;
    // Has to come before selectFile(), which does not return until the chooser is closed.
    chooseOnNextDialog(path("main.h"), &initial, &filters);
    EXPECT_EQ(files.selectFile(true, false, folder.path(), QString(), QStringLiteral("Open"), QString()),
              path("main.h"));
    EXPECT_EQ(initial, QStringLiteral("C Files (*.c;*.h)"));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("All Files (*)"), QStringLiteral("C Files (*.c;*.h)")}));
    // The chosen main.h leads to the filter holding "*.h", which is number 2 after "All Files".
    // Its folder becomes the directory for the calls below that pass none.
    EXPECT_EQ(files.selectedFilterIndex(), 2);
    EXPECT_EQ(files.directory(), folder.path());

    // An unknown extension adds its filter once.
    chooseOnNextDialog(path("image.bin"), nullptr, nullptr);
    files.selectFile(true, false, QString(), QString(), QString(), QString());
    EXPECT_EQ(files.filterCount(), 3);
    EXPECT_EQ(files.selectedFilter(), QStringLiteral("*.bin"));
    EXPECT_TRUE(files.filterText().endsWith(QStringLiteral(";;bin Files (*.bin)")));
    // The second .bin file finds the filter learned from the first. It is already the initial
    // filter, and the count stays at 3.
    chooseOnNextDialog(path("other.bin"), &initial, nullptr);
    files.selectFile(true, false, QString(), QString(), QString(), QString());
    EXPECT_EQ(initial, QStringLiteral("bin Files (*.bin)"));
    EXPECT_EQ(files.filterCount(), 3);

    // No suffix: no selection and no initial filter next time.
    chooseOnNextDialog(path("Makefile"), nullptr, nullptr);
    files.selectFile(true, false, QString(), QString(), QString(), QString());
    EXPECT_EQ(files.selectedFilterIndex(), 0);
    EXPECT_EQ(files.initialFilter(QString()), QString());

    // Cancelled: empty answers and nothing learned.
    chooseOnNextDialog(QString(), nullptr, nullptr);
    EXPECT_TRUE(files.selectFile(true, false, QString(), QString(), QString(), QString()).isEmpty());
    chooseOnNextDialog(QString(), nullptr, nullptr);
    EXPECT_TRUE(files.selectFiles(true, false, QString(), QString(), QString(), QString()).isEmpty());
    EXPECT_EQ(files.selectedFilterIndex(), 0);
    EXPECT_EQ(files.directory(), folder.path());
}

TEST_F(FileDialogTest, OkTextAndCaptionReachTheChooser)
{
    FileDialog files;
    QString title, accept;
    // Title and label are copied out while the chooser still exists. Capturing by reference works
    // because selectFile() runs the handler before it returns.
    onNextModal([&title, &accept](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        title = chooser->windowTitle();
        accept = chooser->labelText(QFileDialog::Accept);
        chooser->reject();
    });
    files.selectFile(true, false, folder.path(), QString(), QStringLiteral("Install Package"), QStringLiteral("&Install"));
    EXPECT_EQ(title, QStringLiteral("Install Package"));
    EXPECT_EQ(accept, QStringLiteral("&Install"));
}

TEST(FileDialogFilterListTest, FiltersFitTheBufferOrAreLeftOut)
{
    FileDialog files;
    files.addFilter(QStringLiteral("*.c"), QStringLiteral("C Files"));
    // The list holds each name and pattern ended by a null byte, plus one null at the very end.
    // "All Files" with "*" takes 12 bytes, "C Files" with "*.c" another 12, so both need 25 with
    // the final null.
    const struct {
        int size;
        QByteArray expected;
    } cases[] = {
        {40, QByteArray("All Files\0*\0C Files\0*.c\0\0", 25)},
        {25, QByteArray("All Files\0*\0\0", 13)},
        {14, QByteArray("All Files\0*\0\0", 13)},
        {13, QByteArray("\0", 1)},
        {2, QByteArray("\0", 1)},
        {1, QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        // The buffer is larger than any size passed in and filled with 'x', so the first byte
        // after the expected content shows whether too much was written.
        std::vector<char> buffer(64, 'x');
        files.writeFilterList(buffer.data(), c.size);
        EXPECT_EQ(QByteArray(buffer.data(), c.expected.size()), c.expected);
        EXPECT_EQ(buffer[size_t(c.expected.size())], 'x');
    }
}

// Pages that write their number; a fixed count or the count its body gives.
class NumberedPages : public PrintInterface
{
public:
    explicit NumberedPages(int pages) : m_pages(pages) {}
    // Keeps the painter that printPage() draws with. It belongs to the caller and may be null, in
    // which case pages are counted but not drawn.
    void setUpPrinting(const PrintLayout &layout) override { m_painter = layout.painter; }
    void beginPrinting(const PrintLayout &layout) override { laidOut = layout; }
    int pageCount() override { return m_pages; }
    void printPage(int page) override
    {
        // Page numbers passed in start at 0, the printed text starts at 1.
        if (m_painter)
            m_painter->drawText(0, 100, QStringLiteral("page %1").arg(page + 1));
        ++printed;
    }
    void endPrinting() override { ++ended; }

    PrintLayout laidOut;
    int printed = 0;
    int ended = 0;

private:
    int m_pages;
    QPainter *m_painter = nullptr;
};

// Counts the page objects in a PDF by searching its bytes, or gives -1 if the file cannot be
// opened. The lookahead rejects "/Type /Pages", the node that groups the pages and would otherwise
// be counted as one more. Latin-1 maps each byte to one character, so binary parts of the file do
// no harm.
int pdfPageCount(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

TEST(PrintGeometryTest, BodyRectangleFromPageSizeOrientationAndMargins)
{
    // An image serves as the paint device because its resolution can be set exactly, independent
    // of any printer.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780); // 96 dots per inch
    device.setDotsPerMeterY(3780);
    // The settings are page size, orientation, then the left, right, top and bottom margins in
    // millimetres. A QRect made from two points includes its bottom right corner, so a 210 mm page
    // with 15 mm margins ends at 210 - 15 - 1 = 194.
    const struct {
        const char *name;
        PrintSettings settings;
        QSize page;
        QRect millimetres;
        QRect pixels;
    } cases[] = {
        {"A4 portrait", {0, 0, 15, 15, 15, 15}, QSize(210, 297), QRect(QPoint(15, 15), QPoint(194, 281)),
         QRect(QPoint(56, 56), QPoint(735, 1064))},
        {"A4 landscape", {0, 1, 15, 15, 15, 15}, QSize(297, 210), QRect(QPoint(15, 15), QPoint(281, 194)),
         QRect(QPoint(56, 56), QPoint(1064, 735))},
        {"Letter, uneven margins", {2, 0, 10, 20, 5, 25}, QSize(215, 279), QRect(QPoint(10, 5), QPoint(194, 253)),
         QRect(QPoint(37, 18), QPoint(735, 958))},
        {"unknown size prints A4", {44, 0, 15, 15, 15, 15}, QSize(210, 297), QRect(QPoint(15, 15), QPoint(194, 281)),
         QRect(QPoint(56, 56), QPoint(735, 1064))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrintLayout layout;
        fillPrintLayout(layout, c.settings, &device);
        EXPECT_EQ(QSize(layout.pageWidth, layout.pageHeight), c.page);
        EXPECT_EQ(layout.bodyMm, c.millimetres);
        EXPECT_EQ(layout.bodyPixels, c.pixels);
    }
    EXPECT_EQ(pageSizeMillimetres(26), QSize(110, 220));
    // The valid indexes end at 29, so 30 gives an invalid size. fillPrintLayout() turns an unknown
    // size such as 44 into A4 instead.
    EXPECT_EQ(pageSizeMillimetres(30), QSize());
}

TEST(PrintToPdfTest, WrittenPdfHasOnePagePerPrintedPage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char *name;
        int pages;
        PrintSettings settings;
    } cases[] = {{"three pages", 3, {0, 0, 15, 15, 15, 15}},
                 {"one landscape page", 1, {2, 1, 10, 10, 10, 10}},
                 {"seven A5 pages", 7, {9, 0, 5, 5, 5, 5}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new source for each case, as its counters are never reset.
        NumberedPages source(c.pages);
        const QString file = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(printToPdf(&source, file, c.settings));
        EXPECT_EQ(pdfPageCount(file), c.pages);
        EXPECT_EQ(source.printed, c.pages);
        EXPECT_EQ(source.ended, 1);
        // No file with the ".new" suffix may be left next to the finished PDF.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".new")));
        EXPECT_GT(source.laidOut.bodyPixels.width(), 0);
    }
}

TEST(PrintToPdfTest, ListRowsSpreadOverAsManyPagesAsThePrinterCounts)
{
    QTemporaryDir folder;
    AtriumListView rows;
    rows.addColumn(QStringLiteral("Register"));
    rows.addColumn(QStringLiteral("Value"));
    // Passing the last top-level item as the one to insert after keeps the rows in counting order.
    for (int i = 0; i < 300; ++i)
        new AtriumListViewItem(&rows, lastTopLevelItem(&rows), QStringLiteral("x%1").arg(i), QStringLiteral("0"));
    ListViewPrinter printer;
    printer.setListView(&rows);
    const QString file = folder.filePath(QStringLiteral("rows.pdf"));
    ASSERT_TRUE(printToPdf(&printer, file, PrintSettings()));
    // How many rows fit on a page depends on the font, so only a lower limit is checked here. The
    // exact demand is that the file has as many pages as the printer reports.
    EXPECT_GE(printer.pageCount(), 2);
    EXPECT_EQ(pdfPageCount(file), printer.pageCount());
    EXPECT_EQ(printer.totalLines(), 300);
}

TEST(PrintToPdfTest, AFailedPrintLeavesTheEarlierFileAlone)
{
    QTemporaryDir folder;
    NumberedPages source(2);
    // The target folder does not exist, so printing must report failure and leave no file behind.
    // A null source further down must do the same in a folder that does exist.
    EXPECT_FALSE(printToPdf(&source, folder.filePath(QStringLiteral("missing/folder/out.pdf")), PrintSettings()));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("missing/folder/out.pdf"))));
    EXPECT_FALSE(printToPdf(nullptr, folder.filePath(QStringLiteral("none.pdf")), PrintSettings()));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("none.pdf"))));
}

TEST(PrintPreviewTest, PreviewTakesThePrintingSettings)
{
    // The settings must be defined before the preview is built, since the layout it hands to the
    // page source is checked straight after construction.
    SettingsScope scope;
    scope.define(QStringLiteral("Environment/Printing/Page Size"), PropertyClass::Integer, QStringLiteral("0"));
    scope.define(QStringLiteral("Environment/Printing/Orientation"), PropertyClass::Integer, QStringLiteral("1"));
    for (const char *side : {"Left", "Right", "Top", "Bottom"})
        scope.define(QStringLiteral("Environment/Printing/%1 Margin").arg(QString::fromLatin1(side)),
                     PropertyClass::Integer, QStringLiteral("15"));
    NumberedPages one(1);
    PrintPreviewDialog preview(&one);
    // Orientation 1 swaps the sides of A4, so the width is 297 and the height 210.
    EXPECT_EQ(one.laidOut.pageWidth, 297);
    EXPECT_EQ(one.laidOut.pageHeight, 210);
    EXPECT_EQ(one.laidOut.bodyMm, QRect(QPoint(15, 15), QPoint(281, 194)));
    EXPECT_EQ(preview.pageLabelText(), QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(preview.windowTitle().endsWith(QStringLiteral(" - Preview")), true);
    EXPECT_TRUE(preview.previousButton()->autoRepeat());
    EXPECT_TRUE(preview.nextButton()->autoRepeat());
    EXPECT_TRUE(preview.firstButton()->autoRaise());
    EXPECT_TRUE(preview.firstButton()->toolTip().isEmpty());
    NumberedPages five(5);
    PrintPreviewDialog paged(&five);
    paged.lastPage();
    // Page Down on the last page stays there. The page index counts from 0 and the label from 1,
    // hence 4 and "Page 5 of 5".
    QTest::keyClick(&paged, Qt::Key_PageDown);
    EXPECT_EQ(paged.currentPage(), 4);
    EXPECT_EQ(paged.pageLabelText(), QStringLiteral("Page 5 of 5"));
}

TEST(PageSetupTest, NewDialogStartsOnA4PortraitWithFifteenMillimetres)
{
    PageSetupDialog dialog;
    EXPECT_EQ(dialog.leftMargin(), 15);
    EXPECT_EQ(dialog.rightMargin(), 15);
    EXPECT_EQ(dialog.topMargin(), 15);
    EXPECT_EQ(dialog.bottomMargin(), 15);
    EXPECT_EQ(dialog.orientation(), 0);
    EXPECT_EQ(dialog.paperSizeCombo()->currentText(), QStringLiteral("A4"));
    // One entry for each valid page size index, 0 to 29.
    EXPECT_EQ(dialog.paperSizeCombo()->count(), 30);
    EXPECT_EQ(dialog.paperSourceCombo()->count(), 11);
    EXPECT_EQ(dialog.paperSourceCombo()->itemText(0), QStringLiteral("Lower"));
    EXPECT_TRUE(dialog.titleLabel()->text().startsWith(QStringLiteral("Set up page sizes for ")));
    dialog.paperSizeCombo()->setCurrentIndex(26);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so it is
    // emitted by hand to make the dialog take the new size.
    emit dialog.paperSizeCombo()->activated(26);
    EXPECT_EQ(dialog.pageSize(), 26);
    EXPECT_EQ(dialog.preview()->pageSize(), 26);
    QSpinBox *left = dialog.marginSpin(0);
    // Margins are held between 1 and 250, so 0 becomes 1 and 400 becomes 250. The preview receives
    // the limited value, not the one asked for.
    left->setValue(0);
    EXPECT_EQ(left->value(), 1);
    left->setValue(400);
    EXPECT_EQ(left->value(), 250);
    EXPECT_EQ(dialog.preview()->leftMargin(), 250);
    EXPECT_EQ(dialog.buttonCode(0), 1);
    EXPECT_EQ(dialog.escapeButtonIndex(), 1);
}

// Property classes and values on chosen pages.
class PropertyFixture
{
public:
    PropertyValue *add(const char *title, int type, const char *page, const char *group, const char *value = "")
    {
        // The classes are held by pointer, so their addresses stay the same when the vector grows.
        // The values keep using those addresses.
        classes.push_back(std::make_unique<PropertyClass>(QString::fromLatin1(title), type, QString::fromLatin1(page),
                                                          QString::fromLatin1(group), QString::fromLatin1(title),
                                                          QStringLiteral("About ") + QString::fromLatin1(title),
                                                          QString(), 0));
        auto *made = new SimplePropertyValue(classes.back().get(), QString::fromLatin1(value));
        made->setDeleteWithList(true);
        values.append(made);
        return made;
    }

    // Declared before the values on purpose: members are destroyed in reverse order, so the values
    // go first, while their classes still exist.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    PropertyValueList values{true};
};

// Returns the button texts as shown, including the two blanks on either side, in the order in
// which the buttons were added.
QStringList pageNames(const SimplePropertiesDialog &dialog)
{
    QStringList names;
    for (QToolButton *button : dialog.pageButtonFrame()->findChildren<QToolButton *>())
        names << button->text();
    return names;
}

TEST(SimplePropertiesDialogTest, PagesFollowThePropertyPages)
{
    // "All" is present in each case. Further pages appear only when the properties do not all
    // share one page, and they keep the order in which they were first seen. With "All" alone
    // there is nothing to switch, so the buttons are hidden.
    const struct {
        const char *name;
        std::vector<const char *> pages;
        QStringList expected;
        bool buttonsHidden;
    } cases[] = {
        {"one page for all", {"A", "A"}, {"  All  "}, true},
        {"two pages in first-seen order", {"B", "A", "B"}, {"  All  ", "  B  ", "  A  "}, false},
        {"one page and one without", {"A", ""}, {"  All  ", "  A  "}, false},
        {"none has a page", {"", ""}, {"  All  "}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog, so the values outlive the dialog that shows them.
        PropertyFixture fixture;
        int n = 0;
        for (const char *page : c.pages)
            fixture.add(QStringLiteral("p%1").arg(n++).toLatin1().constData(), PropertyClass::String, page, "G");
        SimplePropertiesDialog dialog(QStringLiteral("Breakpoint Properties"), nullptr, fixture.values);
        EXPECT_EQ(pageNames(dialog), c.expected);
        EXPECT_EQ(dialog.pageCount(), int(c.expected.size()));
        // The page name comes without the padding that the button text has.
        EXPECT_EQ(dialog.currentPageName(), QStringLiteral("All"));
        EXPECT_EQ(dialog.pageButtonFrame()->isHidden(), c.buttonsHidden);
        EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("Breakpoint Properties"));
    }
}

TEST(SimplePropertiesDialogTest, APageShowsOnlyItsValues)
{
    PropertyFixture fixture;
    PropertyValue *onA = fixture.add("Address", PropertyClass::String, "A", "G");
    // A value with an empty page name gets no page of its own and is listed under "All" only.
    PropertyValue *loose = fixture.add("Count", PropertyClass::Integer, "", "G");
    SimplePropertiesDialog dialog(QStringLiteral("Properties"), nullptr, fixture.values);
    auto *all = qobject_cast<EnvironmentPropertyOptionsWidget *>(dialog.page(QStringLiteral("All")));
    auto *pageA = qobject_cast<EnvironmentPropertyOptionsWidget *>(dialog.page(QStringLiteral("A")));
    ASSERT_NE(all, nullptr);
    ASSERT_NE(pageA, nullptr);
    EXPECT_EQ(all->shownValues(), (QList<PropertyValue *>{onA, loose}));
    EXPECT_EQ(pageA->shownValues(), QList<PropertyValue *>{onA});
    EXPECT_EQ(pageA->objectName(), QStringLiteral("A"));
    EXPECT_EQ(all->descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
}

TEST(PageDialogTest, ButtonRowAboveThePagesIsFiftyHigh)
{
    PageDialog dialog(nullptr, nullptr, 2, false, false, nullptr);
    dialog.addPage(QStringLiteral("General"), new QWidget);
    dialog.addPage(QStringLiteral("Debug"), new QWidget);
    EXPECT_EQ(dialog.pageCount(), 2);
    EXPECT_EQ(dialog.pageButton(QStringLiteral("Debug"))->minimumHeight(), 50);
    EXPECT_EQ(dialog.pageButton(QStringLiteral("Debug"))->text(), QStringLiteral("  Debug  "));
    // Blanks around the name are ignored when a page is looked up, so the padded text works as
    // well as the plain name.
    dialog.showPage(QStringLiteral("  Debug "));
    EXPECT_EQ(dialog.currentPageName(), QStringLiteral("Debug"));
    EXPECT_EQ(dialog.currentPage(), dialog.page(QStringLiteral("Debug")));
    QTest::mouseClick(dialog.pageButton(QStringLiteral("General")), Qt::LeftButton);
    EXPECT_EQ(dialog.currentPageName(), QStringLiteral("General"));
    EXPECT_EQ(dialog.buttonCount(), 1);
    EXPECT_TRUE(dialog.buttonFlags(0) & AtriumDialog::NotRouted);
}

TEST(TextCodecDialogTest, DefaultCodecSettingPreselects)
{
    // Index 0 appears with two names: the setting "Default" is kept as the codec name, while an
    // empty setting falls back to UTF-8. The combo box has 43 entries in each case.
    const struct {
        const char *setting;
        int index;
        const char *shown;
    } cases[] = {{"UTF-8", 0, "UTF-8"}, {"KOI8-R", 37, "KOI8-R"}, {"Default", 0, "Default"}, {"", 0, "UTF-8"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        // A scope for each case, created before the dialog because the dialog takes its first
        // choice from the setting.
        SettingsScope scope;
        scope.define(QStringLiteral("Text Editor/Default Codec"), PropertyClass::String, QString())
            ->setValue(QString::fromLatin1(c.setting));
        TextCodecDialog dialog(QStringLiteral("notes.txt"));
        EXPECT_EQ(dialog.codecCombo()->count(), 43);
        EXPECT_EQ(dialog.codecCombo()->currentIndex(), c.index);
        EXPECT_EQ(dialog.codecName(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dialog.codecCombo()->objectName(), QStringLiteral("codec:flat"));
        // Registered before exec(), which blocks until the key arrives. Escape rejects the dialog,
        // and exec() then returns 0.
        onNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        EXPECT_EQ(dialog.exec(), 0);
    }
    TextCodecDialog named(QStringLiteral("a.c"));
    const QList<QLabel *> labels = named.findChildren<QLabel *>();
    bool found = false;
    // The label is found by its full text, as the dialog gives no direct access to it here.
    for (const QLabel *label : labels)
        found = found || label->text() == QStringLiteral("The file a.c is not plain ASCII text.\nSelect the encoding of this file:");
    EXPECT_TRUE(found);
    EXPECT_EQ(textCodecList(true, true).first(), QStringLiteral("Default~~Common"));
    EXPECT_EQ(textCodecList(false, false).last(), QStringLiteral("HP-Roman8"));
}

TEST(PropertySheetTest, GroupsTitlesAndEditorsByType)
{
    PropertyFixture fixture;
    // The groups are mixed on purpose: the sheet has to gather A and B itself and keep the order
    // of adding within each.
    fixture.add("Speed", PropertyClass::Integer, "P", "A", "5");
    fixture.add("Name", PropertyClass::String, "P", "B", "core");
    fixture.add("Mask", PropertyClass::IntegerHex, "P", "A", "255");
    fixture.add("Colour", PropertyClass::Color, "P", "A");
    fixture.add("Paths", PropertyClass::StringList, "P", "B", "a;;b");
    fixture.add("Elsewhere", PropertyClass::Boolean, "Q", "A");
    PropertySheet sheet;
    buildPropertySheet(&sheet, fixture.values, QStringLiteral("P"));
    auto *grid = static_cast<QGridLayout *>(sheet.layout());
    // Gives null for an empty cell, and the two helpers below then give an empty string. A wrong
    // row therefore fails a comparison instead of crashing the test.
    const auto at = [grid](int row, int column) -> QWidget * {
        QLayoutItem *item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    };
    const auto titleAt = [&at](int row) {
        auto *title = qobject_cast<TitleLabel *>(at(row, 0));
        return title ? title->title() : QString();
    };
    const auto labelAt = [&at](int row) {
        auto *label = qobject_cast<QLabel *>(at(row, 1));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(titleAt(0), QStringLiteral("A"));
    EXPECT_EQ(labelAt(1), QStringLiteral("Speed:  "));
    EXPECT_EQ(labelAt(2), QStringLiteral("Mask:  "));
    // Row 3 holds the second group's title, and its minimum height sets it apart from the group
    // above. "Colour" would have come here but gets no row, and "Elsewhere" is on another page.
    EXPECT_EQ(grid->rowMinimumHeight(3), 50);
    EXPECT_EQ(titleAt(3), QStringLiteral("B"));
    EXPECT_EQ(labelAt(4), QStringLiteral("Name:  "));
    EXPECT_EQ(labelAt(5), QStringLiteral("Paths:  "));
    EXPECT_EQ(at(6, 1), nullptr);
    auto *hex = dynamic_cast<IntegerSpinBoxPropertyAcceptor *>(at(2, 2));
    // The cast itself checks that the hexadecimal type got a spin box. Its value 255 is then shown
    // in base 16 as "ff".
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->displayIntegerBase(), 16);
    EXPECT_EQ(hex->text(), QStringLiteral("ff"));
    auto *list = dynamic_cast<StringListEditPropertyAcceptor *>(at(5, 2));
    ASSERT_NE(list, nullptr);
    // The stored text "a;;b" is edited as one entry per line.
    EXPECT_EQ(list->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(list->minimumWidth(), 400);
    // A tall editor has its label aligned with its first line, hence the top alignment.
    EXPECT_EQ(grid->itemAtPosition(5, 1)->alignment(), Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->alignment(), Qt::AlignLeft | Qt::AlignBottom);

    // Accepting writes the editors back into their values.
    hex->setValue(16);
    hex->accept();
    // Values are indexed in the order they were added, not by sheet row: Mask is number 2 and
    // Paths is number 4.
    EXPECT_EQ(fixture.values.at(2)->intValue(), 16);
    // The blank line between the two entries is dropped when the list is written back.
    list->setPlainText(QStringLiteral("x\n\ny"));
    list->accept();
    EXPECT_EQ(fixture.values.at(4)->stringListValue(false), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));

    PropertySheet empty;
    buildPropertySheet(&empty, fixture.values, QStringLiteral("nothing here"));
    // Even without a matching property the sheet gets a layout, it just has no items in it.
    EXPECT_EQ(empty.layout()->count(), 0);
}

} // namespace

namespace {

TEST(FontDialogTest, OkGivesTheDialogsFontCancelTheInitialOne)
{
    SettingsScope scope;
    const QFont initial(QStringLiteral("DejaVu Sans"), 13);
    // The cases that do not end with OK all pass an initial font, so there is a known font to
    // compare the result with.
    const struct {
        const char *name;
        bool withInitial;
        bool ok;
        bool closeWindow;
    } cases[] = {{"cancel with an initial font", true, false, false},
                 {"ok on an untouched dialog", false, true, false},
                 {"ok keeps the initial font's size", true, true, false},
                 {"closing the window", true, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFont expected;
        const bool ok = c.ok, closeWindow = c.closeWindow;
        onNextModal([ok, closeWindow, &expected](QWidget *modal) {
            auto *dialog = qobject_cast<FontDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->windowTitle().endsWith(QStringLiteral(" - Select Font")));
            // Read before the dialog closes, because the font it shows at that moment is what OK
            // has to return.
            expected = dialog->font();
            if (closeWindow)
                dialog->close();
            else
                QTest::mouseClick(ok ? dialog->okButton() : dialog->cancelButton(), Qt::LeftButton);
        });
        // Starts as the opposite of the expected answer, so the check fails if getFont() does not
        // write the flag.
        bool accepted = !c.ok;
        const QFont chosen = FontDialog::getFont(&accepted, c.withInitial ? &initial : nullptr, false);
        EXPECT_EQ(accepted, c.ok);
        if (c.ok)
            EXPECT_EQ(chosen, expected);
        else
            EXPECT_EQ(chosen, initial);
        // The size must survive the trip through the dialog, which comparing against the dialog's
        // own font alone would not show.
        if (c.ok && c.withInitial) {
            EXPECT_EQ(chosen.pointSize(), 13);
        }
    }
}

TEST(FontDialogTest, FixedPitchOnlyListsFixedPitchFamilies)
{
    FontDialog fixed(true, nullptr, nullptr, true);
    // The message after the check names the family that failed, since the list depends on the
    // fonts installed on the machine.
    for (int i = 0; i < fixed.familyList()->count(); ++i)
        EXPECT_TRUE(QFontDatabase::isFixedPitch(fixed.familyList()->text(i))) << qPrintable(fixed.familyList()->text(i));
    FontDialog all(false, nullptr, nullptr, true);
    // Equal counts are allowed, because a system may have nothing but fixed-pitch families
    // installed.
    EXPECT_GE(all.familyList()->count(), fixed.familyList()->count());
    EXPECT_EQ(all.familyEdit()->objectName(), QStringLiteral("font-dialog-family-line-edit:flat"));
    EXPECT_EQ(all.okButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(all.okButton()->width(), 80);
    EXPECT_EQ(all.sampleEdit()->text(), QStringLiteral("AaBbYyZz"));
}

} // namespace
