/*
 * Builds small ar archives in memory and checks how ElfArchive loads them, looks up symbols and
 * refuses damaged input. A generated ELF object becomes a member's data, buildArchive lays the
 * members out behind an optional symbol index and long names table, and the resulting bytes go to
 * ElfArchive::load. The index is written from the symbols a test lists, not from the objects, so
 * the two can be made to differ. The damage cases mostly patch or cut one good image at fixed
 * header offsets and compare the exact error text obtained through loadError.
 */
#include "debug/ElfArchive.h"
#include "debug/ElfFile.h"

#include "testsupport/ElfImageBuilder.h"

#include "base/HException.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An object that defines one global function of the given name.
QByteArray objectDefining(const QByteArray &symbol)
{
    ElfImageBuilder builder;
    builder.type = 1;
    builder.addSection(ElfImageBuilder::Section{".text", 1, 6, 0, QByteArray(4, '\0')});
    // 0x12 is the ELF symbol info byte: binding 1 (global) in the high four bits, type 2
    // (function) in the low four.
    builder.symbols = {{symbol, 0, 4, 0x12, 1}};
    return builder.build();
}

// The fields are fixed-width and space-filled: 16 + 12 + 6 + 6 + 8 + 10 + 2 = 60 bytes, which puts
// the size field at offset 48. The damage cases and the offset arithmetic in buildArchive rely on
// both numbers. leftJustified does not truncate, so a name over 16 bytes would shift every later
// field.
QByteArray memberHeader(const QByteArray &name, qsizetype size)
{
    QByteArray header = name.leftJustified(16, ' ');
    header += QByteArray("0").leftJustified(12, ' ');
    header += QByteArray("0").leftJustified(6, ' ');
    header += QByteArray("0").leftJustified(6, ' ');
    header += QByteArray("644").leftJustified(8, ' ');
    header += QByteArray::number(size).leftJustified(10, ' ');
    header += "`\n";
    return header;
}

struct Member
{
    // Written to the header as is, so the test supplies the closing "/" or a "/offset" reference
    // into the long names table.
    QByteArray nameField;
    QByteArray data;
    // Names to list in the index for this member; nothing checks that data defines them.
    QList<QByteArray> symbols;
};

// "!<arch>\n", a symbol table for the members' symbols, optional long names, the members.
// Odd-sized members get the "\n" pad byte unless pad is cleared.
QByteArray buildArchive(const QList<Member> &members, const QByteArray &longNames = QByteArray(), bool symbolTable = true,
                        bool pad = true)
{
    // The pad byte stays outside the recorded size, because callers pass the unpadded length to
    // memberHeader.
    auto padded = [pad](QByteArray data) {
        if (pad && (data.size() & 1))
            data += '\n';
        return data;
    };
    QByteArray tail;
    if (!longNames.isEmpty())
        tail += memberHeader("//", longNames.size()) + padded(longNames);
    int symbolCount = 0;
    QByteArray names;
    for (const Member &member : members) {
        symbolCount += int(member.symbols.size());
        for (const QByteArray &symbol : member.symbols)
            names += symbol + '\0';
    }
    const qsizetype tableSize = 4 + 4 * symbolCount + names.size();
    // The index precedes the members but holds their offsets, so its size is worked out first.
    // With the names first, shared, second, shared the table is 4 + 16 + 27 = 47 bytes, padded to
    // 48; a 23-byte long names table adds 60 + 24, so the first member starts at 8 + 60 + 48 + 84
    // = 200.
    const qsizetype firstMember = 8 + (symbolTable ? 60 + tableSize + (tableSize & 1) : 0) + tail.size();
    QByteArray offsets;
    qsizetype at = firstMember;
    QByteArray body;
    for (const Member &member : members) {
        // Each symbol of a member gets the same offset, that of the member's header rather than
        // its data. The order here must match the order in which names was filled, since entries
        // pair up by position.
        for (qsizetype i = 0; i < member.symbols.size(); ++i) {
            QByteArray word(4, '\0');
            // The ar symbol index stores its words big-endian.
            putUInt32(word.data(), 0, std::uint32_t(at), true);
            offsets += word;
        }
        const QByteArray chunk = memberHeader(member.nameField, member.data.size()) + padded(member.data);
        body += chunk;
        at += chunk.size();
    }
    QByteArray archive("!<arch>\n");
    if (symbolTable) {
        QByteArray table(4, '\0');
        putUInt32(table.data(), 0, std::uint32_t(symbolCount), true);
        table += offsets + names;
        archive += memberHeader("/", table.size()) + table;
        // The index is padded even when pad is false, in step with the firstMember calculation.
        if (table.size() & 1)
            archive += '\n';
    }
    return archive + tail + body;
}

// Returns the error text, or an empty string when the load succeeds. Exceptions other than
// HException pass through and fail the test.
QString loadError(const QByteArray &image)
{
    ElfArchive archive;
    try {
        archive.load(image);
    } catch (const HException &error) {
        return error.text();
    }
    return QString();
}

TEST(ElfArchiveTest, FindsTheMemberThatDefinesASymbol)
{
    // "/4" names the second long name; the first member's size is odd.
    const QByteArray longNames = "abc.o/\nverylongname.o/\n";
    const QByteArray odd = objectDefining("first") + 'x';
    // "abc.o/\n" takes 7 bytes, so "/7" points at the start of "verylongname.o/". Neither object
    // defines "shared", so finding it depends on the index alone.
    const QByteArray archiveImage = buildArchive({{"main.o/", odd, {"first", "shared"}},
                                                  {"/7", objectDefining("second"), {"second", "shared"}}},
                                                 longNames);
    ElfArchive archive;
    archive.load(archiveImage);
    ASSERT_EQ(archive.members().size(), 2u);
    struct Case
    {
        const char *symbol;
        const char *member; // null: not found
    };
    const Case cases[] = {
        {"first", "main.o"},
        {"second", "verylongname.o"},
        {"shared", "main.o"}, // listed twice: the first entry
        {"missing", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.symbol);
        QString name;
        const ElfFile *file = archive.findMember(QLatin1String(c.symbol), name);
        if (!c.member) {
            EXPECT_EQ(file, nullptr);
            continue;
        }
        // Stops the test here, because file is dereferenced below.
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(name, QLatin1String(c.member));
        EXPECT_EQ(file->path(), QLatin1String(c.member));
    }
    QString name;
    EXPECT_NE(archive.findMember(QStringLiteral("first"), name)->findSymbol(QStringLiteral("first")), nullptr);
}

TEST(ElfArchiveTest, ReadsArchivesWithoutIndexOrPadding)
{
    ElfArchive bare;
    // The member does define "a", yet without an index the lookup is expected to find nothing.
    bare.load(buildArchive({{"a.o/", objectDefining("a"), {"a"}}}, QByteArray(), false));
    EXPECT_EQ(bare.members().size(), 1u);
    EXPECT_TRUE(bare.symbols().empty());
    QString name;
    EXPECT_EQ(bare.findMember(QStringLiteral("a"), name), nullptr);

    // An odd member followed directly by the next header.
    ElfArchive unpadded;
    unpadded.load(buildArchive({{"a.o/", objectDefining("a") + 'x', {"a"}}, {"b.o/", objectDefining("b"), {"b"}}},
                               QByteArray(), true, false));
    EXPECT_EQ(unpadded.memberNames().size(), 2u);
    EXPECT_NE(unpadded.findMember(QStringLiteral("b"), name), nullptr);
    EXPECT_EQ(name, QStringLiteral("b.o"));

    ElfArchive empty;
    // The magic alone is a valid archive with no members.
    empty.load("!<arch>\n");
    EXPECT_TRUE(empty.members().empty());
}

TEST(ElfArchiveTest, DamagedArchivesAreRefused)
{
    // The index data is 4 + 8 + 4 = 16 bytes, so no pad follows it and the first member's header
    // is at 8 + 60 + 16 = 84.
    const QByteArray good = buildArchive({{"a.o/", objectDefining("a"), {"a"}}, {"b.o/", objectDefining("b"), {"b"}}});
    const qsizetype tableHeader = 8;
    const qsizetype firstMember = good.indexOf("a.o/");
    struct Case
    {
        const char *what;
        // Called in the loop below, while the locals that some of the lambdas capture by reference
        // still exist.
        std::function<QByteArray()> make;
        QString message;
    };
    // In the first case the long names table has 50 + 2 = 52 bytes, so offset 99 lies past its
    // end. The last case shows that load itself reports a bad member, naming it without the slash.
    const Case cases[] = {
        {"long name offset beyond the table",
         [] { return buildArchive({{"/99", objectDefining("a"), {"a"}}}, QByteArray(50, 'n') + "/\n"); },
         QStringLiteral("invalid long names table offset 99")},
        {"long name without a table", [] { return buildArchive({{"/0", objectDefining("a"), {"a"}}}); },
         QStringLiteral("invalid long names table offset 0")},
        {"member name without its slash", [] { return buildArchive({{"a.o", objectDefining("a"), {"a"}}}); },
         QStringLiteral("invalid archive file name")},
        {"member size past the end",
         [&] {
             QByteArray image = good;
             // Ten bytes replace ten, so only the size field changes and all later offsets stay
             // valid.
             image.replace(firstMember + 48, 10, QByteArray("999999").leftJustified(10, ' '));
             return image;
         },
         QStringLiteral("truncated archive member")},
        {"member size not a number",
         [&] {
             QByteArray image = good;
             // A leading number is not enough: "12x" must be refused, not read as 12.
             image.replace(firstMember + 48, 10, QByteArray("12x").leftJustified(10, ' '));
             return image;
         },
         QStringLiteral("invalid archive member size")},
        {"archive cut inside a member", [&] { return good.left(good.size() - 100); },
         QStringLiteral("truncated archive member")},
        {"archive cut inside a header", [&] { return good.left(good.indexOf("b.o/") + 30); },
         QStringLiteral("truncated archive member")},
        {"symbol count beyond the table",
         [&] {
             QByteArray image = good;
             // The count is the first word after the magic and the index header, at 8 + 60 = 68.
             // This many entries would need 4 * 0x10000000 bytes, 1 GiB, against a 16-byte table.
             putUInt32(image.data(), std::size_t(tableHeader + 60), 0x10000000, true);
             return image;
         },
         QStringLiteral("truncated archive symbol table")},
        {"symbol names without their NUL",
         [&] {
             QByteArray image = good;
             // Skips the count word and two 4-byte offsets. The names are "a", NUL, "b", NUL, so
             // the terminators are at +1 and +3, and overwriting both leaves no NUL up to the
             // table's end.
             const qsizetype names = tableHeader + 60 + 4 + 8;
             image[names + 1] = 'x';
             image[names + 3] = 'x';
             return image;
         },
         QStringLiteral("truncated archive symbol table")},
        {"member that is no ELF object",
         [] { return buildArchive({{"notes.txt/", QByteArray("short text"), {}}}); },
         QStringLiteral("truncated ELF file: notes.txt")},
    };
    // The undamaged image must load, otherwise the errors below would not show that the damage
    // caused them.
    ASSERT_TRUE(loadError(good).isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loadError(c.make()), c.message);
    }
}

} // namespace
