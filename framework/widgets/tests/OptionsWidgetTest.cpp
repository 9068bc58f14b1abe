/*
 * Checks option-page widgets, property acceptors and appearance helpers by comparing what a widget
 * shows with what its value stores. Bound widgets work on settings from a fixture's scope, and
 * changes are made from either side to see which way they travel. Acceptors work on free-standing
 * values and hold an edit back until accept() is called. Layout checks read positions and counts
 * straight from the page's grid and main layout. The last tests check how a theme name and an
 * interface font are resolved.
 */
#include "WidgetTestSupport.h"

#include "properties/SimplePropertyValue.h"
#include "widgets/EnvironmentPropertyCheckSlider.h"
#include "widgets/OptionsWidget.h"
#include "widgets/PropertyAcceptors.h"
#include "widgets/PropertyCheckBox.h"
#include "widgets/qt3/Q3ListView.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Writable values of the classes, made from (class, text) pairs.
class SimplePropertyValueHolder
{
public:
    // The classes are taken by pointer and not deleted here. Tests declare them before the holder,
    // so the values are destroyed before the classes they were made from.
    SimplePropertyValueHolder(std::initializer_list<std::pair<PropertyClass *, const char *>> pairs)
    {
        for (const auto &pair : pairs) {
            m_values.push_back(std::make_unique<SimplePropertyValue>(pair.first, QString::fromLatin1(pair.second)));
            m_values.back()->setReadOnly(false);
        }
    }
    // Ownership stays with the holder, so the pointer is good only while the holder lives. An
    // index past the last pair throws std::out_of_range.
    SimplePropertyValue *at(size_t index) const { return m_values.at(index).get(); }

private:
    std::vector<std::unique_ptr<SimplePropertyValue>> m_values;
};

class BoundWidgetsTest : public ::testing::Test
{
protected:
    SettingsScope scope;
};

TEST_F(BoundWidgetsTest, CheckBoxStoresClicksAndFollowsOtherChangesWithoutWritingBack)
{
    EnvironmentPropertyValue *setting = scope.boolean(QStringLiteral("Find/Match Case"), false);
    PropertyCheckBox box(setting, QStringLiteral("Match &case"));
    EXPECT_FALSE(box.isChecked());
    box.setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(setting->boolValue()) << "every state but unchecked stores true";
    box.setCheckState(Qt::Unchecked);
    EXPECT_FALSE(setting->boolValue());

    // The spy is attached after the earlier writes, so its count covers just the setValue(true)
    // below.
    QSignalSpy writes(setting, &EnvironmentPropertyValue::changed);
    setting->setValue(true);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(writes.count(), 1) << "showing the change wrote nothing";
}

TEST_F(BoundWidgetsTest, SliderFlipsTheSettingAndNamesItsStateInTheTip)
{
    auto *setting = scope.define(QStringLiteral("Building/Build Threads"), PropertyClass::Boolean, QStringLiteral("Yes"));
    EnvironmentPropertyCheckSlider slider(setting);
    EXPECT_EQ(slider.text(), QStringLiteral("Building/Build Threads"));
    EXPECT_TRUE(slider.isChecked());
    // The tip is the slider's text plus a state word: "Building/Build Threads Enabled" becomes
    // "Building/Build Threads Disabled" after the click.
    EXPECT_EQ(slider.toolTip(), slider.text() + QStringLiteral(" Enabled"));
    slider.click();
    EXPECT_FALSE(setting->boolValue());
    EXPECT_EQ(slider.toolTip(), slider.text() + QStringLiteral(" Disabled"));
    // The click left the slider unchecked, and a change from elsewhere does not move it, unlike
    // PropertyCheckBox, which follows its setting.
    setting->setValue(true);
    EXPECT_FALSE(slider.isChecked()) << "the slider reads the setting only when clicked";
}

TEST(OptionsWidgetTest, ColumnsBreakIntoRowsEndingInASpacer)
{
    OptionsWidget page(nullptr);
    page.beginColumns(2, true);
    QGridLayout *grid = page.gridLayout();
    ASSERT_NE(grid, nullptr);
    QLabel *a = new QLabel(QStringLiteral("a")), *b = new QLabel(QStringLiteral("b")), *c = new QLabel(QStringLiteral("c"));
    page.addWidget(a);
    page.addWidget(b);
    page.addWidget(c);
    // Row and column start at values no cell has, so a lookup that fills nothing in would fail the
    // checks below.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(c), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, 1) << "the third widget starts a new row";
    EXPECT_EQ(column, 1);
    // Widgets start at column 1, so with two to a row they take columns 1 and 2 and the spacer of
    // row 0 is looked up at column 3.
    QLayoutItem *end = grid->itemAtPosition(0, 3);
    ASSERT_NE(end, nullptr);
    ASSERT_NE(end->spacerItem(), nullptr);
    EXPECT_TRUE(end->spacerItem()->expandingDirections() & Qt::Horizontal);
    page.endGrid();
    EXPECT_EQ(page.gridLayout(), nullptr);
    // Nothing is asserted after this: getting past the call with a null widget and no open grid is
    // the check.
    page.addWidget(nullptr);
}

TEST(OptionsWidgetTest, PropertyRowsFollowTheTypeAndIntegersOfOtherKindsAddNothing)
{
    PropertyClass number(QStringLiteral("n"), PropertyClass::Integer, QStringLiteral("P"), QStringLiteral("G"),
                         QStringLiteral("Number"), QString(), QString(), 0);
    PropertyClass hex(QStringLiteral("h"), PropertyClass::IntegerHex, QStringLiteral("P"), QStringLiteral("G"),
                      QStringLiteral("Hex"), QString(), QString(), 0);
    PropertyClass threads(QStringLiteral("t"), PropertyClass::IntegerRange, 1, 16, QStringLiteral("P"),
                          QStringLiteral("G"), QStringLiteral("Build Threads"), QString(), 2, 0);
    threads.setSuffix(QStringLiteral("threads"));
    SimplePropertyValueHolder values{{&number, "3"}, {&hex, "0x1"}, {&threads, "4"}};
    OptionsWidget page(nullptr);
    // Counted before any row is added, so items the page starts with do not matter.
    const int before = page.mainLayout()->count();
    page.addPropertyRow(values.at(0));
    page.addPropertyRow(values.at(1));
    EXPECT_EQ(page.mainLayout()->count(), before);
    page.addPropertyRow(values.at(2));
    auto *spin = page.findChild<IntegerSpinBoxPropertyAcceptor *>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->maximum(), 16);
    // The suffix was set as "threads"; the space between number and unit is added on the way to
    // the spin box.
    EXPECT_EQ(spin->suffix(), QStringLiteral(" threads"));
    // The label keeps the first capital, lowers the later words and ends in a colon and four
    // spaces.
    EXPECT_EQ(optionsRowLabel(QStringLiteral("Show Line Numbers")), QStringLiteral("Show line numbers:    "));
}

TEST(PropertyAcceptorTest, AcceptorsWriteOnlyWhenAccepted)
{
    PropertyClass list(QStringLiteral("l"), PropertyClass::StringList, QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("List"), QString(), QString(), 0);
    PropertyClass mode(QStringLiteral("m"), PropertyClass::Enumeration, {QStringLiteral("Fast"), QStringLiteral("Small")},
                       QStringLiteral("P"), QStringLiteral("G"), QStringLiteral("Mode"), QString(), QStringLiteral("Fast"), 0);
    PropertyClass flag(QStringLiteral("b"), QStringLiteral("P"), QStringLiteral("G"), QStringLiteral("Flag"), QString(),
                       false, 0);
    PropertyClass path(QStringLiteral("p"), PropertyClass::DirPath, QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("Path"), QString(), QString(), 0);
    // Each starting text has a purpose: a list with an empty entry, a text outside its
    // enumeration, a No to be flipped and a path to be replaced.
    SimplePropertyValueHolder values{{&list, "a;;b"}, {&mode, "Turbo"}, {&flag, "No"}, {&path, "/old"}};
    QWidget host;
    StringListEditPropertyAcceptor listEdit(&host, values.at(0));
    // The empty entry is dropped on loading, so accepting without an edit still rewrites the
    // value, from "a;;b" to "a;b".
    EXPECT_EQ(listEdit.toPlainText(), QStringLiteral("a\nb"));
    listEdit.accept();
    EXPECT_EQ(values.at(0)->value(), QStringLiteral("a;b"));

    // The combo falls back to Fast on screen without touching the value, which is why the radio
    // group made next still meets Turbo.
    StringComboBoxPropertyAcceptor combo(&host, values.at(1));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Fast")) << "an unknown text shows the first entry";
    StringRadioButtonGroupPropertyAcceptor radios(&host, values.at(1), 1);
    radios.accept();
    EXPECT_EQ(values.at(1)->value(), QStringLiteral("Turbo")) << "no button selected writes nothing";
    // Index 1 is the second entry, Small.
    radios.findChildren<QRadioButton *>().at(1)->setChecked(true);
    radios.accept();
    EXPECT_EQ(values.at(1)->value(), QStringLiteral("Small"));

    Q3ListView view;
    view.addColumn(QStringLiteral("x"));
    // Declared after the view, so it is destroyed before the view it was added to.
    BooleanCheckListItemPropertyAcceptor item(&view, QStringLiteral("Flag"), values.at(2));
    item.setChecked(true);
    EXPECT_EQ(values.at(2)->value(), QStringLiteral("No"));
    item.accept();
    EXPECT_EQ(values.at(2)->value(), QStringLiteral("Yes"));

    // With a null value accept() has nowhere to write, and the field just keeps its text.
    IntegerLineEditPropertyAcceptor bare(&host, nullptr);
    bare.setText(QStringLiteral("12"));
    bare.accept();
    EXPECT_TRUE(bare.text() == QStringLiteral("12"));

    PathEditPropertyAcceptor pathEdit(true, 0, QString(), QStringLiteral("Choose"), &host, values.at(3));
    EXPECT_EQ(pathEdit.openButton(), nullptr);
    pathEdit.setEnabled(false);
    EXPECT_FALSE(pathEdit.browseButton()->isEnabled());
    pathEdit.setEnabled(true);
    QString answer;
    // The chooser captures answer by reference, so assigning answer later changes what the next
    // browse() gets. An empty answer counts as a cancelled choice.
    pathEdit.setChooser([&answer](QWidget *, const QString &, const QString &) { return answer; });
    pathEdit.browse();
    EXPECT_EQ(pathEdit.text(), QStringLiteral("/old")) << "a cancelled browse changes nothing";
    answer = QStringLiteral("/new");
    pathEdit.browse();
    // A chosen path reaches the edit only; the value keeps "/old" until accept().
    EXPECT_EQ(values.at(3)->value(), QStringLiteral("/old"));
    pathEdit.accept();
    EXPECT_EQ(values.at(3)->value(), QStringLiteral("/new"));
}

} // namespace

#include "widgets/AppearanceHelpers.h"

#include <QFontDatabase>

namespace {

TEST_F(BoundWidgetsTest, ThemeNameResolvesTheSystemDefaultToLight)
{
    // Null settings give an empty name, not the Light fallback.
    EXPECT_EQ(currentThemeName(nullptr), QString());
    auto *theme = scope.define(QStringLiteral("Environment/Atrium Theme"), PropertyClass::String, QStringLiteral("Dark"));
    EXPECT_EQ(currentThemeName(&scope.settings), QStringLiteral("Dark"));
    theme->setValue(QStringLiteral("Operating System Default"));
    EXPECT_EQ(currentThemeName(&scope.settings), QStringLiteral("Light"));
}

TEST(AppearanceTest, InterfaceFontIsTheFirstInstalledChoice)
{
    const QFont font = defaultInterfaceFont(13);
    const QStringList installed = QFontDatabase::families();
    // Tried in this order. The requested 13 applies to the first family; the others have their own
    // sizes, so with Sans installed but neither Segoe UI nor Application the font is 9 point.
    const struct
    {
        const char *family;
        int size;
    } choices[] = {{"Segoe UI", 13}, {"Application", 10}, {"Sans", 9}, {"Sans Serif", 9}};
    for (const auto &choice : choices) {
        if (installed.contains(QString::fromLatin1(choice.family))) {
            EXPECT_EQ(font.family(), QString::fromLatin1(choice.family));
            EXPECT_EQ(font.pointSize(), choice.size);
            // Stops at the first hit, since later families may be installed too and would expect
            // another font.
            return;
        }
    }
    EXPECT_EQ(font, QFont());
}

} // namespace
