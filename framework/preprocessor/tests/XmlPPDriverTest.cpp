/*
 * Exercises an XmlPP driver object through processFile, processText and processWithReader, and
 * looks at the DOM document it leaves, its macro table and its error outputs. The driver starts
 * with built-in macros and takes more from setMacro. Definitions passed to processFile hold for
 * that one walk, while a definition met by processText stays in the driver's table. A failed run
 * returns false and can store a message or a position through optional pointers.
 */
#include "preprocessor/XmlPP.h"

#include "base/ProductIdentity.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The names of the root's child elements, space separated.
QString childNames(const QDomDocument &document)
{
    // Text is shown with a leading # so that it can't be taken for an element: an A element
    // followed by the text x;y gives A #x;y.
    QStringList names;
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling())
        names << (node.isElement() ? node.toElement().tagName() : "#" + node.nodeValue());
    return names.join(' ');
}

class XmlPPDriverTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(XmlPPDriverTest, BuiltInDefinitionsReachEveryFile)
{
    struct Case {
        const char *name;
        QString value;
    } cases[] = {
        {"ide", productName()},
        {"ide_branding", productTitle()},
        {"ide_owner", companyName()},
        {"ide_url", companyWebSite()},
        {"ide_product_generic_name", productFullName()},
        {"ide_major_version", QString::number(productMajorVersion())},
        {"ide_minor_version", productMinorVersionText()},
        {"platform", productArchitecture()},
        {"release", productVersion()},
        {"host_os", "linux"},
        {"build", "RELEASE"},
        {"host", "UNIX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An unknown macro also reads as an empty string, so an empty expected value would let a
        // missing definition pass.
        ASSERT_FALSE(c.value.isEmpty());
        const QString file = path(QString("%1.xml").arg(c.name));
        // The value is checked in two ways, as text put in by expand_definition and as the
        // condition of an if. It is escaped because it stands inside a quoted attribute, where a
        // quote or ampersand would break the XML.
        writeFile(file, QString("<r><expand_definition name=\"%1\"/><if %1=\"%2\"><yes/></if></r>")
                            .arg(c.name, c.value.toHtmlEscaped()).toUtf8());
        XmlPP driver;
        EXPECT_EQ(driver.macroTable.value(c.name), c.value);
        ASSERT_TRUE(driver.processFile(file, QString(), false));
        EXPECT_EQ(driver.document.documentElement().text(), c.value);
        EXPECT_FALSE(driver.document.documentElement().firstChildElement("yes").isNull());
    }
}

TEST_F(XmlPPDriverTest, ProcessFileDefinitionsReachOnlyThatWalk)
{
    writeFile(path("doc.xml"),
              "<r><if a=\"1\"><A/></if><expand_definition name=\"b\"/>"
              "<if c=\"3\"><C/></if><define name=\"d\" value=\"4\"/></r>");
    XmlPP driver;
    driver.setMacro("c", "3");
    ASSERT_TRUE(driver.processFile(path("doc.xml"), "a=1;b=x\\;y", false));
    // A needs a=1 and the text comes from b, both given for this walk; C needs c, set on the
    // driver. The table is then checked for a and for d, which the file itself defines: neither
    // has reached it.
    EXPECT_EQ(childNames(driver.document), "A #x;y C");
    EXPECT_FALSE(driver.macroTable.contains("a"));
    EXPECT_FALSE(driver.macroTable.contains("d"));
    EXPECT_EQ(driver.macroTable.value("c"), "3");

    // setMacro values persist into the next file; the earlier walk's definitions do not.
    ASSERT_TRUE(driver.processFile(path("doc.xml"), QString(), false));
    EXPECT_EQ(childNames(driver.document), "C");
}

TEST_F(XmlPPDriverTest, ProcessFileFailures)
{
    writeFile(path("broken.xml"), "<r>\n  <a>\n</r>\n");
    struct Case {
        const char *name;
        QString file;
        bool positionStored;
    } cases[] = {
        {"missing file", path("missing.xml"), false},
        {"malformed file", path("broken.xml"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XmlPP driver;
        // -7 is no possible position, so finding it unchanged shows that an unreadable file stores
        // nothing.
        int line = -7;
        int column = -7;
        EXPECT_FALSE(driver.processFile(c.file, "a=1", false, &line, &column));
        if (c.positionStored) {
            EXPECT_EQ(line, 3);
            EXPECT_GT(column, 0);
        } else {
            EXPECT_EQ(line, -7);
            EXPECT_EQ(column, -7);
        }
        // The outputs are optional.
        EXPECT_FALSE(driver.processFile(c.file, QString(), false));
    }
}

TEST_F(XmlPPDriverTest, ProcessFileReadsUtf8)
{
    writeFile(path("doc.xml"), "<r name=\"m\xc3\xa9moire \xe2\x82\xac\"/>");
    XmlPP driver;
    ASSERT_TRUE(driver.processFile(path("doc.xml"), QString(), false));
    EXPECT_EQ(driver.document.documentElement().attribute("name"), QString::fromUtf8("m\xc3\xa9moire \xe2\x82\xac"));
}

TEST_F(XmlPPDriverTest, ProcessFileExpandAll)
{
    // $(x) comes from the call and $(host) from the built-in table, so expansion must draw on
    // both.
    writeFile(path("doc.xml"), "<r a=\"$(x)\" b=\"$(host)\"/>");
    struct Case {
        const char *name;
        bool expandAll;
        const char *a;
        const char *b;
    } cases[] = {
        {"on", true, "5", "UNIX"},
        {"off", false, "$(x)", "$(host)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XmlPP driver;
        ASSERT_TRUE(driver.processFile(path("doc.xml"), "x=5", c.expandAll));
        EXPECT_EQ(driver.document.documentElement().attribute("a"), c.a);
        EXPECT_EQ(driver.document.documentElement().attribute("b"), c.b);
    }
}

TEST_F(XmlPPDriverTest, ProcessTextKeepsWalkDefinitionsAndResolvesIncludes)
{
    writeFile(path("parts/part.xml"), "<part/>");
    XmlPP driver;
    // main.xml is not written in this test: its path serves only to name the folder in which
    // parts/part.xml is looked up.
    ASSERT_TRUE(driver.processText("<r><define name=\"d\" value=\"4\"/><include filename=\"parts/part.xml\"/></r>",
                                   false, nullptr, nullptr, nullptr, path("main.xml")));
    EXPECT_EQ(childNames(driver.document), "part");
    EXPECT_EQ(driver.macroTable.value("d"), "4");
}

TEST_F(XmlPPDriverTest, TextAndReaderErrorsAreReported)
{
    for (bool withReader : {false, true}) {
        SCOPED_TRACE(withReader ? "reader" : "text");
        XmlPP driver;
        QString message;
        int line = 0;
        int column = 0;
        const QString text = "<r>\n<a></b>\n</r>";
        bool result = false;
        if (withReader) {
            QXmlStreamReader reader(text);
            result = driver.processWithReader(reader, false, &message, &line, &column);
        } else {
            result = driver.processText(text, false, &message, &line, &column);
        }
        EXPECT_FALSE(result);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(line, 2);
        EXPECT_GT(column, 0);
    }
}

TEST_F(XmlPPDriverTest, ProcessWithReaderUsesTheDriverTable)
{
    XmlPP driver;
    driver.setMacro("output", "html");
    // output=html picks the second case, and the built-in host=UNIX keeps u, so set and built-in
    // macros both reach this entry point.
    QXmlStreamReader reader(QString("<page><switch name=\"output\"><case value=\"print\"><p/></case>"
                                    "<case value=\"html\"><h/></case></switch><if host=\"UNIX\"><u/></if></page>"));
    ASSERT_TRUE(driver.processWithReader(reader, false));
    EXPECT_EQ(childNames(driver.document), "h u");
}

} // namespace
