/*
 * Tests how package locations and documentation links are resolved through the macros of the
 * global property class list. The fixture installs its own list with two known macros and puts the
 * earlier one back afterwards. The tests cover the package list address, given directly or read
 * from a setting, the in-place expansion of link targets in a document tree, and the HTML built
 * for one documentation section.
 */
#include "project/PackageLinks.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/UserDirectories.h"

#include <QDomDocument>
#include <QDomElement>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PackageLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PropertyClassList::setGlobal(&list);
        list.defineSystemMacro("PackagesDir", "/opt/atrium/packages", QString());
        list.setGlobalMacro("Site", "http://mirror.example/pkg");
    }
    // Without this the global pointer would outlive the list it refers to, which is destroyed
    // together with the fixture.
    void TearDown() override { PropertyClassList::setGlobal(previous); }

    // Initialised when the fixture is constructed, hence before SetUp replaces the global list.
    PropertyClassList *previous = PropertyClassList::global();
    PropertyClassList list;
};

TEST_F(PackageLinksTest, SourceLocation)
{
    // An empty setting gives the default address with either flag value. In the system macro case
    // the two slashes of the scheme meet the leading slash of the directory, which makes three.
    const struct {
        const char *name;
        const char *setting;
        bool useContentDeliveryNetwork;
        QString expected;
    } cases[] = {
        {"empty setting", "", false, defaultPackageSourceUrl},
        {"empty setting, delivery network", "", true, defaultPackageSourceUrl},
        {"plain setting", "http://local.example/list", false, "http://local.example/list"},
        {"system macro", "file://$(PackagesDir)/list.xml", true, "file:///opt/atrium/packages/list.xml"},
        {"global macro", "$(Site)/list.xml", false, "http://mirror.example/pkg/list.xml"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(packageListUrl(QString::fromUtf8(c.setting), c.useContentDeliveryNetwork), c.expected);
    }
    EXPECT_TRUE(QString::fromLatin1(defaultPackageSourceUrl).startsWith("http://"));
}

TEST_F(PackageLinksTest, SourceLocationReadsTheSetting)
{
    // The first expectation holds only while no registry exists, so the test cannot run beside an
    // active one.
    if (EnvironmentSettings::instance())
        GTEST_SKIP() << "another settings registry is active";
    // Without a registry the setting reads as empty.
    EXPECT_EQ(packageListUrl(true), defaultPackageSourceUrl);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Set before the registry is created, and reset only after the inner block has destroyed it.
    setRootUserDirectory(folder.path());
    {
        EnvironmentSettings settings(false);
        settings.setSavingEnabled(false);
        // The registry takes over the property class; the returned value is used here but not
        // deleted.
        EnvironmentPropertyValue *value = settings.createSetting(std::make_unique<PropertyClass>(
            "Environment/Package/Source URL", PropertyClass::String, "Environment", "Package Manager Options",
            "Package Source", "Where packages come from.", QString(), 0));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(packageListUrl(false), defaultPackageSourceUrl);
        // The macro is stored unexpanded and resolved when the address is requested, with the same
        // result for both flag values.
        value->setPropertyValue("file://$(PackagesDir)/list.xml");
        EXPECT_EQ(packageListUrl(false), "file:///opt/atrium/packages/list.xml");
        EXPECT_EQ(packageListUrl(true), "file:///opt/atrium/packages/list.xml");
    }
    setRootUserDirectory(QString());
}

TEST_F(PackageLinksTest, LinksAreExpandedAtAnyDepthAndInFollowingSiblings)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<page>"
        "<p>See <a href=\"$(PackagesDir)/doc/index.htm\">index</a></p>"
        "<div><ul><li><a href=\"$(Site)/deep.htm\">deep</a></li></ul></div>"
        "<a href=\"plain.htm\">plain</a>"
        "<a>no link</a>"
        "<A href=\"$(Site)/upper.htm\">upper</A>"
        "<a href=\"$(Unknown)/x.htm\">unknown</a>"
        "</page>")));
    // Starting from the first child, the walk has to reach its later siblings as well as nested
    // elements such as the link inside the list item.
    expandDocumentLinks(document.documentElement().firstChild());
    const QDomNodeList links = document.documentElement().elementsByTagName("a");
    const struct {
        const char *href;
        bool present;
    } expected[] = {
        {"/opt/atrium/packages/doc/index.htm", true},
        {"http://mirror.example/pkg/deep.htm", true},
        {"plain.htm", true},
        {"", false}, // not given one
        {"$(Unknown)/x.htm", true},
    };
    // Tag names are case sensitive in QDom, so the upper-case element is not among the five.
    // Stopping on a mismatch also keeps the index within the expected table.
    ASSERT_EQ(links.count(), 5);
    for (int i = 0; i < links.count(); ++i) {
        SCOPED_TRACE(i);
        const QDomElement link = links.at(i).toElement();
        // An anchor without a target must not gain an empty one, and an unknown macro stays as
        // written. Both the text and the presence are checked, since a missing attribute also
        // reads as empty.
        EXPECT_EQ(link.attribute("href"), QString::fromUtf8(expected[i].href));
        EXPECT_EQ(link.hasAttribute("href"), expected[i].present);
    }
    EXPECT_EQ(document.documentElement().firstChildElement("A").attribute("href"), "$(Site)/upper.htm");
}

TEST_F(PackageLinksTest, SectionHeadingIsEscaped)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<section name=\"Tools &amp; &lt;b&gt;Boards&lt;/b&gt;\"><p>Read <a href=\"$(Site)/a.htm\">this</a>.</p></section>")));
    // Parsing turns the entities in the name into plain characters, so the heading shows them only
    // if they are escaped again. QDom nodes share their data when copied, so expanding the link in
    // place would alter the source document.
    EXPECT_EQ(documentationSectionHtml(document.documentElement()),
              "<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\"><td><h3>"
              "Tools &amp; &lt;b&gt;Boards&lt;/b&gt;"
              "</h3></td></tr><tr><td>"
              "<p>Read <a href=\"http://mirror.example/pkg/a.htm\">this</a>.</p>"
              "</td></tr></table>");
    // The section itself is not changed.
    EXPECT_EQ(document.documentElement().firstChildElement("p").firstChildElement("a").attribute("href"), "$(Site)/a.htm");
}

} // namespace
