/*
 * Checks how list rows, the application style and several special widgets draw and react. Where
 * the result is a picture, a cell or control is painted into an image and pixels or whole images
 * are compared; where it is a reaction, events are sent by hand and small subclasses count what
 * was called. CellPaintingTest provides a row painted off screen, and AdornedPopupTest a shown
 * view whose row opens a choice list. The diff tests mark differing lines, step through them and
 * compare the marks with what TextDiff finds.
 */
#include "widgets/AdornedListViewItem.h"
#include "widgets/AtriumDialog.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumStyle.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/BookmarkDragObject.h"
#include "widgets/CalcpadDisplay.h"
#include "widgets/CheckSlider.h"
#include "widgets/DisclosurePanel.h"
#include "widgets/DisclosureWidget.h"
#include "widgets/FontListItem.h"
#include "widgets/LinkButtons.h"
#include "widgets/ListViewSetUps.h"
#include "widgets/PaletteColor.h"
#include "widgets/PaletteNames.h"
#include "widgets/PaletteStrip.h"
#include "widgets/PropertyEditor.h"
#include "widgets/PropertyListView.h"
#include "widgets/ShellViewMembers.h"
#include "widgets/SimpleTextDiffWidget.h"
#include "widgets/CustomListItems.h"
#include "widgets/TitleLabel.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "build/TextDiff.h"

#include <QBoxLayout>
#include <QDataStream>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PaletteNamesTest, NamesCodesAndTheChromaticSubset)
{
    const QStringList names = paletteColorNames();
    ASSERT_EQ(names.size(), 25);
    // A colour's code is its place in the list plus one, which leaves 0 free as the answer for an
    // unknown name.
    const struct {
        const char *name;
        int code;
    } table[] = {{"Red", 1},        {"Orange", 2},      {"Peach", 3},         {"Yellow", 4},     {"Green", 5},
                 {"Teal", 6},       {"Olive", 7},       {"Blue", 8},          {"Purple", 9},     {"Maroon", 10},
                 {"Steel", 11},     {"Dark Steel", 12}, {"Gray", 13},         {"Dark Gray", 14}, {"Charcoal", 15},
                 {"Dark Red", 16},  {"Dark Orange", 17}, {"Dark Peach", 18},  {"Dark Yellow", 19},
                 {"Dark Green", 20}, {"Dark Teal", 21}, {"Dark Olive", 22},   {"Dark Blue", 23},
                 {"Dark Purple", 24}, {"Dark Maroon", 25}};
    for (const auto &entry : table) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(names.at(entry.code - 1), QString::fromLatin1(entry.name));
        EXPECT_EQ(paletteColorIndex(QString::fromLatin1(entry.name)), entry.code);
    }
    // Near misses count as unknown: the lookup minds case and inner spaces, and Clear is a button
    // of PaletteStrip, not a colour.
    for (const char *unknown : {"red", "Clear", "", "Dark  Red"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(paletteColorIndex(QString::fromLatin1(unknown)), 0);
    }
    const QStringList chromatic = chromaticPaletteColorNames();
    EXPECT_EQ(chromatic.size(), 20);
    for (const char *neutral : {"Steel", "Dark Steel", "Gray", "Dark Gray", "Charcoal"})
        EXPECT_FALSE(chromatic.contains(QString::fromLatin1(neutral)));
    EXPECT_EQ(chromatic.first(), QStringLiteral("Red"));
    EXPECT_EQ(chromatic.last(), QStringLiteral("Dark Maroon"));
    // Asking again registers nothing twice.
    EXPECT_EQ(paletteColorNames().size(), 25);
}

TEST(PaletteNamesTest, SwatchesAreKeptAndBadgesFitTheirText)
{
    // The references are compared by address: a second request must return the kept pixmap and not
    // an equal new one.
    const QPixmap &first = paletteColorPixmap(8);
    const QPixmap &again = paletteColorPixmap(8);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.size(), QSize(16, 16));
    // The corner is at least partly see-through and the centre is solid, so the swatch does not
    // fill its square to the corners.
    EXPECT_TRUE(first.toImage().pixelColor(0, 0).alpha() < 255);
    EXPECT_EQ(first.toImage().pixelColor(8, 8).alpha(), 255);
    // A code beyond the 25 colours still gives a swatch of the usual size.
    EXPECT_EQ(paletteColorPixmap(200).size(), QSize(16, 16));
    QFont font;
    font.setPixelSize(12);
    const QPixmap badge = badgePixmap(PaletteColor(8), QStringLiteral("12"), font, 5, 2, 7);
    const QFontMetricsF metrics(font);
    // The text gets 5 pixels on its left and right; its height grows by 1 and by 2 pixels above
    // and below.
    EXPECT_EQ(badge.width(), int(metrics.horizontalAdvance(QStringLiteral("12")) + 10));
    EXPECT_EQ(badge.height(), int(metrics.height() + 1 + 4));
    EXPECT_EQ(swatchPixmap(PaletteColor(1), 30, 10, 0).size(), QSize(30, 10));
}

TEST(PaletteStripTest, KindsAndTheClearButton)
{
    // Kind 1 lays out the 20 chromatic colours in 2 rows, kinds 0 and 2 all 25 in 5 rows. Asking
    // for Clear adds one button and a row of its own, as in 20 + 1 buttons and 2 + 1 rows.
    const struct {
        int kind;
        bool clear;
        int buttons;
        int rows;
    } cases[] = {{1, false, 20, 2}, {0, false, 25, 5}, {1, true, 21, 3}, {2, true, 26, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.clear ? " with clear" : ""));
        PaletteStrip strip(nullptr, "colours", c.kind, c.clear);
        EXPECT_EQ(int(strip.findChildren<QToolButton *>().size()), c.buttons);
        int rows = 0;
        // A row is a nested layout, so items of the outer layout that are not layouts are left out
        // of the count.
        for (int i = 0; i < strip.outerLayout()->count(); ++i)
            if (strip.outerLayout()->itemAt(i)->layout())
                ++rows;
        EXPECT_EQ(rows, c.rows);
    }
    QWidget popup;
    auto *strip = new PaletteStrip(&popup, "colours", 1, true);
    // The pop-up has to be visible first, because a pick must hide it; it is shown again before
    // the second click for the same reason.
    popup.show();
    // Both signals are named selected, so qOverload has to pick one: the first carries the colour
    // code, the second the name. One click sends both.
    QSignalSpy codes(strip, qOverload<AtriumLinearGradient::Fill>(&PaletteStrip::selected));
    QSignalSpy texts(strip, qOverload<const QString &>(&PaletteStrip::selected));
    QToolButton *clear = nullptr, *teal = nullptr;
    for (QToolButton *button : strip->findChildren<QToolButton *>()) {
        if (button->text() == QStringLiteral("Clear"))
            clear = button;
        if (button->text() == QStringLiteral("Teal"))
            teal = button;
    }
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(teal, nullptr);
    EXPECT_EQ(teal->toolTip(), QStringLiteral("Teal"));
    teal->click();
    ASSERT_EQ(codes.count(), 1);
    EXPECT_EQ(codes.at(0).at(0).toInt(), 6);
    EXPECT_FALSE(popup.isVisible());
    popup.show();
    clear->click();
    EXPECT_EQ(codes.at(1).at(0).toInt(), 0);
    EXPECT_EQ(texts.at(1).at(0).toString(), QStringLiteral("Clear"));
    EXPECT_FALSE(popup.isVisible());
}

TEST(AtriumStyleTest, PixelMetricsAndDisabledIcons)
{
    AtriumStyle style;
    QToolButton button;
    // The object name decides about the frame: the line edit with :flat in its name gets none,
    // while the other keeps the frame width of the base style.
    AtriumLineEdit flat(nullptr, "edit-lineedit:flat");
    AtriumLineEdit framed(nullptr, "edit-lineedit");
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, &button), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, &button), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &flat), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &framed),
              style.baseStyle()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &framed));

    // Mode 1 takes the tint's colour and turns brightness into alpha: white gives 255, black is
    // lifted to 30, and grey 128 with alpha 100 gives 128 * 100 / 255, about 50. Mode 2 keeps the
    // colour and scales the alpha by 0.5, so 255 becomes 127 with the fraction dropped.
    const struct {
        const char *name;
        QRgb pixel;
        int mode;
        QRgb expected;
    } cases[] = {
        {"white tinted keeps full alpha", qRgba(255, 255, 255, 255), 1, qRgba(10, 20, 30, 255)},
        {"black tinted keeps the minimum grey", qRgba(0, 0, 0, 255), 1, qRgba(10, 20, 30, 30)},
        {"half-transparent grey", qRgba(128, 128, 128, 100), 1, qRgba(10, 20, 30, 50)},
        {"faded by half", qRgba(200, 100, 50, 255), 2, qRgba(200, 100, 50, 127)},
        {"mode 0 keeps the pixel", qRgba(200, 100, 50, 255), 0, qRgba(200, 100, 50, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, c.pixel);
        EXPECT_EQ(disabledIconImage(image, c.mode, qRgb(10, 20, 30), 0.5).pixel(0, 0), c.expected);
    }
}

// Stands in front of the IDE style and records the texts it is asked to draw.
class TextRecorder : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    // Nothing is painted here. QStyle declares the call const, so the lists it fills have to be
    // mutable.
    void drawItemText(QPainter *, const QRect &, int flags, const QPalette &, bool, const QString &text,
                      QPalette::ColorRole) const override
    {
        texts << text;
        alignments << flags;
    }
    mutable QStringList texts;
    mutable QList<int> alignments;
};

TEST(AtriumStyleTest, HeaderTextsPickTheirAlignmentByTheFirstCharacter)
{
    // QProxyStyle takes over the style it is given and becomes its proxy, so text that the inner
    // style draws through proxy() arrives at the recorder.
    TextRecorder recorder(new AtriumStyle);
    AtriumListView view;
    QImage image(120, 20, QImage::Format_ARGB32);
    // A leading =, > or < is cut off and selects centre, right or left. Without such a mark the
    // alignment of the style option is used unchanged, here right and bottom.
    const struct {
        const char *text;
        const char *drawn;
        int alignment;
    } cases[] = {
        {"=Address", "Address", Qt::AlignHCenter | Qt::AlignVCenter},
        {">Size", "Size", Qt::AlignRight},
        {"<Name", "Name", Qt::AlignLeft},
        {"Value", "Value", Qt::AlignRight | Qt::AlignBottom},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QStyleOptionHeader option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled;
        option.text = QString::fromLatin1(c.text);
        option.textAlignment = Qt::AlignRight | Qt::AlignBottom;
        // One recorder serves all cases, so what the previous case left is removed before drawing;
        // otherwise the size check below would fail from the second case on.
        recorder.texts.clear();
        recorder.alignments.clear();
        QPainter painter(&image);
        recorder.drawControl(QStyle::CE_HeaderLabel, &option, &painter, view.header());
        ASSERT_EQ(recorder.texts.size(), 1);
        EXPECT_EQ(recorder.texts.first(), QString::fromLatin1(c.drawn));
        EXPECT_EQ(recorder.alignments.first(), c.alignment);
    }
}

TEST(AtriumStyleTest, MenuExtrasAfterTheMarkAreDrawnAtTheRight)
{
    AtriumStyle style;
    AtriumPopupMenu menu;
    // Draws one menu entry off screen. The white fill matters, since a new QImage holds undefined
    // pixels and equal drawings could otherwise compare as different.
    const auto render = [&style, &menu](const QString &text) {
        QImage image(220, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionMenuItem option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled;
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.text = text;
        option.palette = QApplication::palette();
        option.fontMetrics = QFontMetrics(QApplication::font());
        option.maxIconWidth = 0;
        QPainter painter(&image);
        style.drawControl(QStyle::CE_MenuItem, &option, &painter, &menu);
        return image;
    };
    // U+21E5 separates the label from the extra. The same label is used four times, so a
    // difference between the pictures comes from the extra alone.
    const QImage plain = render(QStringLiteral("Wrap"));
    const QImage on = render(QStringLiteral("Wrap\u21E5+++"));
    const QImage off = render(QStringLiteral("Wrap\u21E5---"));
    const QImage badge = render(QStringLiteral("Wrap\u21E512"));
    // The 220 pixel image is split at 150, so that the label and the extra can be compared apart.
    const QRect left(0, 0, 150, 24), right(150, 0, 70, 24);
    // The label is drawn as if the extra were not there; the extra changes only the right end.
    for (const QImage *image : {&on, &off, &badge}) {
        EXPECT_EQ(image->copy(left), plain.copy(left));
        EXPECT_NE(image->copy(right), plain.copy(right));
    }
    EXPECT_NE(on.copy(right), off.copy(right));
    EXPECT_NE(on.copy(right), badge.copy(right));
}

QPixmap filled(int w, int h, const QColor &color)
{
    QPixmap pixmap(w, h);
    pixmap.fill(color);
    return pixmap;
}

TEST(AtriumStyleTest, ComposedPicturesKeepOnlyOpaquePixels)
{
    // Half-transparent blue throughout, apart from one opaque pixel in the top left corner that
    // shows where the picture lands.
    QImage half(4, 4, QImage::Format_ARGB32);
    half.fill(qRgba(0, 0, 255, 128));
    half.setPixel(0, 0, qRgba(0, 0, 255, 255));
    // Aligned to the bottom right, the 4 by 4 picture starts at (10 - 4, 6 - 4) = (6, 2), where
    // its opaque pixel appears. Its neighbour at (7, 3) has alpha 128 and is left out, not
    // blended, so the red below stays.
    const QImage overlay = overlayPixmap(QPixmap::fromImage(half), filled(10, 6, Qt::red),
                                         Qt::AlignRight | Qt::AlignBottom)
                               .toImage();
    EXPECT_EQ(overlay.size(), QSize(10, 6));
    EXPECT_EQ(overlay.pixel(6, 2), qRgba(0, 0, 255, 255));
    EXPECT_EQ(overlay.pixel(7, 3), qRgb(255, 0, 0));
    EXPECT_EQ(overlay.pixel(0, 0), qRgb(255, 0, 0));
    // The width is 2 + 4 + 1 + 3 + 3 = 13 and the height that of the taller picture, 6. The 2
    // pixel high red one sits at the bottom, so (2, 5) is red and (2, 0) transparent; blue starts
    // at x = 2 + 4 + 1 = 7.
    const QImage side = composeSideBySide(filled(4, 2, Qt::red), filled(3, 6, Qt::blue), 2, 1, 3).toImage();
    EXPECT_EQ(side.size(), QSize(13, 6));
    EXPECT_EQ(side.pixel(2, 5), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(side.pixel(2, 0)), 0);
    EXPECT_EQ(side.pixel(7, 0), qRgb(0, 0, 255));
    // With one picture missing there is nothing to combine, and the other comes back at its own
    // size without borders or gap.
    EXPECT_EQ(composeSideBySideOrCopy(QPixmap(), filled(3, 3, Qt::blue), 2, 1, 3).size(), QSize(3, 3));
}

TEST(MenuItemTipTest, LabelsAreCleanedBeforeComparingWithTheTip)
{
    // A doubled & stands for a literal one, and a single & just marks the shortcut letter: A&&&B
    // is read as && followed by &B and gives A&B. Outer blanks, trailing dots and a lone & at the
    // end go as well.
    const struct {
        const char *label;
        const char *cleaned;
    } cases[] = {{"&Open...", "Open"},   {"Save && Close", "Save & Close"}, {"  &Find in Files... ", "Find in Files"},
                 {"A&&&B", "A&B"},        {"Plain", "Plain"},               {"Trailing&", "Trailing"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(cleanedMenuText(QString::fromLatin1(c.label)), QString::fromLatin1(c.cleaned));
    }
    AtriumPopupMenu menu;
    EXPECT_NE(menu.itemTip(), nullptr);
    EXPECT_EQ(menu.itemTip()->parentWidget(), &menu);
}

TEST(ListViewSetUpsTest, ConstructorsConfigureTheirBase)
{
    SettingsScope scope;
    // The setting is in place before the view is built, because the constructor reads it: this
    // test calls no setter on the view afterwards.
    scope.define(QStringLiteral("Environment/Package/Show Logos"), PropertyClass::String, QString())
        ->setValue(QStringLiteral("No"));
    PackageManagerListView packages;
    EXPECT_EQ(packages.columns(), 5);
    EXPECT_EQ(packages.columnText(4), QStringLiteral("Action"));
    EXPECT_EQ(packages.selectionMode(), Q3ListView::Extended);
    EXPECT_EQ(packages.treeStepSize(), 40);
    EXPECT_FALSE(packages.showLogos());
    EXPECT_TRUE(packages.filterText().isEmpty());

    BitFieldListView bits;
    EXPECT_EQ(bits.columns(), 2);
    // A sort column of -1 means that a Q3ListView does not sort its rows.
    EXPECT_EQ(bits.sortColumn(), -1);
    EXPECT_TRUE(bits.allColumnsShowFocus());
    EXPECT_EQ(bits.header()->sectionResizeMode(1), QHeaderView::Stretch);
    RegistersWindowListView registers;
    EXPECT_EQ(registers.drawFlags(), int(AtriumListView::GridLines));
    MemoryUsageListView usage;
    EXPECT_EQ(usage.drawFlags(), 0);
    EXPECT_EQ(usage.treeStepSize(), 48);
    EXPECT_FALSE(usage.rootIsDecorated());
    ProjectListView project;
    EXPECT_TRUE(project.header()->isHidden());
    EXPECT_EQ(project.sortColumn(), 0);
    EXPECT_EQ(project.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    ContentsListView contents;
    EXPECT_EQ(contents.drawFlags(), 0x200);
    EXPECT_FALSE(contents.sortAscending());
    EXPECT_EQ(contents.columnWidthMode(0), Q3ListView::Manual);
    HelpSearchList search;
    EXPECT_EQ(search.itemMargin(), 1);
    EXPECT_EQ(search.resizeMode(), Q3ListView::LastColumn);
    SymbolsListView symbols;
    EXPECT_FALSE(symbols.header()->sectionsMovable());
    HistoryListView history;
    EXPECT_EQ(history.listMode(), 2);
    EXPECT_TRUE(history.viewport()->acceptDrops());
}

TEST(ListViewSetUpsTest, ShowLogosUnlessTheSettingSaysNo)
{
    // An empty value shows the logos just as Yes does, so a setting that was not filled in does
    // not hide them.
    for (const char *value : {"Yes", ""}) {
        SCOPED_TRACE(value);
        SettingsScope scope;
        scope.define(QStringLiteral("Environment/Package/Show Logos"), PropertyClass::String, QString())
            ->setValue(QString::fromLatin1(value));
        PackageManagerListView packages;
        EXPECT_TRUE(packages.showLogos());
    }
}

// Gives its tests one row in a view that is not shown. The row's paintCell is called directly, so
// no window has to be exposed before a cell can be examined.
class CellPaintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.addColumn(QStringLiteral("Name"), 120);
        view.addColumn(QStringLiteral("Value"), 120);
        view.addColumn(QStringLiteral("More"), 120);
        view.setAllColumnsShowFocus(true);
        view.setItemMargin(1);
        view.resize(400, 200);
        // The view owns the row, so the fixture keeps a plain pointer and does not delete it.
        row = new AtriumListViewItem(&view, nullptr, QStringLiteral("r0"), QStringLiteral("v"));
        view.visibleRows();
    }

    QImage paint(int column, int width = 120)
    {
        // The image is exactly one row high and is filled with white first, because new pixels are
        // undefined and the tests compare whole images.
        QImage image(width, row->height(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        row->paintCell(&painter, view.palette(), column, width, Qt::AlignLeft);
        return image;
    }

    AtriumListView view;
    AtriumListViewItem *row = nullptr;
};

TEST_F(CellPaintingTest, ColumnCodesAndColours)
{
    EXPECT_EQ(row->columnBackground(1), 0);
    EXPECT_EQ(row->columnTextBackground(2), 0);
    // Column -1 addresses all columns at once. The text background set below is kept apart from
    // the cell background and applies to the named column alone.
    row->setColumnBackground(-1, 8);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(row->columnBackground(column), 8);
    row->setColumnTextBackground(1, 16);
    EXPECT_EQ(row->columnTextBackground(1), 16);
    EXPECT_EQ(row->columnTextBackground(0), 0);
    // Without a colour of its own, column 0 uses the Text role and column 1 the Shadow role, which
    // changes to Text when the row is selected. An explicit colour wins even while the row is
    // selected.
    EXPECT_EQ(row->columnColor(0), view.palette().color(QPalette::Text));
    EXPECT_EQ(row->columnColor(1), view.palette().color(QPalette::Shadow));
    row->setSelected(true);
    EXPECT_EQ(row->columnColor(1), view.palette().color(QPalette::Text));
    row->setColumnColor(1, Qt::magenta);
    EXPECT_EQ(row->columnColor(1), QColor(Qt::magenta));
}

TEST_F(CellPaintingTest, SmallPicturesAreRightAlignedInASixteenPixelSlot)
{
    row->setPixmap(0, [] {
        QPixmap pixmap(10, 10);
        pixmap.fill(Qt::red);
        return pixmap;
    }());
    const QImage image = paint(0);
    const int y = row->height() / 2;
    // Margin 1, two more for column 0, then the slot: 3 + 16 - 10.
    EXPECT_EQ(image.pixelColor(9, y), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(18, y), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(8, y), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(19, y), QColor(Qt::red));
}

TEST_F(CellPaintingTest, ColumnBackgroundCodeFillsTheCell)
{
    // The pixel at (60, 1) lies near the top and well to the right of the one-letter text, so it
    // shows the background.
    const QColor plain = paint(1).pixelColor(60, 1);
    row->setColumnBackground(1, 16);
    const QColor coloured = paint(1).pixelColor(60, 1);
    EXPECT_NE(plain, coloured);
    // Code 16 is dark red.
    EXPECT_GT(coloured.red(), 150);
    EXPECT_LT(coloured.green(), 80);
}

// A row whose annotations are given by the test.
class AnnotatedRow : public AtriumListViewItem
{
public:
    AnnotatedRow(AtriumListView *view, const QStringList &notes)
        : AtriumListViewItem(view, nullptr, QStringLiteral("row"))
        , m_notes(notes)
    {
    }
    // An index past the end answers with an empty text, so a test may give fewer notes than the
    // row asks for. Columns other than 0 have no notes.
    QString annotationText(int column, int index) const override
    {
        return column == 0 && index < m_notes.size() ? m_notes.at(index) : QString();
    }

private:
    QStringList m_notes;
};

// Does what the fixture's paint does, for a row that a test has made itself.
QImage paintItem(AtriumListViewItem *item, const QPalette &palette, int column, int width = 120)
{
    QImage image(width, item->height(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    item->paintCell(&painter, palette, column, width, Qt::AlignLeft);
    return image;
}

TEST_F(CellPaintingTest, OnlyTheFirstNonEmptyAnnotationIsDrawn)
{
    // A fresh row is built for the call and gone when it returns, so the pictures being compared
    // show rows that differ in their notes and not in their place.
    const auto look = [this](const QStringList &notes) {
        AnnotatedRow item(&view, notes);
        view.visibleRows();
        return paintItem(&item, view.palette(), 0);
    };
    // Reference picture with B as the one note. Adding C after it must change nothing, while C
    // alone or no note at all must look different; an empty note is passed over, not treated as
    // the end.
    const QImage second = look({QString(), QStringLiteral("B"), QString()});
    EXPECT_EQ(look({QString(), QStringLiteral("B"), QStringLiteral("C")}), second);
    EXPECT_NE(look({QString(), QString(), QStringLiteral("C")}), second);
    EXPECT_NE(look({QString(), QString(), QString()}), second);
    EXPECT_EQ(look({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              look({QStringLiteral("A"), QString(), QString()}));
}

TEST_F(CellPaintingTest, MatchHighlightOnlyInColumnZeroAndOnlyWhenItCoversSomething)
{
    // Columns 0 and 2 get the same text, so if the highlight is missing in column 2, the column is
    // the reason and not the text.
    row->setText(0, QStringLiteral("abcdef"));
    row->setText(2, QStringLiteral("abcdef"));
    const QImage plain0 = paint(0), plain2 = paint(2);
    const struct {
        const char *name;
        int start, length, column;
        bool changes;
    } cases[] = {
        {"start -1", -1, 3, 0, false},
        {"length 0", 1, 0, 0, false},
        {"column 2 is ignored", 0, 3, 2, false},
        {"a real match", 1, 3, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Start -1 and length 0 both stand for no match and must leave the cell as it was; start 1
        // with length 3 covers bcd and has to show.
        row->setMatchHighlight(c.start, c.length, Qt::red);
        const QImage image = paint(c.column);
        EXPECT_EQ(image != (c.column == 0 ? plain0 : plain2), c.changes);
        row->clearHighlight();
    }
}

TEST_F(CellPaintingTest, CheckBoxesDifferByTheTickAndGreyOutWhenDisabled)
{
    row->setCheckable(true);
    const int box = checkBoxSize(row);
    // The box lies left of the text, which starts after margin, box and nine pixels.
    const QRect boxArea(0, 0, 1 + box + 8, row->height());
    // Lightness 0 is black, so the smallest value in the box area belongs to the darkest line of
    // the box or its tick.
    const auto darkest = [&boxArea](const QImage &image) {
        int lightness = 255;
        for (int y = boxArea.top(); y <= boxArea.bottom(); ++y)
            for (int x = boxArea.left(); x <= boxArea.right(); ++x)
                lightness = std::min(lightness, image.pixelColor(x, y).lightness());
        return lightness;
    };
    const QImage unchecked = paint(0);
    row->setChecked(true);
    const QImage checked = paint(0);
    EXPECT_NE(checked.copy(boxArea), unchecked.copy(boxArea));
    // Covers the rest of the 120 pixels. The tick must not move or alter the text beside the box.
    const QRect textArea(boxArea.right() + 1, 0, 120 - boxArea.width(), row->height());
    EXPECT_EQ(checked.copy(textArea), unchecked.copy(textArea));
    const int enabledInk = darkest(checked);
    row->setEnabled(false);
    const int disabledInk = darkest(paint(0));
    // A disabled box is drawn in the disabled text colour of the palette, so its darkest pixel
    // becomes lighter than before and matches that colour's lightness.
    EXPECT_LT(enabledInk, disabledInk);
    EXPECT_EQ(disabledInk, view.palette().color(QPalette::Disabled, QPalette::Text).lightness());
}

TEST(SpecialRowsTest, TitleButtonsStartAtTheRightEnd)
{
    AtriumListView view;
    view.addColumn(QStringLiteral("Register"), 150);
    view.addColumn(QStringLiteral("Value"), 150);
    view.resize(320, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *title = new TitleItemWithButtons(&view);
    title->setText(0, QStringLiteral("Group"));
    // Asking again for an index returns the same button, so pointers taken here stay useful. The
    // buttons are hidden until the row is painted, because painting is what puts them in place.
    AtriumToolButton *first = title->button(0);
    AtriumToolButton *second = title->button(1);
    EXPECT_EQ(title->button(0), first);
    EXPECT_TRUE(first->isHidden());
    // repaint draws at once, without waiting for the event loop, so the positions can be read on
    // the next lines.
    view.viewport()->repaint();
    EXPECT_FALSE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
    // The right end of the whole row, however wide the last column was stretched.
    const int rowWidth = view.columnWidth(0) + view.columnWidth(1);
    // Counted from the right: 3 pixels, the button, 3 more. With a 300 pixel row and buttons 20
    // wide the first would start at 300 - 3 - 20 - 3 = 274 and the second at 274 - 3 - 20 = 251.
    EXPECT_EQ(first->x(), rowWidth - 3 - first->width() - 3);
    EXPECT_EQ(second->x(), first->x() - 3 - second->width());
}

TEST(DisclosureFormsTest, ArrowPlacementScaleAndOneExtension)
{
    // The two constructors differ in layout: the one that takes a number first puts the indicator
    // in front, the other puts the arrow at the right.
    DisclosureWidget leading(0, QStringLiteral("Options"), nullptr);
    EXPECT_EQ(leading.indicatorButton()->maximumWidth(), 6);
    EXPECT_EQ(leading.layoutStyle(), DisclosureWidget::IndicatorFirst);
    DisclosureWidget trailing(QStringLiteral("Options"), nullptr);
    EXPECT_EQ(trailing.layoutStyle(), DisclosureWidget::ArrowAtRight);
    EXPECT_TRUE(trailing.isConcealed());
    EXPECT_GE(trailing.minimumHeight(), 22);
    DisclosurePanel panel(QStringLiteral("Fin&d options:"), nullptr);
    EXPECT_TRUE(panel.contents()->isHidden());

    QWidget parent;
    // The scaled size drops its fraction and is not rounded: 9 * 1.1 = 9.9 gives 9, and 9 * 1.4 =
    // 12.6 gives 12.
    const struct {
        int points;
        double scale;
        int expected;
    } scales[] = {{9, 1.1, 9}, {10, 1.1, 11}, {10, 1.0, 10}, {10, 1.3, 13}, {9, 1.4, 12}};
    for (const auto &c : scales) {
        SCOPED_TRACE(testing::Message() << c.points << " x " << c.scale);
        // The label takes its size from the parent's font when it is built, so the font has to be
        // set on the parent first.
        QFont font = parent.font();
        font.setPointSize(c.points);
        parent.setFont(font);
        TitleLabel label(QStringLiteral("Title"), &parent, c.scale);
        EXPECT_EQ(label.font().pointSize(), c.expected);
    }

    AtriumDialog dialog;
    // The dialog keeps the panel it hands out, so asking twice does not add a second extension.
    DisclosurePanel *extension = dialog.extensionPanel();
    EXPECT_EQ(dialog.extensionPanel(), extension);
    QSignalSpy revealed(extension->disclosureWidget(), &DisclosureWidget::revealed);
    dialog.resize(300, 200);
    extension->reveal();
    EXPECT_EQ(revealed.count(), 1);

    PropertyEditor editor(nullptr);
    editor.setTitle(QStringLiteral("Set Speed"));
    EXPECT_GE(editor.titleLabel()->minimumWidth(), 450);
}

// A link button that records drag starts instead of running the drag machinery.
class RecordingLinkButton : public LinkButton
{
public:
    using LinkButton::LinkButton;
    int drags = 0;

protected:
    void startDrag() override { ++drags; }
};

TEST(LinkButtonDragTest, OnlyAMoveBeyondTheDragDistanceStartsADrag)
{
    const Bookmark bookmark(QStringLiteral("/tmp/project/main.c"), 12, -1, QString(), 0);
    RecordingLinkButton button(nullptr, QStringLiteral("main.c"), bookmark);
    EXPECT_EQ(button.toolTip(), QStringLiteral("/tmp/project/main.c"));
    EXPECT_EQ(button.bookmark().line(), 12);
    EXPECT_FALSE(button.icon().isNull());
    button.resize(120, 24);
    button.show();
    const int distance = QApplication::startDragDistance();
    QSignalSpy clicked(&button, &QToolButton::clicked);
    // The press sets the point from which the drag distance is measured.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // One pixel short of the drag distance. The event is built by hand so that it reports the left
    // button as held. Its global position stays at the press point, so the local position alone
    // carries the distance.
    QMouseEvent shortMove(QEvent::MouseMove, QPointF(10 + distance - 1, 10), button.mapToGlobal(QPointF(10, 10)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &shortMove);
    EXPECT_EQ(button.drags, 0);
    // A press with a short move is still a click. The release also ends this gesture before the
    // next press begins a new one.
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Reaching the distance exactly is enough to start the drag.
    QMouseEvent farMove(QEvent::MouseMove, QPointF(10 + distance, 10), button.mapToGlobal(QPointF(10, 10)),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &farMove);
    EXPECT_EQ(button.drags, 1);
}

TEST(BookmarkDragTest, BookmarkTypeFirstThenTheUriList)
{
    Bookmark bookmark(QStringLiteral("/tmp/a b/c.h"), 7, 3, QStringLiteral("c.h"), 2);
    auto drag = std::make_unique<BookmarkDragObject>(nullptr, nullptr, bookmark);
    // The bookmark type comes before the plain address list, and a null ends the formats, so a
    // loop over format needs no count.
    EXPECT_STREQ(drag->format(0), "x-ostrand/ostrand-bookmark-item");
    EXPECT_STREQ(drag->format(1), "text/uri-list");
    EXPECT_EQ(drag->format(2), nullptr);
    EXPECT_TRUE(drag->provides("x-ostrand/ostrand-bookmark-item"));
    EXPECT_TRUE(drag->provides("text/uri-list"));
    EXPECT_FALSE(drag->provides("text/plain"));
    EXPECT_EQ(drag->urls(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b/c.h"))});
    QDataStream in(drag->encodedData("x-ostrand/ostrand-bookmark-item"));
    // The version must be set before the first read: the encoding of QDateTime depends on it, and
    // a mismatch would misplace the fields that follow the dates.
    in.setVersion(QDataStream::Qt_4_8);
    // The encoded fields carry no names, so they have to be read in exactly the order in which
    // they were written.
    QString path, name, category;
    qint32 hits = -1, rating = -1, pinned = -1;
    QDateTime visited, closed;
    in >> path >> name >> hits >> visited >> closed >> rating >> category >> pinned;
    EXPECT_EQ(path, QStringLiteral("/tmp/a b/c.h"));
    EXPECT_EQ(name, QStringLiteral("c.h"));
    EXPECT_EQ(category, QStringLiteral("Uncategorized"));
    EXPECT_EQ(pinned, 0);
    EXPECT_TRUE(drag->encodedData("text/plain").isEmpty());
    EXPECT_EQ(drag->dragPixmap().size(), QSize(16, 16));
}

TEST(TextDiffMarkingTest, DifferingStretchesAreWrappedInColourEscapes)
{
    const QString red = SimpleTextDiffWidget::redEscape(), black = SimpleTextDiffWidget::blackEscape();
    // Characters are compared by position, and a differing run opens with red and closes with
    // black on both sides. When one line is shorter, its side still gets the two escapes with
    // nothing between them: ab against abcd gives ab, red, black on the left and ab, red, cd,
    // black on the right.
    const struct {
        const char *left;
        const char *right;
        QString leftOut;
        QString rightOut;
        bool differs;
    } cases[] = {
        {"abc", "abc", "abc", "abc", false},
        {"abc", "axc", "a" + red + "b" + black + "c", "a" + red + "x" + black + "c", true},
        {"ab", "abcd", "ab" + red + black, "ab" + red + "cd" + black, true},
        {"abcd", "ab", "ab" + red + "cd" + black, "ab" + red + black, true},
        {"", "", "", "", false},
        {"xaybz", "qarbs", red + "x" + black + "a" + red + "y" + black + "b" + red + "z" + black,
         red + "q" + black + "a" + red + "r" + black + "b" + red + "s" + black, true},
        {"", "new", red + black, red + "new" + black, true},
    };
    SimpleTextDiffWidget widget(QStringLiteral("Image"), QStringLiteral("Target"));
    std::vector<int> expectedLines;
    int line = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " / " << c.right);
        QString left, right;
        widget.appendDiffLine(QString::fromLatin1(c.left), QString::fromLatin1(c.right), left, right);
        EXPECT_EQ(left, c.leftOut);
        EXPECT_EQ(right, c.rightOut);
        // Lines are counted from 0 across the calls, and equal lines use up a number too, so the
        // recorded numbers have gaps.
        if (c.differs)
            expectedLines.push_back(line);
        ++line;
        EXPECT_EQ(widget.lineCount(), line);
    }
    EXPECT_EQ(widget.differentLines(), expectedLines);
    // Only the ASCII forms are compared: lines that differ only outside ASCII are equal.
    QString left, right;
    widget.appendDiffLine(QStringLiteral("caf\u00e9"), QStringLiteral("caf\u00e8"), left, right);
    EXPECT_EQ(left, QStringLiteral("caf\u00e9"));
    EXPECT_EQ(right, QStringLiteral("caf\u00e8"));
    EXPECT_EQ(widget.differentLines(), expectedLines);
}

TEST(TextDiffMarkingTest, DifferenceQueriesFollowTheCurrentPosition)
{
    SimpleTextDiffWidget same(QStringLiteral("Image"), QStringLiteral("Target"));
    same.append({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(same.differentLineCount(), 0);
    EXPECT_FALSE(same.hasCurrentDifferentLine());
    EXPECT_FALSE(same.isPastFirstDifferentLine());

    SimpleTextDiffWidget widget(QStringLiteral("Image"), QStringLiteral("Target"));
    widget.append({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                  {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("C")});
    EXPECT_EQ(widget.differentLineCount(), 2);
    EXPECT_FALSE(widget.hasCurrentDifferentLine()) << "after append the position is at the end";
    EXPECT_TRUE(widget.isPastFirstDifferentLine());
    widget.locateNextDifferentLine();
    EXPECT_TRUE(widget.hasCurrentDifferentLine());
    EXPECT_FALSE(widget.isPastFirstDifferentLine());
    widget.locateNextDifferentLine();
    EXPECT_TRUE(widget.hasCurrentDifferentLine());
    EXPECT_TRUE(widget.isPastFirstDifferentLine());
}

// Texts of equal length whose changes stay on their lines: the lines the marking records are
// exactly those the line difference engine reports changed.
TEST(TextDiffMarkingTest, MarkedLinesAreTheLinesTheDiffEngineReportsChanged)
{
    const struct {
        const char *name;
        const char *a;
        const char *b;
    } cases[] = {
        {"one changed word", "0000 11\n0010 22\n0020 33\n", "0000 11\n0010 2F\n0020 33\n"},
        {"first and last", "a\nb\nc\nd\ne\n", "A\nb\nc\nd\nE\n"},
        {"a run of three", "l1\nl2\nl3\nl4\nl5\nl6\n", "l1\nX2\nX3\nX4\nl5\nl6\n"},
        {"nothing", "same\ntext\n", "same\ntext\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList a = TextDiff::lines(QString::fromLatin1(c.a));
        const QStringList b = TextDiff::lines(QString::fromLatin1(c.b));
        // Equal length is a precondition here: the widget pairs lines by index, while the engine
        // could otherwise report inserted or deleted lines that have no counterpart.
        ASSERT_EQ(a.size(), b.size());
        TextDiff engine;
        std::vector<int> changed;
        for (const TextDiffHunk &hunk : engine.compare(a, b)) {
            ASSERT_EQ(hunk.kind, TextDiffHunk::Change);
            for (int lineNumber = hunk.startA; lineNumber <= hunk.endA; ++lineNumber)
                changed.push_back(lineNumber - 1);
        }
        SimpleTextDiffWidget widget(QStringLiteral("A"), QStringLiteral("B"));
        widget.append(a, b);
        EXPECT_EQ(widget.differentLines(), changed);
        EXPECT_EQ(widget.lineCount(), int(a.size()));
        // Appending leaves no difference selected; one becomes current when the caller starts
        // stepping.
        EXPECT_EQ(widget.currentDifference(), -1);
    }
}

TEST(TextDiffMarkingTest, ShorterSidePairsWithEmptyLinesAndSteppingCycles)
{
    SimpleTextDiffWidget widget(QStringLiteral("A"), QStringLiteral("B"));
    widget.append({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {QStringLiteral("a")});
    EXPECT_EQ(widget.differentLines(), (std::vector<int>{1, 2}));
    widget.locateNextDifferentLine();
    EXPECT_EQ(widget.currentDifference(), 0);
    widget.locateNextDifferentLine();
    EXPECT_EQ(widget.currentDifference(), 1);
    // After the last difference comes -1, meaning no current one, before the round starts again.
    // Stepping back from -1 goes to the last difference, index 1.
    widget.locateNextDifferentLine();
    EXPECT_EQ(widget.currentDifference(), -1);
    widget.locatePreviousDifferentLine();
    EXPECT_EQ(widget.currentDifference(), 1);
    SimpleTextDiffWidget same(QStringLiteral("A"), QStringLiteral("B"));
    same.append({QStringLiteral("x")}, {QStringLiteral("x")});
    // With no differences there is nothing to step to, and the index stays at -1.
    same.locateNextDifferentLine();
    EXPECT_EQ(same.currentDifference(), -1);
}

TEST(CalcpadDisplayTest, CellsInEachModeAndWidth)
{
    CalcpadDisplay display;
    EXPECT_EQ(display.height(), 100);
    // A negative cell keeps its minus sign in hex, so -1 is not shown as ffffffff. Mode 1 reads
    // the bits as IEEE floating point: at width 32, 0x3FC00000 has exponent 127 and a fraction of
    // one half, giving 1.5; at width 64 the cell is a double, shown with twelve digits.
    const struct {
        int mode;
        int width;
        qint64 cell;
        const char *text;
        const char *badge;
    } cases[] = {
        {16, 32, 255, "ff", "HEX"},
        {16, 32, -1, "-1", "HEX"},
        {2, 32, 5, "101", "BIN"},
        {10, 32, -42, "-42", "DEC"},
        {1, 32, 0x3FC00000, "1.5", "FLT"},
        {1, 64, 0x400921FB54442D18, "3.14159265359", "FLT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Mode and width are set before the text is asked for, since the same bits read
        // differently under another pair.
        display.setMode(c.mode);
        display.setWordWidth(c.width);
        EXPECT_EQ(display.cellText(c.cell), QString::fromLatin1(c.text));
        EXPECT_EQ(display.modeText(), QString::fromLatin1(c.badge));
    }
    display.setMode(16);
    display.setStack({1, 2, 3, 4, 5, 6, 7});
    display.resize(200, 100);
    // Grabbing makes the widget paint its seven cells, a path that cellText alone does not run
    // through.
    EXPECT_FALSE(display.grab().isNull());
}

TEST(CalcpadDisplayTest, LinesFitTheHeightAndTheTopOfTheStackIsAtTheBottom)
{
    // 100 pixels of 18-pixel lines: five lines, the spare 10 pixels split above and below.
    const QList<QRect> rects = CalcpadDisplay::cellRects(QSize(200, 100), 18, 7);
    ASSERT_EQ(rects.size(), 5);
    // The first rectangle is the bottom line: five lines take 90 pixels, so it ends at 100 - 5 - 1
    // = 94 and starts at 77. The tops then go up by 18: 77, 59, 41, 23, 5. The right edge at 189
    // leaves 10 of the 200 pixels free.
    EXPECT_EQ(rects.first(), QRect(QPoint(0, 77), QPoint(189, 94)));
    for (int i = 1; i < rects.size(); ++i)
        EXPECT_EQ(rects.at(i).top(), rects.at(i - 1).top() - 18);
    EXPECT_EQ(rects.last().top(), 5);
    // Fewer cells than lines give one rectangle per cell. A line height of 0 gives none instead of
    // dividing by zero, and neither does a widget too low for a single line.
    EXPECT_EQ(CalcpadDisplay::cellRects(QSize(200, 100), 18, 2).size(), 2);
    EXPECT_TRUE(CalcpadDisplay::cellRects(QSize(200, 100), 0, 7).isEmpty());
    EXPECT_TRUE(CalcpadDisplay::cellRects(QSize(200, 10), 18, 7).isEmpty());
}

TEST(CheckSliderTest, StateSetterAndPictures)
{
    CheckSlider slider(QStringLiteral("Show Line Numbers"), nullptr);
    EXPECT_EQ(slider.state(), 0);
    slider.setState(2);
    EXPECT_EQ(slider.state(), 2);
    slider.resize(slider.sizeHint());
    const QImage amber = slider.grab().toImage();
    // 7 has no look of its own: it must be drawn just like 0 and differ from 2. The size is not
    // changed between the grabs, so the images can be compared whole.
    slider.setState(7);
    const QImage off = slider.grab().toImage();
    slider.setState(0);
    EXPECT_EQ(slider.grab().toImage(), off);
    EXPECT_NE(amber, off);
}

} // namespace

namespace {

// An adorned row that opens a choice list and records the values the pop-up hands it.
class ChoiceRow : public AdornedListViewItem
{
public:
    using AdornedListViewItem::AdornedListViewItem;
    using AdornedListViewItem::setValue;
    void adorn() override { createDropDownButton(); }
    // Counts the calls instead of storing a value. An override hides the base class's other
    // functions of the same name, which the using declaration above keeps visible.
    void setValue() override { ++values; }
    int values = 0;
};

// Gives its tests a shown view with one selected row that can open a choice list. The tests act on
// the list with events and then ask the row whether the list is still there.
class AdornedPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.addColumn(QStringLiteral("Name"), 100);
        view.addColumn(QStringLiteral("Value"), 150);
        view.resize(300, 200);
        view.show();
        // A fatal failure here keeps the test body from running, so the tests can rely on an
        // exposed view.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        row = new ChoiceRow(&view, nullptr);
        row->setText(0, QStringLiteral("Speed"));
        view.setSelected(row, true);
        view.visibleRows();
    }
    // Opens the list with three entries and returns it. The pointer holds until the list is
    // closed, after which choiceList gives null.
    AtriumListBox *open()
    {
        row->showChoiceList({QStringLiteral("Slow"), QStringLiteral("Medium"), QStringLiteral("Fast")}, 0);
        return row->choiceList();
    }
    // Builds the event by hand so that its position may lie outside the widget, as happens when a
    // pop-up that holds the mouse is sent a press made elsewhere. mapToGlobal keeps the global
    // position in step with the local one.
    static void send(QWidget *to, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
                     Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }

    PropertyListView view;
    ChoiceRow *row = nullptr;
};

TEST_F(AdornedPopupTest, EscapeAndAPressOutsideClose)
{
    AtriumListBox *list = open();
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(row->choiceList(), nullptr);
    // The list is opened and fetched anew, because Escape closed the first one and its pointer
    // must not be used again.
    list = open();
    send(list, QEvent::MouseButtonPress, QPoint(-20, -20), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(row->choiceList(), nullptr);
    EXPECT_FALSE(row->swallowNextPress());
    // Closing with nothing open is allowed and changes nothing.
    row->closeEditor();
    EXPECT_EQ(row->choiceList(), nullptr);
}

TEST_F(AdornedPopupTest, ReleaseOverAnEntryChoosesIt)
{
    AtriumListBox *list = open();
    ASSERT_NE(list, nullptr);
    // The rectangle is in viewport coordinates, which is why the release goes to the viewport. It
    // has to be valid, since the centre of an empty one would not lie on an entry.
    const QRect second = list->itemRect(list->item(1));
    ASSERT_TRUE(second.isValid());
    // A release over an entry is enough to choose it, with no press before it, so the user can
    // press the button, drag to an entry and let go.
    send(list->viewport(), QEvent::MouseButtonRelease, second.center(), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(row->values, 1);
}

TEST_F(AdornedPopupTest, AReleaseOutsideClosesOnlyOnceTheMouseHasBeenInside)
{
    AtriumListBox *list = open();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(row->hoverArmed());
    // The mouse has not been over the list yet, so this release may belong to the press that
    // opened it and must not close it again. The move to (5, 5) then arms the hover flag, and the
    // same release outside closes the list.
    send(list->viewport(), QEvent::MouseButtonRelease, QPoint(-30, -30), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(row->choiceList(), list);
    send(list->viewport(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(row->hoverArmed());
    send(list->viewport(), QEvent::MouseButtonRelease, QPoint(-30, -30), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(row->choiceList(), nullptr);
}

} // namespace
