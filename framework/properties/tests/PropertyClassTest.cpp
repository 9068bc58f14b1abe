/*
 * Pins down how PropertyClass turns constructor arguments, catalogue messages and XML attributes
 * into a type, texts, limits and value lists. Most tests run a table of rows through a constructor
 * and compare the getters, with SCOPED_TRACE naming the row that fails. The catalogue tests depend
 * on global state, the installed StringProvider, which has to be in place before a PropertyClass
 * is built because the constructor reads from it. The XML tests write a small document to a
 * temporary directory, parse it and build the property from the root element.
 */
#include "properties/PropertyClass.h"

#include "PropertyTestSupport.h"
#include "base/TextFormatting.h"
#include "base/TraceLog.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "shell/StringProvider.h"

#include <QColor>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Answers from a fixed map whose keys are the property name, a dot and a field, such as opt.page.
// An absent key gives a null QString, which is how a test presents a message the catalogue lacks.
class MapProvider : public StringProvider
{
public:
    explicit MapProvider(QMap<QString, QString> texts)
        : m_texts(std::move(texts))
    {
    }
    QString message(const QString &key) const override { return m_texts.value(key); }

private:
    QMap<QString, QString> m_texts;
};

// Keeps a MapProvider installed for one scope, so it is declared before the properties that read
// from it. The destructor installs null, not the previous provider, so a nested scope would leave
// the outer one without any.
class ProviderScope
{
public:
    explicit ProviderScope(QMap<QString, QString> texts)
    {
        StringProvider::install(std::make_unique<MapProvider>(std::move(texts)));
    }
    ~ProviderScope() { StringProvider::install(nullptr); }
};

// Reads one definition document from a real file, as the callers do.
class DefinitionFile
{
public:
    // Truncates and reuses one file name, so a single directory can serve a whole table of rows.
    // The result is false when opening, writing or parsing fails or the document has no root, so
    // after true a caller may dereference document.root.
    bool load(const QTemporaryDir &dir, const char *text)
    {
        const QString path = dir.filePath(QStringLiteral("definition.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) < 0)
            return false;
        // QFile buffers its writes, so it is closed before readFile opens the same path; otherwise
        // the parser could see a short or empty file.
        file.close();
        return document.readFile(path) && document.root;
    }
    XMLDocument document{false};
};

} // namespace

TEST(PropertyClass, GeneralConstructorGivesBooleansNoOnlyForANullDefault)
{
    struct Case { int type; QString defaultValue; QString expected; bool expectNull; };
    // The first two rows differ only in null against empty: a null default turns a Boolean into
    // No, while an empty one is kept as given. An Integer with a null default gets no such
    // fallback.
    const Case cases[] = {
        {PropertyClass::Boolean, QString(), QStringLiteral("No"), false},
        {PropertyClass::Boolean, QStringLiteral(""), QString(), false},
        {PropertyClass::Boolean, QStringLiteral("Yes"), QStringLiteral("Yes"), false},
        {PropertyClass::Integer, QString(), QString(), true},
        {PropertyClass::String, QStringLiteral("x"), QStringLiteral("x"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.defaultValue.toStdString());
        PropertyClass pc(QStringLiteral("p"), c.type, QStringLiteral("Debug"), QString(),
                         QStringLiteral("T"), QStringLiteral("D"), c.defaultValue, 7);
        EXPECT_EQ(pc.defaultValue(), c.expected);
        // QString compares null and empty as equal, so the comparison above would accept either;
        // this check separates them.
        EXPECT_EQ(pc.defaultValue().isNull(), c.expectNull);
        EXPECT_EQ(pc.type(), c.type);
        EXPECT_EQ(pc.order(), 7);
        EXPECT_FALSE(pc.isReadOnly());
        EXPECT_TRUE(pc.isPerConfiguration());
        EXPECT_FALSE(pc.isEnumerationEditable());
        EXPECT_EQ(pc.minimum(), 0);
        EXPECT_EQ(pc.maximum(), 0);
        EXPECT_TRUE(pc.suffix().isEmpty());
        EXPECT_TRUE(pc.specialValueText().isEmpty());
    }
}

TEST(PropertyClass, BooleanAnswersNoYesUnlessItHasItsOwnList)
{
    // Title and description are empty too, so the search text checked below is just the blank that
    // joins them.
    PropertyClass plain(QStringLiteral("b"), PropertyClass::Boolean, QString(), QString(), QString(),
                        QString(), QString(), 0);
    EXPECT_EQ(plain.enumerates(), textList({"No", "Yes"}));
    // The answer is computed: the stored list stays empty and adds nothing to the search text.
    EXPECT_EQ(plain.searchText(), " ");

    PropertyClass own(QStringLiteral("b"), PropertyClass::Boolean, textList({"Off", "On"}), QString(),
                      QString(), QString(), QString(), QStringLiteral("Off"), 0);
    EXPECT_EQ(own.enumerates(), textList({"Off", "On"}));

    // This constructor takes no type: the bool argument implies Boolean and is stored as text,
    // true as Yes and false as No.
    PropertyClass made(QStringLiteral("b"), QStringLiteral("Debug"), QString(), QStringLiteral("T"),
                       QString(), true, 3);
    EXPECT_EQ(made.type(), PropertyClass::Boolean);
    EXPECT_EQ(made.defaultValue(), "Yes");
    EXPECT_EQ(made.enumerates(), textList({"No", "Yes"}));
    PropertyClass madeFalse(QStringLiteral("b"), QString(), QString(), QString(), QString(), false, 0);
    EXPECT_EQ(madeFalse.defaultValue(), "No");

    // An Enumeration with no list has no allowed values at all.
    PropertyClass empty(QStringLiteral("e"), PropertyClass::Enumeration, QStringList(), QString(),
                        QString(), QString(), QString(), QString(), 0);
    EXPECT_TRUE(empty.enumerates().isEmpty());
}

// An item is cut at ~~ into a value and a family. In the first row c has no family and gets an
// empty one, so families() stays parallel to enumerates(). In the second row a has no separator,
// so b~~y is kept whole and families() is empty. A third part is dropped: a~~x~~rest gives a and
// x. A separator with nothing after it still counts, so a~~ gives one empty family.
TEST(PropertyClass, AllowedValuesSplitIntoFamiliesOnlyWhenTheFirstItemHasOne)
{
    struct Case { QStringList items; QStringList enumerates; QStringList families; };
    const Case cases[] = {
        {textList({"a~~x", "b~~y", "c"}), textList({"a", "b", "c"}), textList({"x", "y", ""})},
        {textList({"a", "b~~y"}), textList({"a", "b~~y"}), {}},
        {textList({"a~~x~~rest", "~~only"}), textList({"a", ""}), textList({"x", "only"})},
        {textList({"a~~"}), textList({"a"}), textList({""})},
        {{}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.items.join('|').toStdString());
        PropertyClass pc(QStringLiteral("e"), PropertyClass::Enumeration, c.items, QString(),
                         QString(), QString(), QString(), QString(), 0);
        EXPECT_EQ(pc.enumerates(), c.enumerates);
        EXPECT_EQ(pc.families(), c.families);
    }

    // A second call replaces both lists.
    PropertyClass pc(QStringLiteral("e"), PropertyClass::Enumeration, textList({"a~~x"}), QString(),
                     QString(), QString(), QString(), QString(), 0);
    // The object starts with family x. Since p has no separator, the old family has to be cleared,
    // or it would be paired with the new value p.
    pc.setEnumerates(textList({"p", "q"}));
    EXPECT_EQ(pc.enumerates(), textList({"p", "q"}));
    EXPECT_TRUE(pc.families().isEmpty());
}

// For IntegerHex the maximum sets the number of digits: 65535 is ffff, so 10 becomes 0x000a, while
// 16 is hex 10 and gives 0x0a. A maximum of 0 still yields one digit, and -1 counts as unsigned
// 32-bit, eight digits wide. The width is a lower bound, so 0x12345 under a maximum of 15 is not
// cut. Integer and IntegerRange use plain decimal.
TEST(PropertyClass, NumericRangeDefaultTakesTheFormOfItsType)
{
    struct Case { int type; qint32 maximum; qint32 number; const char *expected; };
    const Case cases[] = {
        {PropertyClass::IntegerHex, 65535, 10, "0x000a"},
        {PropertyClass::IntegerHex, 16, 10, "0x0a"},
        {PropertyClass::IntegerHex, 15, 10, "0xa"},
        {PropertyClass::IntegerHex, 0, 0, "0x0"},
        {PropertyClass::IntegerHex, 0xfffff, 1, "0x00001"},
        {PropertyClass::IntegerHex, 0xffffff, 1, "0x000001"},
        {PropertyClass::IntegerHex, 0xfffffff, 1, "0x0000001"},
        {PropertyClass::IntegerHex, 0x10000000, 1, "0x00000001"},
        {PropertyClass::IntegerHex, -1, -1, "0xffffffff"},
        {PropertyClass::IntegerHex, 15, 0x12345, "0x12345"},
        {PropertyClass::Integer, 65535, 10, "10"},
        {PropertyClass::IntegerRange, 100, -5, "-5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        PropertyClass pc(QStringLiteral("n"), c.type, -3, c.maximum, QString(), QString(), QString(),
                         QString(), c.number, 0);
        // Defaults are not clamped: -5 lies below the minimum of -3 and 0x12345 above the maximum
        // of 15, yet both come through.
        EXPECT_EQ(pc.defaultValue(), c.expected);
        EXPECT_EQ(pc.minimum(), -3);
        EXPECT_EQ(pc.maximum(), c.maximum);
    }
}

// Page names are matched with case: Linker, General and C/C++ become Code and Debugging becomes
// Debug, but general stays. A group loses the text from " Options" onwards, so A Options B
// Settings gives A. " Settings" is cut only when there is no " Options", which is why A Settings B
// Options keeps its Settings. The leading blank is part of the match, so a group named just
// Options is left alone.
TEST(PropertyClass, PageAndGroupAreNormalised)
{
    struct Case { const char *page; const char *group; const char *expectedPage; const char *expectedGroup; };
    const Case cases[] = {
        {"Linker", "Linker Options", "Code", "Linker"},
        {"General", "Code Generation Options", "Code", "Code Generation"},
        {"C/C++", "Build Settings", "Code", "Build"},
        {"Debugging", "Options", "Debug", "Options"},
        {"general", "Misc options", "general", "Misc options"},
        {"Source Control", "A Options B Settings", "Source Control", "A"},
        {"Properties", "A Settings B Options", "Properties", "A Settings B"},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group);
        PropertyClass pc(QStringLiteral("p"), PropertyClass::String, QString::fromUtf8(c.page),
                         QString::fromUtf8(c.group), QString(), QString(), QString(), 0);
        EXPECT_EQ(pc.page(), c.expectedPage);
        EXPECT_EQ(pc.group(), c.expectedGroup);

        // The setters have to follow the same rules as the constructor, because a property read
        // from XML can get its page through setPage() afterwards.
        PropertyClass later(QStringLiteral("p"), PropertyClass::String, QString(), QString(),
                            QString(), QString(), QString(), 0);
        later.setPage(QString::fromUtf8(c.page));
        later.setGroup(QString::fromUtf8(c.group));
        EXPECT_EQ(later.page(), c.expectedPage);
        EXPECT_EQ(later.group(), c.expectedGroup);
    }
}

// Each flag is set to the opposite of its starting value, so a setter that did nothing would fail.
// The description keeps its markup unchanged.
TEST(PropertyClass, SettersStoreTheirField)
{
    PropertyClass pc(QStringLiteral("p"), PropertyClass::String, QString(), QString(), QString(),
                     QString(), QString(), 0);
    pc.setName(QStringLiteral("q"));
    pc.setDescription(QStringLiteral("<b>bold</b>"));
    pc.setSuffix(QStringLiteral("bytes"));
    pc.setDefaultValue(QStringLiteral("d"));
    pc.setSpecialValueText(QStringLiteral("None"));
    pc.setReadOnly(true);
    pc.setPerConfiguration(false);
    pc.setEnumerationEditable(true);
    EXPECT_EQ(pc.name(), "q");
    EXPECT_EQ(pc.description(), "<b>bold</b>");
    EXPECT_EQ(pc.suffix(), "bytes");
    EXPECT_EQ(pc.defaultValue(), "d");
    EXPECT_EQ(pc.specialValueText(), "None");
    EXPECT_TRUE(pc.isReadOnly());
    EXPECT_FALSE(pc.isPerConfiguration());
    EXPECT_TRUE(pc.isEnumerationEditable());
}

// Families are left out: Fast~~f adds only fast. Markup in the description is lowered in case but
// not removed. Without a stored list there is no trailing blank.
TEST(PropertyClass, SearchTextIsTitleDescriptionAndStoredValuesInLowerCase)
{
    PropertyClass withList(QStringLiteral("p"), PropertyClass::Enumeration, textList({"Fast~~f", "Small~~x"}),
                           QString(), QString(), QStringLiteral("Optimisation"),
                           QStringLiteral("Chooses <B>how</B>"), QString(), 0);
    EXPECT_EQ(withList.searchText(), "optimisation chooses <b>how</b> fast small");

    PropertyClass withoutList(QStringLiteral("p"), PropertyClass::String, QString(), QString(),
                              QStringLiteral("Title"), QStringLiteral("Desc"), QString(), 0);
    EXPECT_EQ(withoutList.searchText(), "title desc");
}

// Backslashes are doubled and a semicolon inside an item gets a backslash in front, so an
// unescaped semicolon is a separator. Without the doubling, an item ending in a backslash would
// swallow the separator after it. An item made of one backslash and a semicolon therefore becomes
// three backslashes and a semicolon.
TEST(PropertyClass, ListTextFormEscapesSeparatorsAndBackslashes)
{
    struct Case { QStringList items; const char *text; };
    const Case cases[] = {
        {textList({"a;b", "c\\d"}), "a\\;b;c\\\\d"},
        {textList({"plain"}), "plain"},
        {textList({"", "x", ""}), ";x;"},
        {textList({"\\;"}), "\\\\\\;"},
        {textList({"trailing\\"}), "trailing\\\\"},
        {{}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString joined = joinSemicolonList(c.items);
        EXPECT_EQ(joined, c.text);
        // An empty list joins to the same empty text as a single empty item, so it can't be
        // recovered and skips the round trip. In the other rows empty items have to survive, as in
        // ;x; with its three items.
        if (!c.items.isEmpty()) {
            EXPECT_EQ(splitSemicolonList(joined, true), c.items);
        }
    }
    EXPECT_EQ(escapeSemicolonListItem(QStringLiteral("a;b\\c")), "a\\;b\\\\c");
}

// An invalid QColor stands for Automatic, so that word, an empty text and a malformed code such as
// #12 are read as invalid and written back as Automatic. Valid colours come back as lower-case
// hex, so red returns as #ff0000.
TEST(PropertyClass, ColoursAreNamesOrAutomatic)
{
    struct Case { const char *text; bool valid; const char *name; };
    const Case cases[] = {
        {"Automatic", false, "Automatic"},
        {"#FF0010", true, "#ff0010"},
        {"#00ff00", true, "#00ff00"},
        {"red", true, "#ff0000"},
        {"automatic", false, "Automatic"},
        {"#12", false, "Automatic"},
        {"", false, "Automatic"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QColor color = colorFromText(QString::fromUtf8(c.text));
        EXPECT_EQ(color.isValid(), c.valid);
        EXPECT_EQ(colorName(color), c.name);
    }
}

TEST(PropertyClass, CatalogueClassWithoutProviderKeepsOnlyNameTypeOrderAndLimits)
{
    // Cleared explicitly so that the result does not depend on a provider installed earlier.
    StringProvider::install(nullptr);
    CapturedTrace trace(0xffffffffu);
    PropertyClass plain(QStringLiteral("gcc_level"), PropertyClass::Enumeration, 4);
    PropertyClass limited(QStringLiteral("gcc_size"), PropertyClass::IntegerRange, 1, 32, 5);
    // A provider that lacks the page message causes a warning; having no provider at all does not,
    // even with every mask bit set.
    EXPECT_EQ(trace.finish(), "");

    for (const PropertyClass *pc : {&plain, &limited}) {
        SCOPED_TRACE(pc->name().toStdString());
        EXPECT_TRUE(pc->page().isEmpty());
        EXPECT_TRUE(pc->group().isEmpty());
        EXPECT_TRUE(pc->title().isEmpty());
        EXPECT_TRUE(pc->description().isEmpty());
        EXPECT_TRUE(pc->defaultValue().isEmpty());
        EXPECT_TRUE(pc->enumerates().isEmpty());
    }
    EXPECT_EQ(plain.type(), PropertyClass::Enumeration);
    EXPECT_EQ(plain.order(), 4);
    EXPECT_EQ(limited.minimum(), 1);
    EXPECT_EQ(limited.maximum(), 32);
    EXPECT_EQ(limited.order(), 5);
}

TEST(PropertyClass, CatalogueClassReadsItsTextsFromTheProvider)
{
    // Both properties below are named opt and draw on these messages, so the differences checked
    // at the end come from how each was constructed. The page and group go through the usual
    // shortening, and the empty pieces of ;Fast;;Small~~x; are dropped.
    ProviderScope provider({
        {"opt.page", "General"},
        {"opt.group", "Code Generation Options"},
        {"opt.short", "Optimisation"},
        {"opt.long", "How hard to try"},
        {"opt.default", "Fast"},
        {"opt.special", "None"},
        {"opt.enumerates", ";Fast;;Small~~x;"},
        {"opt.suffix", "level"},
        {"opt.minimum", "3"},
        {"opt.maximum", "nine"},
    });
    CapturedTrace trace(0xffffffffu);
    PropertyClass plain(QStringLiteral("opt"), PropertyClass::Enumeration, 1);
    PropertyClass limited(QStringLiteral("opt"), PropertyClass::IntegerRange, 10, 20, 2);
    EXPECT_EQ(trace.finish(), "");

    for (const PropertyClass *pc : {&plain, &limited}) {
        SCOPED_TRACE(pc->type());
        EXPECT_EQ(pc->page(), "Code");
        EXPECT_EQ(pc->group(), "Code Generation");
        EXPECT_EQ(pc->title(), "Optimisation");
        EXPECT_EQ(pc->description(), "How hard to try");
        EXPECT_EQ(pc->defaultValue(), "Fast");
        EXPECT_EQ(pc->suffix(), "level");
        // The catalogue list is taken as it stands: no families.
        EXPECT_EQ(pc->enumerates(), textList({"Fast", "Small~~x"}));
        EXPECT_TRUE(pc->families().isEmpty());
    }
    // Limits come from the catalogue only when the constructor was not given them.
    EXPECT_EQ(plain.minimum(), 3);
    // The message says nine, which is not a number and reads as 0.
    EXPECT_EQ(plain.maximum(), 0);
    // The special text is picked up by the property built with limits and not by this one, though
    // the message exists for both.
    EXPECT_TRUE(plain.specialValueText().isEmpty());
    EXPECT_EQ(limited.minimum(), 10);
    EXPECT_EQ(limited.maximum(), 20);
    EXPECT_EQ(limited.specialValueText(), "None");
}

// The provider is installed but has nothing for missing.page, which is the case that warns. Mask 2
// lets the warning through, while 1 and 4 together leave that bit out and the same gap stays
// silent.
TEST(PropertyClass, CatalogueClassWithoutPageWarnsOnlyWhenWarningsAreTraced)
{
    ProviderScope provider({{"other.short", "Other"}});
    {
        CapturedTrace trace(2u);
        PropertyClass pc(QStringLiteral("missing"), PropertyClass::String, 0);
        EXPECT_EQ(trace.finish(),
                  "warning: PropertyClass::PropertyClass GUIBuilder message missing.page not found\n");
    }
    {
        CapturedTrace trace(1u | 4u);
        PropertyClass pc(QStringLiteral("missing"), PropertyClass::String, 1, 2, 0);
        EXPECT_EQ(trace.finish(), "");
    }
}

// An absent or unknown type, CommandLine included, is read as Boolean. A missing default stays
// null, so a Boolean from XML does not get the No that the general constructor supplies. The tag
// name plays no part: property and x are both accepted. Default text is stored as written, so 0x10
// is not padded to four digits despite the maximum of 65535. Empty pieces of an enumeration are
// dropped, so Fast;;Small; gives two values.
TEST(PropertyClass, DefinitionsAreReadFromXmlElements)
{
    struct Case {
        const char *document;
        const char *name;
        int type;
        const char *group;
        const char *title;
        const char *description;
        const char *defaultValue;
        bool defaultNull;
        // Numbers are read as unsigned 32-bit and stored signed, so 4294967295 becomes -1. Text
        // that does not fit gives 0, which covers -1, 12abc and 4294967296, one above the largest
        // value.
        qint32 minimum;
        qint32 maximum;
        qint32 order;
        QStringList enumerates;
        QStringList families;
        const char *special;
    };
    const Case cases[] = {
        {"<property name=\"n\" type=\"Integer\" group=\"G Options\" short=\"S\" long=\"L\" default=\"5\""
         " minimum=\"1\" maximum=\"4294967295\" order=\"12\" specialvalue=\"None\"/>",
         "n", PropertyClass::Integer, "G", "S", "L", "5", false, 1, -1, 12, {}, {}, "None"},
        {"<x name=\"b\" type=\"boolean\"/>", "b", PropertyClass::Boolean, "", "", "", "", true, 0, 0, 0,
         textList({"No", "Yes"}), {}, ""},
        {"<x name=\"b\"/>", "b", PropertyClass::Boolean, "", "", "", "", true, 0, 0, 0,
         textList({"No", "Yes"}), {}, ""},
        {"<x type=\"Nonsense\" default=\"\"/>", "", PropertyClass::Boolean, "", "", "", "", false, 0, 0, 0,
         textList({"No", "Yes"}), {}, ""},
        {"<x name=\"e\" type=\"Enumeration\" enumeration=\"Fast;;Small;\" default=\"Small\"/>", "e",
         PropertyClass::Enumeration, "", "", "", "Small", false, 0, 0, 0, textList({"Fast", "Small"}), {}, ""},
        {"<x name=\"f\" type=\"Enumeration\" enumeration=\"a~~x;b\"/>", "f", PropertyClass::Enumeration,
         "", "", "", "", true, 0, 0, 0, textList({"a", "b"}), textList({"x", ""}), ""},
        {"<x name=\"m\" type=\"IntegerRange\" minimum=\"-1\" maximum=\"12abc\" order=\"4294967296\"/>", "m",
         PropertyClass::IntegerRange, "", "", "", "", true, 0, 0, 0, {}, {}, ""},
        {"<x name=\"j\" type=\"JavaScript\" group=\"Run Settings\"/>", "j", PropertyClass::JavaScript,
         "Run", "", "", "", true, 0, 0, 0, {}, {}, ""},
        {"<x name=\"c\" type=\"CommandLine\"/>", "c", PropertyClass::Boolean, "", "", "", "", true, 0, 0, 0,
         textList({"No", "Yes"}), {}, ""},
        {"<x name=\"h\" type=\"IntegerHex\" maximum=\"65535\" default=\"0x10\"/>", "h",
         PropertyClass::IntegerHex, "", "", "", "0x10", false, 0, 65535, 0, {}, {}, ""},
        {"<x name=\"s\" type=\"String\" short=\"a&amp;b\"/>", "s", PropertyClass::String,
         "", "a&b", "", "", true, 0, 0, 0, {}, {}, ""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        DefinitionFile file;
        ASSERT_TRUE(file.load(dir, c.document));
        PropertyClass pc(*file.document.root);
        EXPECT_EQ(pc.name(), c.name);
        EXPECT_EQ(pc.type(), c.type);
        EXPECT_EQ(pc.group(), c.group);
        EXPECT_EQ(pc.title(), c.title);
        EXPECT_EQ(pc.description(), c.description);
        EXPECT_EQ(pc.defaultValue(), c.defaultValue);
        EXPECT_EQ(pc.defaultValue().isNull(), c.defaultNull);
        EXPECT_EQ(pc.minimum(), c.minimum);
        EXPECT_EQ(pc.maximum(), c.maximum);
        EXPECT_EQ(pc.order(), c.order);
        EXPECT_EQ(pc.enumerates(), c.enumerates);
        EXPECT_EQ(pc.families(), c.families);
        EXPECT_EQ(pc.specialValueText(), c.special);
        // No row carries a page attribute, and the page then stays empty instead of taking a
        // fallback such as Code.
        EXPECT_TRUE(pc.page().isEmpty());
        EXPECT_TRUE(pc.suffix().isEmpty());
        EXPECT_FALSE(pc.isReadOnly());
        EXPECT_TRUE(pc.isPerConfiguration());
        EXPECT_FALSE(pc.isEnumerationEditable());
    }
}

// The position in this list has to equal the type code, from Boolean at 0 to JavaScript at 15, so
// a new type goes where its code puts it. A name the parser does not know is read as Boolean and
// would fail at any later position.
TEST(PropertyClass, EveryXmlTypeNameGivesItsCode)
{
    const char *const names[] = {
        "Boolean", "Integer", "IntegerHex", "IntegerRange", "String", "FileName",
        "ProjFileName", "StringList", "DirPath", "DirPathList", "Enumeration", "Color",
        "Font", "FixedPitchFont", "Custom", "JavaScript",
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int code = 0; code < int(std::size(names)); ++code) {
        SCOPED_TRACE(names[code]);
        const std::string text = std::string("<p type=\"") + names[code] + "\"/>";
        DefinitionFile file;
        ASSERT_TRUE(file.load(dir, text.c_str()));
        EXPECT_EQ(PropertyClass(*file.document.root).type(), code);
    }
}

TEST(PropertyClass, XmlPageIsSetByTheCallerAndNormalised)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DefinitionFile file;
    ASSERT_TRUE(file.load(dir, "<property name=\"user\" type=\"String\" group=\"Login Options\"/>"));
    PropertyClass pc(*file.document.root);
    // The constructor has already shortened the group to Login; the page arrives afterwards and
    // still goes through the mapping from General to Code.
    pc.setPage(QStringLiteral("General"));
    EXPECT_EQ(pc.page(), "Code");
    EXPECT_EQ(pc.group(), "Login");
}
