/*
 * Checks helpers around QDomDocument and macro definitions. Small files written to a temporary
 * folder test loading with an optional document type check, whose failures arrive as HException
 * messages. A parsed page tests the search for elements by tag and attribute and the lookup of a
 * title. The macro tests cover splitting definitions at the equals sign and merging two maps.
 */
#include "base/XMLUtilities.h"

#include "base/HException.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file is closed when the function returns, so the content is complete by the time the caller
// loads the path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(content), content.size());
    return path;
}

// Turns a thrown HException into its message so that it can be compared as text. A load that
// succeeds gives "no error", which matches none of the expected messages.
std::string loadError(const QString &path, const QString &expected)
{
    QDomDocument document;
    try {
        loadXmlDocumentChecked(document, path, expected);
    } catch (const HException &e) {
        return e.message;
    }
    return "no error";
}

} // namespace

TEST(XMLUtilities, LoadsWithADocumentTypeCheck)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString themes = writeFile(dir, "themes.xml", "<!DOCTYPE Atrium_Theme_File>\n<themes/>\n");
    const QString plain = writeFile(dir, "plain.xml", "<themes/>\n");
    const QString broken = writeFile(dir, "broken.xml", "<a>\n<b>\n  <c></d>\n</a>\n");
    const QString missing = dir.filePath("missing.xml");

    QDomDocument document;
    loadXmlDocumentChecked(document, themes, "Atrium_Theme_File");
    EXPECT_EQ(document.documentElement().tagName(), QString("themes"));
    // An empty expected type switches the check off, so a file without a document type loads.
    QDomDocument untyped;
    loadXmlDocumentChecked(untyped, plain, QString());

    EXPECT_EQ(loadError(missing, ""), "Cannot open " + missing.toStdString() + " for reading");
    EXPECT_EQ(loadError(plain, "Atrium_Theme_File"),
              "Cannot load " + plain.toStdString() + ".<p>The document is not of type Atrium_Theme_File.");
    EXPECT_EQ(loadError(themes, "Atrium_Configuration_File"),
              "Cannot load " + themes.toStdString() + ".<p>The document is not of type Atrium_Configuration_File.");
    // The wrong end tag stands on the third line, and lines count from 1 here. The column and the
    // wording are left open, because they come from Qt's parser.
    const std::string parseError = loadError(broken, "");
    EXPECT_NE(parseError.find(" line: 3 column: "), std::string::npos) << parseError;
}

TEST(XMLUtilities, FindsElementsAndTitle)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QByteArray("<html><head><title>First</title></head><body>"
                                               "<div id=\"a\"><p id=\"x\">one</p></div><p id=\"y\">two</p>"
                                               "<title>Second</title></body></html>")));
    // A null text means that no element may be found. An empty value accepts the first p whatever
    // its id is, and the text of the div includes that of the p inside it.
    static const struct {
        const char *tag;
        const char *attribute;
        const char *value;
        const char *text;
    } cases[] = {
        {"p", "id", "", "one"},
        {"p", "id", "y", "two"},
        {"p", "id", "x", "one"},
        {"div", "id", "a", "one"},
        {"p", "id", "z", nullptr},
        {"table", "", "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag + std::string(" ") + c.value);
        const QDomNode found = findDocumentElement(document, c.tag, c.attribute, c.value);
        if (c.text)
            EXPECT_EQ(found.toElement().text(), QString(c.text));
        else
            EXPECT_TRUE(found.isNull());
    }
    // The search covers following siblings, but never climbs above its start.
    QDomNode found;
    // The path goes from html to head, to its sibling body, and to the first child of that, the
    // div.
    const QDomNode div = document.documentElement().firstChild().nextSibling().firstChild();
    EXPECT_TRUE(findDomElement(div, "p", "id", "y", found));
    // This start is the p inside the div. The p with id y is a sibling of the div, one level
    // higher, and so out of reach.
    EXPECT_FALSE(findDomElement(div.firstChild(), "p", "id", "y", found));
    // Of the two title elements the first in document order wins.
    EXPECT_EQ(documentTitle(document), QString("First"));
    EXPECT_EQ(documentTitle(QDomDocument()), QString());
}

TEST(XMLUtilities, BuildsAndMergesMacroMaps)
{
    // Only the first equals sign splits, so "A=x=y" gives A the value "x=y", and this later
    // definition replaces "A=1". Without an equals sign the value is empty; with one in front the
    // name is.
    const MacroMap parsed = parseMacroDefinitions({"A=1", "B", "A=x=y", "=v"});
    EXPECT_EQ(parsed, (MacroMap{{"A", "x=y"}, {"B", ""}, {"", "v"}}));
    const MacroMap first{{"A", "1"}, {"B", "2"}};
    // For a name in both maps the second map wins, and the first map itself stays unchanged.
    EXPECT_EQ(mergeMacroMaps(first, {{"B", "3"}}), (MacroMap{{"A", "1"}, {"B", "3"}}));
    EXPECT_EQ(first, (MacroMap{{"A", "1"}, {"B", "2"}}));
}
