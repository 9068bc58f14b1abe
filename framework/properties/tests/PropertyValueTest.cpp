/*
 * Checks how a property value turns its stored text into booleans, numbers, lists, fonts, colours
 * and display text, and how typed setters turn such data back into text. The class bound to a
 * value steers each conversion through its type, allowed values and default, so most tests build a
 * few classes and run a table of texts against them. Typed setters end in the virtual text setter,
 * which a local subclass stores and counts. Misuse is observed as captured warning lines. The last
 * test needs a GUI application and creates one when the process has none.
 */
#include "properties/PropertyValue.h"

#include "PropertyTestSupport.h"
#include "properties/EnvironmentAction.h"
#include "properties/PropertyClass.h"
#include "properties/SimplePropertyValue.h"

#include <QAction>
#include <QActionGroup>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The fixed name "prop" matters to the tests: it is the name expected in the second warning line
// for a Boolean set to 2.
std::unique_ptr<PropertyClass> makeClass(int type, const QString &defaultValue = QString())
{
    return std::make_unique<PropertyClass>(QStringLiteral("prop"), type, QStringLiteral("Debug"),
                                           QString(), QStringLiteral("Title"),
                                           QStringLiteral("Long text"), defaultValue, 0);
}

// Choices are addressed by position in items, counted from 0. The name "choice" turns up in the
// expected enumeration warnings.
std::unique_ptr<PropertyClass> makeList(int type, const QStringList &items,
                                        const QString &defaultValue = QString())
{
    return std::make_unique<PropertyClass>(QStringLiteral("choice"), type, items, QString(), QString(),
                                           QString(), QString(), defaultValue, 0);
}

// The minimum is fixed at 0. For hex classes the maximum also sets how many digits a number is
// padded to.
std::unique_ptr<PropertyClass> makeRange(int type, qint32 maximum, qint32 defaultValue = 0)
{
    return std::make_unique<PropertyClass>(QStringLiteral("number"), type, 0, maximum, QString(),
                                           QString(), QString(), QString(), defaultValue, 0);
}

// A value as the settings and project kinds are: it takes its flags from the base.
class PlainValue : public PropertyValue
{
public:
    using PropertyValue::PropertyValue;
    using PropertyValue::setValue;
    // Null is enough here, as no test clones this kind; cloning is tested on SimplePropertyValue.
    PropertyValue *clone() override { return nullptr; }
    void setValue(const QString &text) override
    {
        m_text = text;
        ++writes;
    }
    QString value() const override { return m_text; }

    // Counts writes of text, including those that arrive through the typed setters or a class
    // default, so a test can prove that a call wrote once or not at all.
    int writes = 0;

private:
    QString m_text;
};

// First of two lines for a number outside the choices; the second, which names the class and the
// number, is added in each case that expects it.
const char enumerationWarning[] =
    "warning: PropertyValue::setValue(int): Setting an enumeration to a value which isn't in its enumerates\n";
const char nonIntegerWarning[] = "warning: PropertyValue::setValue(int): Setting a non-integer property\n";
const char nonBooleanWarning[] = "warning: PropertyValue::setValue(int): Setting a non-Boolean property\n";

} // namespace

TEST(PropertyValue, FlagsComeFromTheKindAndTheClass)
{
    auto readOnlyClass = makeClass(PropertyClass::String);
    readOnlyClass->setReadOnly(true);
    auto editableClass = makeClass(PropertyClass::String);

    // The read-only flag is copied from the class in the constructor, which is why the later
    // change to the class does not reach this value.
    PlainValue fromReadOnly(readOnlyClass.get());
    PlainValue fromEditable(editableClass.get());
    EXPECT_TRUE(fromReadOnly.isReadOnly());
    EXPECT_FALSE(fromEditable.isReadOnly());
    EXPECT_TRUE(fromEditable.isBound());
    EXPECT_FALSE(fromEditable.deleteWithList());
    EXPECT_TRUE(fromEditable.isInherited());
    EXPECT_EQ(fromEditable.description(), "Long text");
    EXPECT_EQ(fromEditable.propertyClass(), editableClass.get());

    // A value keeps the flag it was made with when the class changes later.
    readOnlyClass->setReadOnly(false);
    EXPECT_TRUE(fromReadOnly.isReadOnly());

    // With no class to ask, the value falls back to read-only and gives an empty description
    // instead of failing.
    PlainValue unbound;
    EXPECT_TRUE(unbound.isReadOnly());
    EXPECT_FALSE(unbound.isBound());
    EXPECT_EQ(unbound.propertyClass(), nullptr);
    EXPECT_TRUE(unbound.description().isEmpty());

    // Free-standing values are read-only and belong to their list, whatever the class says.
    SimplePropertyValue simple(editableClass.get());
    EXPECT_TRUE(simple.isReadOnly());
    EXPECT_TRUE(simple.deleteWithList());
    EXPECT_TRUE(simple.value().isEmpty());
}

TEST(PropertyValue, SetPropertyClassBindsAndTakesTheDefault)
{
    auto pc = makeClass(PropertyClass::String, QStringLiteral("start"));
    pc->setReadOnly(true);
    PlainValue value;
    // Binding to null must leave the value unbound and must not write a default, hence the zero
    // count.
    value.setPropertyClass(nullptr);
    EXPECT_FALSE(value.isBound());
    EXPECT_EQ(value.writes, 0);

    value.setPropertyClass(pc.get());
    EXPECT_TRUE(value.isBound());
    EXPECT_TRUE(value.isReadOnly());
    EXPECT_EQ(value.propertyClass(), pc.get());
    // Binding writes the class default through the virtual setter, once; an empty result here
    // would mean the default was skipped.
    EXPECT_EQ(value.value(), "start");
    EXPECT_EQ(value.writes, 1);
}

TEST(PropertyValue, BoolValueUsesTheAllowedValuesThenTheUsualWords)
{
    auto boolean = makeClass(PropertyClass::Boolean, QStringLiteral("Yes"));
    auto string = makeClass(PropertyClass::String);
    auto offOnAuto = makeList(PropertyClass::Enumeration, textList({"Off", "On", "Auto"}));
    auto yesFirst = makeList(PropertyClass::Enumeration, textList({"Yes", "No"}));
    auto ownBoolean = makeList(PropertyClass::Boolean, textList({"Off", "On"}));
    struct Case { PropertyClass *pc; const char *text; bool expected; };
    // An empty text is replaced by the class default first. A text found among the allowed values
    // is true just at position 1, so "Yes" is false for the list Yes, No. A text that is not in
    // the list is compared with the usual words without regard to case: "Yes" is true for the list
    // Off, On, and "yes" is true for a plain Boolean.
    const Case cases[] = {
        {boolean.get(), "", true},
        {boolean.get(), "No", false},
        {boolean.get(), "Yes", true},
        {boolean.get(), "yes", true},
        {boolean.get(), "maybe", false},
        {string.get(), "YES", true},
        {string.get(), "True", true},
        {string.get(), "1", true},
        {string.get(), "2", false},
        {string.get(), "", false},
        {offOnAuto.get(), "On", true},
        {offOnAuto.get(), "Off", false},
        {offOnAuto.get(), "Auto", false},
        {yesFirst.get(), "Yes", false},
        {ownBoolean.get(), "On", true},
        {ownBoolean.get(), "Yes", true},
        {ownBoolean.get(), "Off", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.pc->type());
        SimplePropertyValue value(c.pc, QString::fromUtf8(c.text));
        EXPECT_EQ(value.boolValue(), c.expected);
    }
    // Without a class there is no list and no default, so the usual words alone decide.
    PlainValue unbound;
    unbound.setValue(QStringLiteral("yes"));
    EXPECT_TRUE(unbound.boolValue());
}

TEST(PropertyValue, IntValueReadsNumbersWithTheirBaseAndChoicesByPosition)
{
    auto integer = makeClass(PropertyClass::Integer, QStringLiteral("12"));
    auto hex = makeRange(PropertyClass::IntegerHex, -1);
    auto enumeration = makeList(PropertyClass::Enumeration, textList({"Fast", "Small"}));
    auto boolean = makeClass(PropertyClass::Boolean);
    auto string = makeClass(PropertyClass::String);
    struct Case { PropertyClass *pc; const char *text; qint32 expected; };
    // The prefix picks the base: 0x1F is 31 and 010 is octal 8. The whole text must be a number,
    // so "12abc" gives 0 and not 12. Plain integers stop at the signed 32-bit limit, so 2147483648
    // gives 0, while hex accepts all 32 bits and 0xffffffff becomes -1. Enumerations give a
    // position, never a parsed number, so "7" is 0, the same result as for the first choice.
    const Case cases[] = {
        {integer.get(), "0x1F", 31},
        {integer.get(), "0X10", 16},
        {integer.get(), "010", 8},
        {integer.get(), "abc", 0},
        {integer.get(), "12abc", 0},
        {integer.get(), "-7", -7},
        {integer.get(), "", 12},
        {integer.get(), "2147483648", 0},
        {hex.get(), "0xffffffff", -1},
        {hex.get(), "0x80000000", qint32(0x80000000u)},
        {hex.get(), "0x100000000", 0},
        {string.get(), "42", 42},
        {enumeration.get(), "Small", 1},
        {enumeration.get(), "Fast", 0},
        {enumeration.get(), "small", 0},
        {enumeration.get(), "7", 0},
        {boolean.get(), "Yes", 1},
        {boolean.get(), "yes", 0},
        {boolean.get(), "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SimplePropertyValue value(c.pc, QString::fromUtf8(c.text));
        // Matching a choice is exact here, unlike in boolValue(): "yes" on a Boolean class reads
        // as 0 although it counts as true there.
        EXPECT_EQ(value.intValue(), c.expected);
    }
}

TEST(PropertyValue, SetValueIntWritesEachTypesNotationAndWarnsOnMisuse)
{
    auto hex16 = makeRange(PropertyClass::IntegerHex, 65535);
    auto hex8 = makeRange(PropertyClass::IntegerHex, 255);
    auto integer = makeClass(PropertyClass::Integer);
    auto range = makeRange(PropertyClass::IntegerRange, 100);
    auto enumeration = makeList(PropertyClass::Enumeration, textList({"a", "b", "c"}));
    auto boolean = makeClass(PropertyClass::Boolean);
    auto string = makeClass(PropertyClass::String);
    struct Case { PropertyClass *pc; int number; const char *stored; std::string trace; };
    // A hex maximum of 65535 needs four digits, so 300 is padded to 0x012c; 255 needs two, but
    // 74565 keeps its five digits and is not cut. Ranges are not enforced: -3 is stored under a
    // minimum of 0. A number with no matching choice empties the text, whereas a class that is not
    // numeric leaves the old text alone.
    const Case cases[] = {
        {hex16.get(), 300, "0x012c", ""},
        {hex8.get(), 74565, "0x12345", ""},
        {hex8.get(), -1, "0xffffffff", ""},
        {integer.get(), 42, "42", ""},
        {range.get(), -3, "-3", ""},
        {enumeration.get(), 1, "b", ""},
        {enumeration.get(), 5, "", std::string(enumerationWarning) + "warning: --- setting choice to 5\n"},
        {enumeration.get(), -1, "", std::string(enumerationWarning) + "warning: --- setting choice to -1\n"},
        {boolean.get(), 1, "Yes", ""},
        {boolean.get(), 0, "No", ""},
        {boolean.get(), 2, "", std::string(enumerationWarning) + "warning: --- setting prop to 2\n"},
        {string.get(), 5, "keep", nonIntegerWarning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        SCOPED_TRACE(c.pc->type());
        PlainValue value(c.pc);
        // A known text beforehand tells a refused write, which leaves "keep", from one that stores
        // an empty text.
        value.setValue(QStringLiteral("keep"));
        // Capture begins after the preparing write, so the trace holds just what the integer
        // setter reports under the warning bit 2.
        CapturedTrace trace(2u);
        value.setValue(c.number);
        EXPECT_EQ(trace.finish(), c.trace);
        EXPECT_EQ(value.value(), c.stored);
        // A number outside the choices must store an empty text, not a null one; comparing with ""
        // alone would not show the difference.
        EXPECT_FALSE(value.value().isNull());
    }

    // Without the warning bit the same misuse is silent.
    PlainValue quiet(enumeration.get());
    // The mask silences the message but not the effect: 9 is no valid position among three
    // choices, so the text still ends up empty.
    CapturedTrace trace(1u | 4u);
    quiet.setValue(9);
    EXPECT_EQ(trace.finish(), "");
    EXPECT_EQ(quiet.value(), "");
}

TEST(PropertyValue, SetValueBoolGoesThroughTheIntegerSetter)
{
    auto boolean = makeClass(PropertyClass::Boolean);
    auto ownBoolean = makeList(PropertyClass::Boolean, textList({"Off", "On"}));
    auto enumeration = makeList(PropertyClass::Enumeration, textList({"Off", "On", "Auto"}));
    auto integer = makeClass(PropertyClass::Integer);
    auto hex = makeRange(PropertyClass::IntegerHex, 15);
    auto string = makeClass(PropertyClass::String);
    struct Case { PropertyClass *pc; bool on; const char *stored; std::string trace; };
    // True is passed on as 1 and false as 0, so a class with its own list stores its own word,
    // such as "On". On a class that is not Boolean the setter warns and still goes on, which is
    // why a String collects two warnings in this order: first from the boolean setter, then from
    // the integer setter. A hex maximum of 15 needs one digit, giving 0x0.
    const Case cases[] = {
        {boolean.get(), true, "Yes", ""},
        {boolean.get(), false, "No", ""},
        {ownBoolean.get(), true, "On", ""},
        {enumeration.get(), true, "On", nonBooleanWarning},
        {integer.get(), true, "1", nonBooleanWarning},
        {hex.get(), false, "0x0", nonBooleanWarning},
        {string.get(), true, "keep", std::string(nonBooleanWarning) + nonIntegerWarning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        PlainValue value(c.pc);
        value.setValue(QStringLiteral("keep"));
        CapturedTrace trace(2u);
        value.setValue(c.on);
        EXPECT_EQ(trace.finish(), c.trace);
        EXPECT_EQ(value.value(), c.stored);
    }
}

TEST(PropertyValue, ToggleDefaultAndTextSetters)
{
    auto boolean = makeClass(PropertyClass::Boolean);
    PlainValue value(boolean.get());
    // Nothing is stored yet, which reads as false, so the first toggle gives "Yes".
    value.toggle();
    EXPECT_EQ(value.value(), "Yes");
    EXPECT_FALSE(value.isDefault());
    value.toggle();
    EXPECT_EQ(value.value(), "No");
    // No default was given to makeClass, yet "No" counts as the default of a Boolean class;
    // setToDefault() below writes the same word.
    EXPECT_TRUE(value.isDefault());

    value.setValue("plain text");
    EXPECT_EQ(value.getValue(), "plain text");
    EXPECT_EQ(value.lowerCaseValue(), "plain text");
    // The cast selects the overload for C strings; a null pointer there must store an empty text.
    value.setValue(static_cast<const char *>(nullptr));
    EXPECT_TRUE(value.value().isEmpty());
    // An emptied text is not taken for the default "No", even though reading it as a boolean would
    // give the same answer.
    EXPECT_FALSE(value.isDefault());
    value.setToDefault();
    EXPECT_EQ(value.value(), "No");

    SimplePropertyValue mixed(boolean.get(), QStringLiteral("MiXeD"));
    EXPECT_EQ(mixed.lowerCaseValue(), "mixed");
    SimplePropertyValue fromNumber(boolean.get(), 1);
    EXPECT_EQ(fromNumber.value(), "Yes");
}

TEST(PropertyValue, DisplayTextGroupsThousandsAndShowsTheSpecialValue)
{
    auto range = makeRange(PropertyClass::IntegerRange, 1 << 30);
    range->setSuffix(QStringLiteral("bytes"));
    auto special = makeRange(PropertyClass::IntegerRange, 100);
    special->setSpecialValueText(QStringLiteral("None"));
    auto integer = makeClass(PropertyClass::Integer, QStringLiteral("0"));
    integer->setSpecialValueText(QStringLiteral("Off"));
    auto hex = makeRange(PropertyClass::IntegerHex, 255);
    hex->setSpecialValueText(QStringLiteral("Unset"));
    hex->setSuffix(QStringLiteral("ignored"));
    auto string = makeClass(PropertyClass::String);
    string->setSuffix(QStringLiteral("ignored"));
    struct Case { PropertyClass *pc; const char *text; const char *expected; };
    // The special text replaces the number 0, however it is written: "abc" reads as 0 and shows
    // "Off", and "0x00" shows "Unset". The suffix is added to the range but ignored for hex and
    // string classes. Hex keeps its stored notation, while a range turns 0x10 into 16.
    const Case cases[] = {
        {special.get(), "0", "None"},
        {special.get(), "7", "7"},
        {range.get(), "1234567", "1,234,567 bytes"},
        {range.get(), "0x10", "16 bytes"},
        {range.get(), "0", "0 bytes"},
        {integer.get(), "", "Off"},
        {integer.get(), "abc", "Off"},
        {integer.get(), "1000", "1,000"},
        {hex.get(), "0x10", "0x10"},
        {hex.get(), "0x00", "Unset"},
        {string.get(), "0", "0"},
        {string.get(), "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SimplePropertyValue value(c.pc, QString::fromUtf8(c.text));
        EXPECT_EQ(value.displayText(), c.expected);
    }
}

TEST(PropertyValue, StringListsRoundTripThroughTheListTextForm)
{
    auto pc = makeClass(PropertyClass::StringList, QStringLiteral("x;;y"));
    PlainValue value(pc.get());
    // A semicolon separates items and a backslash escapes, so the item a;b is stored as a\;b and
    // c\d as c\\d; the literals below double each backslash once more for C++.
    setPropertyStringList(&value, textList({"a;b", "c\\d"}));
    EXPECT_EQ(value.value(), "a\\;b;c\\\\d");
    EXPECT_EQ(value.stringListValue(false), textList({"a;b", "c\\d"}));

    // An empty text reads the class default.
    value.setValue(QString());
    EXPECT_EQ(value.stringListValue(false), textList({"x", "y"}));
    // The argument decides about empty items: the default x;;y gives two items with false and
    // three with true.
    EXPECT_EQ(value.stringListValue(true), textList({"x", "", "y"}));

    // A null value must be accepted and ignored; reaching the end of the test is the check.
    setPropertyStringList(nullptr, textList({"ignored"}));
}

TEST(PropertyValue, FontValueReadsTheDescriptionOrFallsBack)
{
    auto pc = makeClass(PropertyClass::Font);
    auto withDefault = makeClass(PropertyClass::FixedPitchFont, QStringLiteral("Courier,9,-1,5,400,0,0,0,0,0"));
    QFont fallback(QStringLiteral("Fallback"), 13);

    // Neither the value nor its class holds a description, so the caller's font comes back.
    SimplePropertyValue empty(pc.get());
    EXPECT_EQ(empty.fontValue(fallback).family(), "Fallback");
    EXPECT_EQ(empty.fontValue(fallback).pointSize(), 13);

    QFont stored(QStringLiteral("Monospace"), 11);
    stored.setBold(true);
    // The stored form is what QFont::toString() writes, so size and bold must survive the trip
    // through text.
    SimplePropertyValue text(pc.get(), stored.toString());
    EXPECT_EQ(text.fontValue(fallback).family(), "Monospace");
    EXPECT_EQ(text.fontValue(fallback).pointSize(), 11);
    EXPECT_TRUE(text.fontValue(fallback).bold());

    // An empty value tries the class default before the fallback: Courier at 9 points wins over
    // Fallback at 13.
    SimplePropertyValue fromDefault(withDefault.get());
    EXPECT_EQ(fromDefault.fontValue(fallback).family(), "Courier");
    EXPECT_EQ(fromDefault.fontValue(fallback).pointSize(), 9);
}

TEST(PropertyValue, ColourValueIsAutomaticOrAName)
{
    auto pc = makeClass(PropertyClass::Color, QStringLiteral("#102030"));
    PlainValue value(pc.get());
    EXPECT_EQ(value.colorValue(), QColor(0x10, 0x20, 0x30));

    // An invalid colour is stored as a word of its own, so it reads back as invalid and does not
    // drop to the class default #102030.
    value.setColorValue(QColor());
    EXPECT_EQ(value.value(), "Automatic");
    EXPECT_FALSE(value.colorValue().isValid());

    // Each channel becomes two lower-case hex digits: 255, 0 and 16 give ff, 00 and 10.
    value.setColorValue(QColor(255, 0, 16));
    EXPECT_EQ(value.value(), "#ff0010");
    EXPECT_EQ(value.colorValue(), QColor(255, 0, 16));
}

TEST(PropertyValue, CloneCopiesClassAndText)
{
    auto pc = makeClass(PropertyClass::String);
    SimplePropertyValue value(pc.get(), QStringLiteral("text"));
    // The caller owns the clone, hence the unique_ptr. Writing to the source afterwards shows that
    // the text is not shared.
    std::unique_ptr<PropertyValue> copy(value.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &value);
    EXPECT_EQ(copy->propertyClass(), pc.get());
    EXPECT_EQ(copy->value(), "text");
    value.setValue(QStringLiteral("changed"));
    EXPECT_EQ(copy->value(), "text");
}

TEST(PropertyValue, ActionGroupOffersOneToggleActionPerChoice)
{
    auto integer = makeClass(PropertyClass::Integer);
    auto enumeration = makeList(PropertyClass::Enumeration, textList({"Off", "On", "Auto"}));
    // Runs just when nothing earlier in the process has made an application; the result must then
    // be null even for a class with choices.
    if (!QCoreApplication::instance()) {
        // Without a GUI application no actions can exist.
        PlainValue value(enumeration.get());
        EXPECT_EQ(value.actionGroup(), nullptr);
    }

    std::unique_ptr<QGuiApplication> application;
    if (!QCoreApplication::instance()) {
        // Qt reads the platform name while the application is constructed, so it must be set
        // first; offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps references to argc and argv, so both must live at least as long as
        // it does; static storage ensures that.
        static int argc = 1;
        static char name[] = "properties_tests";
        static char *argv[] = {name, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    // An application made elsewhere without GUI support stops the test here, before any action is
    // requested.
    ASSERT_NE(qobject_cast<QGuiApplication *>(QCoreApplication::instance()), nullptr);

    // An integer class has no choices to offer, so it gets no group even with an application
    // present.
    PlainValue number(integer.get());
    EXPECT_EQ(number.actionGroup(), nullptr);

    // QPointer turns null when the group is destroyed, which lets the last check run after the
    // value is gone.
    QPointer<QActionGroup> group;
    {
        PlainValue value(enumeration.get());
        value.setValue(QStringLiteral("On"));
        // Checking the current choice while the group is built must not write it back to the
        // value; the count would reveal that.
        const int writesBefore = value.writes;
        group = value.actionGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(value.actionGroup(), group.data());
        EXPECT_TRUE(group->isExclusive());
        EXPECT_EQ(value.writes, writesBefore);

        const QList<QAction *> actions = group->actions();
        ASSERT_EQ(actions.size(), 3);
        QStringList texts;
        for (QAction *action : actions) {
            texts.append(action->text());
            EXPECT_TRUE(action->isCheckable());
            EXPECT_EQ(action->isChecked(), action->text() == "On");
        }
        EXPECT_EQ(texts, textList({"Off", "On", "Auto"}));

        auto *automatic = dynamic_cast<EnvironmentAction *>(actions.at(2));
        ASSERT_NE(automatic, nullptr);
        EXPECT_EQ(automatic->choice(), "Auto");
        EXPECT_EQ(automatic->propertyValue(), &value);
        // Switching on writes the choice, and because the group is exclusive it also unchecks
        // "On", the action at position 1.
        automatic->setOn(true);
        EXPECT_EQ(value.value(), "Auto");
        EXPECT_FALSE(actions.at(1)->isChecked());

        // Switching off never writes the value.
        automatic->setOn(false);
        EXPECT_EQ(value.value(), "Auto");

        // Picking a choice from a menu writes it too.
        actions.at(0)->trigger();
        EXPECT_EQ(value.value(), "Off");
        EXPECT_TRUE(actions.at(0)->isChecked());
    }
    // The value deletes its group with itself.
    EXPECT_TRUE(group.isNull());
}
