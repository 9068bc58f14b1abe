// Checks the installed catalogue of environment settings (bin/environment.xml): its form,
// its counts and the values the settings registry and the options dialog rely on.

#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// Both ATRIUM macros must expand to string literals, since they are joined to the file names by
// literal concatenation. The fixture parses the staged copy; the source copy serves just for the
// comparison in the first test.
const QString kStagedCatalogue = QStringLiteral(ATRIUM_STAGE_BIN "/environment.xml");
const QString kSourceCatalogue = QStringLiteral(ATRIUM_SOURCE_DIR "/data/environment.xml");

// One item element as written in the file. The limits are optional so that an absent limit differs
// from a limit of 0, and texts likewise has no entry for an absent child element.
struct CatalogueItem
{
    QString name;
    QString type;
    std::optional<qlonglong> minimum;
    std::optional<qlonglong> maximum;
    bool hidden = false;
    QMap<QString, QString> texts; // child tag -> text; absent tags are missing

    // Returns nullopt for an absent tag, where page() and group() return an empty string. Use this
    // one when a test must tell a missing element from an empty one.
    std::optional<QString> text(const QString &tag) const
    {
        const auto it = texts.constFind(tag);
        if (it == texts.constEnd())
            return std::nullopt;
        return *it;
    }
    QString page() const { return texts.value(QStringLiteral("page")); }
    QString group() const { return texts.value(QStringLiteral("group")); }
    // Splits the choices at semicolons, so "No;Yes" gives two entries. An absent element gives an
    // empty list; splitting an empty string would give a list with one empty entry instead.
    QStringList enumerates() const
    {
        const auto e = text(QStringLiteral("enumerates"));
        return e ? e->split(QLatin1Char(';')) : QStringList();
    }
};

std::string str(const QString &s)
{
    return s.toStdString();
}

// An absent attribute is fine and gives nullopt. Text that is not a number sets bad, which is not
// reset here, so the caller can pass one flag through several calls and test it once at the end.
std::optional<qlonglong> integerAttribute(const QDomElement &element, const QString &name,
                                          bool *bad)
{
    if (!element.hasAttribute(name))
        return std::nullopt;
    bool ok = false;
    const qlonglong value = element.attribute(name).toLongLong(&ok);
    if (!ok)
        *bad = true;
    return value;
}

// Loads the staged file once; every test reads the same parsed items.
class EnvironmentCatalogue : public ::testing::Test
{
protected:
    // Problems are noted in loadError and end the load at once, leaving the items read so far.
    // SetUp then turns the note into a failure of each test, so no test body works on a partial
    // list.
    static void SetUpTestSuite()
    {
        loadError = new QString;
        items = new std::vector<CatalogueItem>;
        QFile file(kStagedCatalogue);
        if (!file.open(QIODevice::ReadOnly)) {
            *loadError = QStringLiteral("cannot open ") + kStagedCatalogue;
            return;
        }
        QDomDocument document;
        QString message;
        int line = 0;
        int column = 0;
        // On failure setContent fills in the message and position, which go into the error text as
        // message, line and column.
        if (!document.setContent(&file, &message, &line, &column)) {
            *loadError = QStringLiteral("%1 at %2:%3").arg(message).arg(line).arg(column);
            return;
        }
        const QDomElement root = document.documentElement();
        if (root.tagName() != QLatin1String("root")) {
            *loadError = QStringLiteral("document element is ") + root.tagName();
            return;
        }
        // Walking by sibling elements skips comments and white space between items. The file order
        // is kept in the vector, and the order tests depend on that.
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() != QLatin1String("item")) {
                *loadError = QStringLiteral("unexpected element ") + e.tagName();
                return;
            }
            CatalogueItem item;
            item.name = e.attribute(QStringLiteral("name"));
            item.type = e.attribute(QStringLiteral("type"));
            bool bad = false;
            item.minimum = integerAttribute(e, QStringLiteral("minimum"), &bad);
            item.maximum = integerAttribute(e, QStringLiteral("maximum"), &bad);
            if (bad) {
                *loadError = QStringLiteral("bad limit on ") + item.name;
                return;
            }
            if (e.hasAttribute(QStringLiteral("hidden"))) {
                // Just the exact text "true" is accepted. A value such as "false" stops the load,
                // because otherwise the mere presence of the attribute would hide the item.
                if (e.attribute(QStringLiteral("hidden")) != QLatin1String("true")) {
                    *loadError = QStringLiteral("bad hidden attribute on ") + item.name;
                    return;
                }
                item.hidden = true;
            }
            for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                // Checked before the insert, since QMap::insert would silently replace the first
                // text with the second.
                if (item.texts.contains(c.tagName())) {
                    *loadError = QStringLiteral("repeated ") + c.tagName() + " in " + item.name;
                    return;
                }
                item.texts.insert(c.tagName(), c.text());
            }
            items->push_back(item);
        }
    }

    static void TearDownTestSuite()
    {
        delete items;
        items = nullptr;
        delete loadError;
        loadError = nullptr;
    }

    // A fatal failure in SetUp keeps the test body from running, so the bodies can take the
    // catalogue as fully loaded.
    void SetUp() override { ASSERT_TRUE(loadError->isEmpty()) << str(*loadError); }

    // Linear search returning the first match, or null when the key is absent. The pointer refers
    // into the shared vector, which does not change after loading, so it holds until the suite is
    // torn down.
    static const CatalogueItem *find(const QString &name)
    {
        for (const CatalogueItem &item : *items)
            if (item.name == name)
                return &item;
        return nullptr;
    }

    // Gives the position in file order, or -1 when the key is absent. Order checks must rule out
    // -1 themselves, because it compares as less than any real position.
    static int indexOf(const QString &name)
    {
        for (size_t i = 0; i < items->size(); ++i)
            if ((*items)[i].name == name)
                return int(i);
        return -1;
    }

    // Static because the suite functions run without a fixture object, and googletest creates a
    // new fixture object for each test.
    static QString *loadError;
    static std::vector<CatalogueItem> *items;
};

QString *EnvironmentCatalogue::loadError = nullptr;
std::vector<CatalogueItem> *EnvironmentCatalogue::items = nullptr;

// Each name serves both as a part of the key and as the start of the group title, as in "Java
// Settings". Four languages with nine settings each make the 36 items that CountsPerPage expects
// on the Languages page.
const QStringList kLanguages = {"Default", "Java", "C and C++", "Assembly Language"};
// The order is significant: entry i is expected i places after "Tab Size" in the file.
const QStringList kLanguageSettings = {"Tab Size",   "Size",        "Use Tabs",
                                       "Indent Mode", "Open Brace", "Close Brace",
                                       "Context Lines", "Keywords", "Column Guides"};
// These are key parts, not titles. The family test pairs them by index with its own list of group
// titles, so both lists must keep the same order and length.
const QStringList kVariableWindows = {"LocalsWindow", "GlobalsWindow", "AutosWindow",
                                      "Watch1Window", "Watch2Window", "Watch3Window",
                                      "Watch4Window"};
const QStringList kVariableWindowSettings = {"Show Address Column", "Show Size Column",
                                             "Show Type Column", "Show Member Functions"};
// In file order, as the last entries of the catalogue. DefinitionOrder uses a literal 9 for the
// length of this list, so the two must change together.
const QStringList kImmediateOperations = {"Commit", "Update", "Revert",   "Lock", "Unlock",
                                          "Add",    "Remove", "Resolved", "Get"};

} // namespace

TEST(EnvironmentCatalogueFile, StagedCopyIsWellFormedAndMatchesTheSource)
{
    QFile staged(kStagedCatalogue);
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly)) << str(kStagedCatalogue);
    QFile source(kSourceCatalogue);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << str(kSourceCatalogue);
    // Compares raw bytes, so even a change in line endings or white space between the two copies
    // counts as a difference.
    EXPECT_EQ(staged.readAll(), source.readAll()) << "the staged catalogue is out of date";

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The comparison of the two copies has already been made at this point, so a machine without
    // the tool loses no more than the second opinion on the syntax.
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    QProcess process;
    process.start(xmllint, {QStringLiteral("--noout"), kStagedCatalogue});
    // The wait is in milliseconds, so 30 seconds. It also returns false when the program could not
    // be started, and the exit values below would then mean nothing.
    ASSERT_TRUE(process.waitForFinished(30000));
    // Checked along with the exit code, because the code is meaningful just for a process that
    // ended normally.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST_F(EnvironmentCatalogue, ItemsAreWellFormedAndKeysUnique)
{
    // "17" is a literal type name in the catalogue, carried by "Terminal
    // Emulator/Communications/Port", and is not a count or a limit.
    const QSet<QString> types = {"Boolean",    "Integer",     "IntegerRange",  "String",
                                 "FileName",   "StringList",  "Enumeration",   "Font",
                                 "FixedPitchFont", "Custom",  "17"};
    const QSet<QString> tags = {"page",       "group",   "short",   "long",
                                "enumerates", "default", "special", "suffix"};
    // The closing slash is part of each prefix, so "Find/" does not match keys that start with
    // "Find Window/" and each of these needs its own entry.
    const QStringList prefixes = {"Environment/", "Text Editor/",    "Debugging/",
                                  "Project Explorer/", "Find In Files/", "Find/",
                                  "Find Window/", "Terminal Emulator/", "Debug Terminal/",
                                  "Windows/"};
    QSet<QString> seen;
    for (const CatalogueItem &item : *items) {
        SCOPED_TRACE(str(item.name));
        EXPECT_FALSE(item.name.isEmpty());
        // Duplicates matter to the other tests too: find and indexOf stop at the first match, so a
        // second item under the same key would go unseen there.
        EXPECT_FALSE(seen.contains(item.name)) << "duplicate key";
        seen.insert(item.name);
        EXPECT_TRUE(std::any_of(prefixes.begin(), prefixes.end(),
                                [&](const QString &p) { return item.name.startsWith(p); }));
        EXPECT_TRUE(types.contains(item.type)) << str(item.type);
        for (auto it = item.texts.cbegin(); it != item.texts.cend(); ++it) {
            EXPECT_TRUE(tags.contains(it.key())) << str(it.key());
            // Stray spaces or line breaks would end up in the dialog and in stored values.
            EXPECT_EQ(it.value(), it.value().trimmed()) << str(it.key());
            // A setting without, say, a default must leave the element out. Other tests read
            // absence as "none", and an empty element would not compare equal to that.
            EXPECT_FALSE(it.value().isEmpty()) << "empty " << str(it.key());
        }
        // Hidden items are exempt because one of them, "Environment/Active Atrium Theme", has no
        // texts at all.
        if (!item.hidden) {
            for (const char *tag : {"page", "group", "short", "long"})
                EXPECT_TRUE(item.text(QString::fromLatin1(tag))) << "no " << tag;
        }
    }
    // The total of the 393 shown and 22 hidden items counted in CountsPerPage. Adding or removing
    // a setting means updating the figures in both tests.
    EXPECT_EQ(items->size(), 415u);
}

// Counts the shown items per page and compares them with a table, then checks the totals. A new
// setting changes its page's row, the subtotal that holds this page and the overall count.
TEST_F(EnvironmentCatalogue, CountsPerPage)
{
    struct Case
    {
        const char *page;
        int count;
    };
    const Case cases[] = {
        {"Environment", 60}, {"Building", 16}, {"Source Control", 11}, {"Text Editor", 149},
        {"Languages", 36},   {"Windows", 100}, {"Debugging", 21},
    };
    QMap<QString, int> counts;
    int registered = 0;
    int hidden = 0;
    for (const CatalogueItem &item : *items) {
        // Hidden items are kept out of the page counts, since their page is empty or "(Internal)"
        // and would show up below as an unknown page.
        if (item.hidden) {
            ++hidden;
        } else {
            ++registered;
            ++counts[item.page()];
        }
    }
    int listed = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(counts.value(QString::fromLatin1(c.page)), c.count);
        // Adds up the table itself, so that 60 + 16 + 11 + 149 + 36 + 100 + 21 is held to 393
        // apart from what the file contains.
        listed += c.count;
    }
    // QMap::value does not insert missing keys, so the size still counts just the pages met in the
    // file. An eighth page, for example from a misspelt name, makes it differ from the seven rows.
    EXPECT_EQ(counts.size(), int(std::size(cases))) << "a setting names an unknown page";
    EXPECT_EQ(listed, 393);
    EXPECT_EQ(registered, 393);
    EXPECT_EQ(hidden, 22);
    // The three subtotals, 87, 185 and 121, divide the seven pages among them and add up to the
    // same 393.
    EXPECT_EQ(counts.value("Environment") + counts.value("Building")
                  + counts.value("Source Control"),
              87);
    EXPECT_EQ(counts.value("Text Editor") + counts.value("Languages"), 185);
    EXPECT_EQ(counts.value("Windows") + counts.value("Debugging"), 121);
}

// Checks the link between the hidden flag and the page text in both directions, then the exact
// list of hidden keys, and lastly some values of these settings.
TEST_F(EnvironmentCatalogue, HiddenSettingsAreExactlyThoseWithoutARealPage)
{
    const QStringList expected = {
        "Environment/Main Window/State",
        "Environment/Main Window/Geometry",
        "Environment/Main Window/Toolbar State",
        "Environment/Bookmarks",
        "Environment/Bookmark Default Fill",
        "Environment/HUD List",
        "Text Editor/Color Scheme V4",
        "Environment/Output Window View",
        "Environment/User Settings",
        "Find Window/Context",
        "Find Window/File Type",
        "Find Window/Show Options",
        "Environment/Clipboard Ring/Contents",
        "Environment/Perspectives",
        "Environment/Internet/Download History",
        "Environment/JavaScript/Console History",
        "Environment/Forthlet/Console History",
        "Environment/Calcpad/Console History",
        "Environment/Debug Immediate Window/Console History",
        "Environment/Package/Source Directory",
        "Environment/Package/Source URL",
        "Environment/Active Atrium Theme",
    };
    QStringList hidden;
    for (const CatalogueItem &item : *items) {
        SCOPED_TRACE(str(item.name));
        const QString page = item.page();
        // An equality rather than an implication: a hidden item with a real page fails, and so
        // does a shown item without one.
        EXPECT_EQ(item.hidden, page.isEmpty() || page == QLatin1String("(Internal)"));
        if (item.hidden)
            hidden << item.name;
    }
    // Sorted copies make this a comparison of content alone. The places of several of these keys
    // are checked in DefinitionOrder.
    QStringList sortedHidden = hidden;
    QStringList sortedExpected = expected;
    sortedHidden.sort();
    sortedExpected.sort();
    EXPECT_EQ(sortedHidden, sortedExpected);

    for (const QString &name : expected) {
        SCOPED_TRACE(str(name));
        const CatalogueItem *item = find(name);
        // Fatal, since the pointer is used right after. It also covers the unchecked find calls
        // below the loop, whose keys are all in the expected list.
        ASSERT_NE(item, nullptr);
        if (name == QLatin1String("Environment/Active Atrium Theme")) {
            // No catalogue texts at all: the page stays empty.
            EXPECT_TRUE(item->texts.isEmpty());
            EXPECT_EQ(item->type, "String");
            continue;
        }
        for (const char *tag : {"page", "group", "short", "long"})
            EXPECT_EQ(item->text(QString::fromLatin1(tag)), QStringLiteral("(Internal)")) << tag;
    }
    EXPECT_EQ(find("Environment/Main Window/State")->text("default"), QStringLiteral("Maximized"));
    EXPECT_EQ(find("Environment/Output Window View")->text("default"), QStringLiteral("Tasks"));
    // No default element at all, which differs from a default with empty text.
    EXPECT_EQ(find("Environment/Main Window/Geometry")->text("default"), std::nullopt);
    EXPECT_EQ(find("Environment/Bookmarks")->type, "StringList");

    const CatalogueItem *fill = find("Environment/Bookmark Default Fill");
    EXPECT_EQ(fill->type, "Enumeration");
    EXPECT_EQ(fill->text("default"), QStringLiteral("Green"));
    const QStringList fills = fill->enumerates();
    // The size and three positions pin the list: first, fifth and last. value() gives an empty
    // string for an index past the end, so a shorter list fails the checks instead of stopping the
    // program.
    EXPECT_EQ(fills.size(), 20);
    EXPECT_EQ(fills.value(0), "Red");
    EXPECT_EQ(fills.value(4), "Green");
    EXPECT_EQ(fills.value(19), "Dark Maroon");
    // Any name containing Grey or Gray is refused, so "Dark Gray" would fail too, while White and
    // Black are refused just as whole names.
    for (const QString &c : fills)
        EXPECT_FALSE(c.contains("Grey") || c.contains("Gray") || c == "White" || c == "Black")
            << str(c);

    const CatalogueItem *options = find("Find Window/Show Options");
    EXPECT_EQ(options->type, "Boolean");
    EXPECT_EQ(options->enumerates(), QStringList({"No", "Yes"}));
    EXPECT_EQ(options->text("default"), QStringLiteral("No"));
}

// Each type has its own rule: a Boolean has no labels or two different ones, an Enumeration or
// Custom item needs a list unless code fills it, and other types must have none. Defaults are
// compared as exact text.
TEST_F(EnvironmentCatalogue, ChoiceDefaultsAreAmongTheirEnumerates)
{
    // The code fills these lists in: the editor's encodings and the installed themes.
    const QSet<QString> filledByCode = {"Text Editor/Default Codec", "Environment/Atrium Theme"};
    int booleansWithoutLabels = 0;
    for (const CatalogueItem &item : *items) {
        SCOPED_TRACE(str(item.name));
        const QStringList enumerates = item.enumerates();
        const std::optional<QString> defaultText = item.text("default");
        if (item.type == QLatin1String("Boolean")) {
            // Fatal because the default is dereferenced in both branches. A failure here ends the
            // whole test, so items further down the file are not checked in that run.
            ASSERT_TRUE(defaultText);
            if (enumerates.isEmpty()) {
                // Read as "true"/"yes"/"1"; anything else is false.
                ++booleansWithoutLabels;
                EXPECT_TRUE(*defaultText == "Yes" || *defaultText == "No") << str(*defaultText);
            } else {
                // With labels the default is one of them and not Yes or No as such. "Hide;Show"
                // with the default "Hide" passes, while a default of "No" would fail there.
                EXPECT_EQ(enumerates.size(), 2);
                EXPECT_TRUE(enumerates.contains(*defaultText)) << str(*defaultText);
                EXPECT_NE(enumerates.value(0), enumerates.value(1));
            }
        } else if (item.type == QLatin1String("Enumeration")
                   || item.type == QLatin1String("Custom")) {
            // For these two keys the file must hold no choices, so there is nothing to compare a
            // default with. Their defaults are checked by name after the loop.
            if (filledByCode.contains(item.name)) {
                EXPECT_TRUE(enumerates.isEmpty());
                continue;
            }
            ASSERT_FALSE(enumerates.isEmpty());
            ASSERT_TRUE(defaultText);
            EXPECT_TRUE(enumerates.contains(*defaultText)) << str(*defaultText);
            // A set drops repeats, so it is smaller than the list as soon as one choice occurs
            // twice.
            EXPECT_EQ(QSet<QString>(enumerates.begin(), enumerates.end()).size(),
                      enumerates.size())
                << "repeated choice";
        } else {
            // A StringList falls in this branch as well: its semicolon-separated entries stand in
            // the default, as with "Text Editor/LINT Tags", and not in enumerates.
            EXPECT_TRUE(enumerates.isEmpty()) << str(item.type);
        }
    }
    EXPECT_EQ(booleansWithoutLabels, 15);
    EXPECT_EQ(find("Text Editor/Default Codec")->text("default"), QStringLiteral("Default"));
    EXPECT_EQ(find("Environment/Atrium Theme")->text("default"), std::nullopt);
}

TEST_F(EnvironmentCatalogue, RangesHoldTheirDefaults)
{
    int ranges = 0;
    for (const CatalogueItem &item : *items) {
        SCOPED_TRACE(str(item.name));
        if (item.type != QLatin1String("IntegerRange")) {
            // Limits belong to IntegerRange alone. A plain Integer such as "Text
            // Editor/Formatting/AccessModifierOffset", with its default of -2, must carry neither
            // of them.
            EXPECT_FALSE(item.minimum || item.maximum) << "limits on a " << str(item.type);
            continue;
        }
        ++ranges;
        // Both limits are required, and the check is fatal because they are dereferenced from here
        // on.
        ASSERT_TRUE(item.minimum && item.maximum);
        EXPECT_LE(*item.minimum, *item.maximum);
        // The largest value of a signed 32-bit integer. Limits are parsed as 64-bit numbers, so a
        // larger one is seen here as it was written instead of failing to parse.
        // "Environment/Debugger/Array Elements Prompt Size" uses exactly this maximum.
        EXPECT_LE(*item.maximum, qlonglong(2147483647));
        const std::optional<QString> defaultText = item.text("default");
        if (!defaultText) {
            // Only the thread count starts empty, shown as its special text.
            EXPECT_EQ(item.name, "Environment/Build/Building Threads");
            continue;
        }
        bool ok = false;
        // The default is stored as text, so it must first parse as a whole number. For
        // "Environment/Error Display Timeout" the text "3" becomes 3 and lies within 2 to 10, both
        // ends included.
        const qlonglong value = defaultText->toLongLong(&ok);
        ASSERT_TRUE(ok) << str(*defaultText);
        EXPECT_GE(value, *item.minimum);
        EXPECT_LE(value, *item.maximum);
    }
    EXPECT_EQ(ranges, 48);
}

// Compares chosen items with literal values in nearly every field, to catch wrong contents that
// the general rules in the other tests would let through.
TEST_F(EnvironmentCatalogue, SpotCheckedSettings)
{
    struct Case
    {
        const char *name;
        const char *type;
        const char *page;
        const char *group;
        const char *title;
        const char *defaultText; // nullptr: no default element
        const char *enumerates;  // nullptr: none
        qlonglong minimum;       // used when minimum <= maximum
        qlonglong maximum;
        const char *special;
        const char *suffix;
    };
    // A row ending its limits with 1, 0 has minimum above maximum, which marks an item that must
    // have no limits. A pair such as 0, 128 is compared as it stands.
    const Case cases[] = {
        {"Environment/Error Display Timeout", "IntegerRange", "Environment", "User Interface",
         "Error Display Timeout", "3", nullptr, 2, 10, "None", "seconds"},
        {"Environment/Build/Building Threads", "IntegerRange", "Building", "Build Acceleration",
         "Parallel Building Threads", nullptr, nullptr, 0, 128, "Auto", nullptr},
        {"Environment/Printing/Page Size", "Enumeration", "Environment", "Print", "Page Size", "A4",
         "A4;B5;Letter;Legal;Executive;A0;A1;A2;A3;A5;A6;A7;A8;A9;B0;B1;B10;B2;B3;B4;B6;B7;B8;B9;"
         "Envelope C5;Envelope #10;Envelope DL;Folio;Ledger;Tabloid",
         1, 0, nullptr, nullptr},
        {"Environment/Build/Tool Chain Root Directory", "String", "Building", "Build",
         "Toolchain Root Directory", "$(AtriumDir)", nullptr, 1, 0, nullptr, nullptr},
        {"Environment/Package/Destination Directory", "String", "Environment", "Package Manager",
         "Package Directory", "$(AtriumUserDir)/packages", nullptr, 1, 0, nullptr, nullptr},
        {"Environment/Package/Verify Downloads", "Boolean", "Environment", "Package Manager",
         "Verify Package Downloads", "Yes", nullptr, 1, 0, nullptr, nullptr},
        {"Environment/Internet/HTTP Proxy Port", "IntegerRange", "Environment", "Internet",
         "HTTP Proxy Port", "0", nullptr, 0, 65535, nullptr, nullptr},
        {"Environment/Internet/HTTP Proxy Server", "String", "Environment", "Internet",
         "HTTP Proxy Host", nullptr, nullptr, 1, 0, nullptr, nullptr},
        {"Text Editor/Backup File Depth", "IntegerRange", "Text Editor", "Save",
         "Backup File History Depth", "0", nullptr, 0, 9, "No", "files"},
        {"Text Editor/Auto Recovery Keep Time", "IntegerRange", "Text Editor", "Auto Recovery",
         "Auto Recovery Keep Time", "28", nullptr, 0, 365, "Disabled", "days"},
        {"Text Editor/Default Line Endings", "Enumeration", "Text Editor", "Save",
         "Default Line Endings", "Unix (LF)", "Windows (CR+LF);Unix (LF);OS-9 (CR)", 1, 0, nullptr,
         nullptr},
        {"Text Editor/Auto Surround", "Boolean", "Text Editor", "Programmer Assistance",
         "Auto-Surround Text", "Enabled", "Disabled;Enabled", 1, 0, nullptr, nullptr},
        {"Text Editor/LINT Tags", "StringList", "Text Editor", "Programmer Assistance",
         "Lint Tag List", "lint;FALLTHROUGH;FALLTHRU;ARGSUSED;NOTREACHED;LINTLIBRARY;VARARGS;NOSTRICT",
         nullptr, 1, 0, nullptr, nullptr},
        {"Text Editor/Formatting/AccessModifierOffset", "Integer", "Text Editor", "Formatting",
         "Access Modifier Offset", "-2", nullptr, 1, 0, nullptr, nullptr},
        {"Text Editor/Formatting/IncludeIsMainRegex", "String", "Text Editor", "Formatting",
         "Include Is Main Regex", "(Test)?$", nullptr, 1, 0, nullptr, nullptr},
        {"Text Editor/FormattingStyle", "Enumeration", "Text Editor", "Formatting",
         "Formatting Style", "Velkor",
         "Chromium;Google;GNU;Linux Kernel;LLVM;Mozilla;Nordic Semiconductor;Velkor;Visual Studio;"
         "WebKit",
         1, 0, nullptr, nullptr},
        {"Text Editor/Indent/C and C++/Context Lines", "IntegerRange", "Languages",
         "C and C++ Settings", "Indent Context", "100", nullptr, 1, 100, nullptr, "lines"},
        {"Environment/Project Explorer/Statistics Format", "Boolean", "Windows", "Project Explorer",
         "Show Statistics Rounded", "Sizes Rounded to Nearest 0.1K",
         "Size In Bytes;Sizes Rounded to Nearest 0.1K", 1, 0, nullptr, nullptr},
        {"Environment/Call Stack/Show Parameter Names", "Boolean", "Windows", "Call Stack",
         "Show Parameter Names", "Yes", "No;Yes", 1, 0, nullptr, nullptr},
        {"Terminal Emulator/Communications/Port", "17", "Windows", "Terminal Emulator", "Port",
         "/dev/ttyS0", nullptr, 1, 0, nullptr, nullptr},
        {"Terminal Emulator/Communications/Baud Rate", "Enumeration", "Windows",
         "Terminal Emulator", "Baud Rate", "9600",
         "115200;57600;38400;19200;14400;9600;4800;2400;1200;600;300;110", 1, 0, nullptr, nullptr},
        {"Environment/Debugger/Array Elements Prompt Size", "IntegerRange", "Debugging", "Display",
         "Prompt To Display If More Than", "256", nullptr, 1, 2147483647, nullptr, "elements"},
        {"Environment/Debugger/Floating Point Format Display", "Custom", "Debugging", "Display",
         "Display Floating Point Number In", "%g", "%g;%f;%e", 1, 0, nullptr, "format"},
        {"Environment/Clipboard Ring/Max Entries", "IntegerRange", "Windows", "Clipboard Ring",
         "Maximum Items Held In Ring", "12", nullptr, 5, 20, nullptr, nullptr},
        {"Environment/Symbol Browser/Display Value", "Boolean", "Windows", "Symbol Browser",
         "Value Field", "Hide", "Hide;Show", 1, 0, nullptr, nullptr},
        {"Environment/Source Code Control/Immediate Resolved", "Boolean", "Source Control",
         "Preference", "Immediate Resolved", "No", "No;Yes", 1, 0, nullptr, nullptr},
    };
    // Turns a null pointer into nullopt, so a null in the table demands that the element be absent
    // and does not merely skip the check.
    auto optionalText = [](const char *s) {
        return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CatalogueItem *item = find(QString::fromUtf8(c.name));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->hidden);
        EXPECT_EQ(item->type, QString::fromUtf8(c.type));
        EXPECT_EQ(item->page(), QString::fromUtf8(c.page));
        EXPECT_EQ(item->group(), QString::fromUtf8(c.group));
        EXPECT_EQ(item->text("short"), optionalText(c.title));
        EXPECT_EQ(item->text("default"), optionalText(c.defaultText));
        EXPECT_EQ(item->text("enumerates"), optionalText(c.enumerates));
        EXPECT_EQ(item->text("special"), optionalText(c.special));
        EXPECT_EQ(item->text("suffix"), optionalText(c.suffix));
        if (c.minimum <= c.maximum) {
            // Comparing an optional with a plain number is false when the optional is empty, so a
            // missing limit fails here without a separate check.
            EXPECT_EQ(item->minimum, c.minimum);
            EXPECT_EQ(item->maximum, c.maximum);
        } else {
            EXPECT_FALSE(item->minimum || item->maximum);
        }
    }
}

// Two families are generated from lists here, and their items must stand next to each other in
// list order. The positions come from the first member, so the families may move within the file
// as long as each block stays whole.
TEST_F(EnvironmentCatalogue, RepeatedFamiliesAreAlikeAndInLoopOrder)
{
    // Each language: nine settings, consecutive, same columns as "Default" but the group.
    for (const QString &language : kLanguages) {
        SCOPED_TRACE(str(language));
        const QString prefix = "Text Editor/Indent/" + language + "/";
        // Position of "Tab Size" for this language. The other eight settings are then expected at
        // first + 1 to first + 8.
        const int first = indexOf(prefix + kLanguageSettings.first());
        ASSERT_GE(first, 0);
        for (int i = 0; i < kLanguageSettings.size(); ++i) {
            SCOPED_TRACE(str(kLanguageSettings[i]));
            // Guards the indexing below when a block is cut short at the end of the file.
            ASSERT_LT(size_t(first + i), items->size());
            const CatalogueItem &item = (*items)[size_t(first + i)];
            EXPECT_EQ(item.name, prefix + kLanguageSettings[i]);
            EXPECT_EQ(item.page(), "Languages");
            EXPECT_EQ(item.group(), language + " Settings");
            // For the language "Default" the model is the item itself, so these comparisons tell
            // something for the other three languages. The long text is not compared.
            const CatalogueItem *model =
                find("Text Editor/Indent/Default/" + kLanguageSettings[i]);
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(item.type, model->type);
            EXPECT_EQ(item.minimum, model->minimum);
            EXPECT_EQ(item.maximum, model->maximum);
            for (const char *tag : {"short", "enumerates", "default", "special", "suffix"})
                EXPECT_EQ(item.text(QString::fromLatin1(tag)), model->text(QString::fromLatin1(tag)))
                    << tag;
        }
    }
    // The loop compares languages just with each other, so an error made in all four would pass.
    // These fixed values tie the family to known contents.
    const CatalogueItem *tabSize = find("Text Editor/Indent/Java/Tab Size");
    EXPECT_EQ(tabSize->text("default"), QStringLiteral("8"));
    EXPECT_EQ(tabSize->minimum, 1);
    EXPECT_EQ(tabSize->maximum, 32);
    EXPECT_EQ(find("Text Editor/Indent/Assembly Language/Indent Mode")->text("enumerates"),
              QStringLiteral("None;Indent;Smart"));

    // Group titles in the order of kVariableWindows: index 3 pairs "Watch1Window" in the key with
    // "Watch 1" as the title.
    const QStringList groups = {"Locals",  "Globals", "Autos",  "Watch 1",
                                "Watch 2", "Watch 3", "Watch 4"};
    for (int w = 0; w < kVariableWindows.size(); ++w) {
        SCOPED_TRACE(str(kVariableWindows[w]));
        const QString prefix = "Environment/" + kVariableWindows[w] + "/";
        const int first = indexOf(prefix + kVariableWindowSettings.first());
        ASSERT_GE(first, 0);
        for (int i = 0; i < kVariableWindowSettings.size(); ++i) {
            ASSERT_LT(size_t(first + i), items->size());
            const CatalogueItem &item = (*items)[size_t(first + i)];
            EXPECT_EQ(item.name, prefix + kVariableWindowSettings[i]);
            EXPECT_EQ(item.type, "Boolean");
            EXPECT_EQ(item.page(), "Windows");
            EXPECT_EQ(item.group(), groups[w]);
            EXPECT_EQ(item.text("default"), QStringLiteral("No"));
        }
    }
}

// Fixes the order of the file at both ends by position, in between by pairs, and inside two groups
// by their full lists.
TEST_F(EnvironmentCatalogue, DefinitionOrder)
{
    // The main-window, bookmark, HUD and colour-scheme settings come first.
    const QStringList head = {"Environment/Main Window/State", "Environment/Main Window/Geometry",
                              "Environment/Main Window/Toolbar State", "Environment/Bookmarks",
                              "Environment/Bookmark Default Fill", "Environment/HUD List",
                              "Text Editor/Color Scheme V4"};
    for (int i = 0; i < head.size(); ++i)
        EXPECT_EQ(indexOf(head[i]), i) << str(head[i]);

    // The run ends with the terminal emulator and then the nine immediate operations.
    const int n = int(items->size());
    for (int i = 0; i < kImmediateOperations.size(); ++i)
        EXPECT_EQ(indexOf("Environment/Source Code Control/Immediate " + kImmediateOperations[i]),
                  n - 9 + i);
    for (int i = n - 21; i < n - 9; ++i)
        EXPECT_EQ((*items)[size_t(i)].group(), "Terminal Emulator") << i;

    struct Before
    {
        const char *earlier;
        const char *later;
    };
    // Each pair fixes just which of the two comes first; other settings may stand between them.
    const Before pairs[] = {
        {"Text Editor/Auto Recovery Keep Time", "Environment/Output Window View"},
        {"Environment/Output Window View", "Environment/User Settings"},
        {"Text Editor/Default Codec", "Text Editor/Indent/Default/Tab Size"},
        {"Text Editor/Indent/Assembly Language/Column Guides",
         "Text Editor/Formatting/AccessModifierOffset"},
        {"Environment/Load Last Project On Startup", "Environment/LocalsWindow/Show Address Column"},
        {"Environment/Watch4Window/Show Member Functions", "Environment/Symbol Browser/Grouping"},
        {"Find In Files/Collapse Results", "Find Window/Context"},
        {"Environment/Clipboard Ring/Contents", "Environment/Clipboard Ring/Max Entries"},
        {"Environment/External Web Browser", "Environment/Perspectives"},
        {"Environment/Internet/Download History", "Environment/Package/Use Content Delivery Network"},
        {"Environment/Debug Immediate Window/Console History",
         "Environment/Browser/Underline Web Links"},
        {"Environment/Package/Source URL", "Environment/Package/Destination Directory"},
    };
    for (const Before &p : pairs) {
        SCOPED_TRACE(std::string(p.earlier) + " < " + p.later);
        const int a = indexOf(QString::fromUtf8(p.earlier));
        const int b = indexOf(QString::fromUtf8(p.later));
        // Both keys must exist before they are compared. A missing earlier key gives -1, which
        // would pass the less-than check unnoticed.
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_LT(a, b);
    }
    // A stricter check than the pairs above: these two must be direct neighbours, and so must the
    // three hidden "Find Window" settings that follow.
    EXPECT_EQ(indexOf("Environment/Active Atrium Theme"), indexOf("Environment/Atrium Theme") + 1);
    const int findWindow = indexOf("Find Window/Context");
    EXPECT_EQ(indexOf("Find Window/File Type"), findWindow + 1);
    EXPECT_EQ(indexOf("Find Window/Show Options"), findWindow + 2);

    // Within a group the settings keep their listed order; spot-check two groups whole.
    struct Group
    {
        const char *page;
        const char *group;
        QStringList names;
    };
    // Members are chosen by page and group text and not by key, which is why "Environment/Clear
    // Debug Terminal On Run" belongs to the "Window" group of the Debugging page.
    const Group groups[] = {
        {"Environment", "Startup",
         {"Environment/Splash Screen", "Environment/Permit Multiple Atrium Instances",
          "Environment/General/Solution Directory", "Environment/Load Last Project On Startup"}},
        {"Debugging", "Window",
         {"Debugging/Show Transcript On Load", "Debugging/Hide Transcript On Successful Load",
          "Environment/Clear Debug Terminal On Run"}},
    };
    for (const Group &g : groups) {
        SCOPED_TRACE(g.group);
        QStringList found;
        for (const CatalogueItem &item : *items)
            if (!item.hidden && item.page() == g.page && item.group() == g.group)
                found << item.name;
        // List equality covers order as well as content, so a setting that is added to, missing
        // from or moved within the group fails.
        EXPECT_EQ(found, g.names);
    }
}
