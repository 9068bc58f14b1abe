/*
 * Checks that XML attribute texts become typed values and are written to the properties of a
 * QObject. xmlAttributeValue converts one text for a given meta type, and
 * applyXmlAttributesToObject fills an object whose class name is the element name. A QTimer is the
 * target, with writable bool, int and string properties beside read-only ones.
 */
#include "properties/ObjectPropertiesXml.h"

#include "PropertyTestSupport.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMetaType>
#include <QStringList>
#include <QTimer>
#include <QVariant>

namespace {

QDomElement parse(QDomDocument &document, const char *text)
{
    document.setContent(QString::fromUtf8(text));
    return document.documentElement();
}

} // namespace

// A bool is true for the exact text "true", so "True" and "1" give false. A string list is split
// at line feeds and keeps empty entries: "a\n\nb" gives three, the middle one empty, while an
// empty text gives an empty list. A text that is no number gives the int 0.
TEST(ObjectPropertiesXml, AttributeTextsConvertByType)
{
    struct Case
    {
        const char *text;
        int type;
        QVariant expected;
    } cases[] = {
        {"true", QMetaType::Bool, true},
        {"True", QMetaType::Bool, false},
        {"1", QMetaType::Bool, false},
        {"a\n\nb", QMetaType::QStringList, textList({"a", "", "b"})},
        {"", QMetaType::QStringList, QStringList()},
        {"only", QMetaType::QStringList, textList({"only"})},
        {"42", QMetaType::Int, 42},
        {"wide", QMetaType::Int, 0},
        {"2.25", QMetaType::Double, 2.25},
        {"text", QMetaType::QString, QStringLiteral("text")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant value = xmlAttributeValue(QString::fromUtf8(c.text), QMetaType(c.type));
        // Variants of different number types can compare equal, so the type is checked on its own.
        EXPECT_EQ(value.metaType().id(), c.type);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(ObjectPropertiesXml, RestoresStoredPropertiesOfTheSameClass)
{
    struct Case
    {
        const char *label;
        const char *element;
        bool singleShot;
        int interval;
        const char *name;
    } cases[] = {
        {"all attributes", R"(<QTimer singleShot="true" interval="250" objectName="restored"/>)", true, 250, "restored"},
        {"capital True is false", R"(<QTimer singleShot="True"/>)", false, 7, "old"},
        {"not a number", R"(<QTimer interval="often"/>)", false, 0, "old"},
        {"unknown and read-only attributes", R"(<QTimer height="9" active="true" remainingTime="5"/>)", false, 7, "old"},
        {"empty text", R"(<QTimer objectName=""/>)", false, 7, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTimer timer;
        // The interval 7 and the name "old" are starting values that show which properties an
        // element left alone.
        timer.setInterval(7);
        timer.setObjectName("old");
        QDomDocument document;
        EXPECT_TRUE(applyXmlAttributesToObject(parse(document, c.element), &timer));
        EXPECT_EQ(timer.isSingleShot(), c.singleShot);
        EXPECT_EQ(timer.interval(), c.interval);
        EXPECT_EQ(timer.objectName(), QString::fromUtf8(c.name));
        // The active property of QTimer is read-only, so active="true" in an element must not
        // start the timer.
        EXPECT_FALSE(timer.isActive());
    }
}

TEST(ObjectPropertiesXml, ElementOfAnotherClassChangesNothing)
{
    QTimer timer;
    timer.setInterval(7);
    QDomDocument document;
    // QTimer derives from QObject, yet the base class name is refused, and so is qtimer below: the
    // match is exact.
    EXPECT_FALSE(applyXmlAttributesToObject(parse(document, R"(<QObject interval="1" objectName="x"/>)"), &timer));
    EXPECT_FALSE(applyXmlAttributesToObject(parse(document, R"(<qtimer interval="1"/>)"), &timer));
    EXPECT_EQ(timer.interval(), 7);
    EXPECT_TRUE(timer.objectName().isEmpty());
    EXPECT_FALSE(applyXmlAttributesToObject(parse(document, R"(<QTimer interval="1"/>)"), nullptr));
}
