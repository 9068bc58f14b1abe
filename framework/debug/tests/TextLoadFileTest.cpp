/*
 * Feeds damaged text load files to the Intel HEX, S-record, plain hex and TI hex readers and
 * compares the exact error text. Each reader is wrapped in a function that takes a path and
 * returns the message, so one table can cover the four formats. Most messages end with the line at
 * which reading stopped, which makes the line count part of the test.
 */
#include "debug/TextLoadFile.h"

#include "debug/HexLoadFile.h"
#include "debug/IntelHexLoadFile.h"
#include "debug/SRecordLoadFile.h"
#include "debug/TIHexLoadFile.h"

#include "LoadFileTestSupport.h"

namespace {

using ErrorOf = std::string (*)(const std::string &);

// One row of the table: a label for the failure output, the reader, the file's whole contents and
// the full message expected.
struct Damaged
{
    const char *what;
    ErrorOf reader;
    std::string text;
    const char *message;
};

const ErrorOf ihex = &readerError<IntelHexLoadFile>;
const ErrorOf srec = &readerError<SRecordLoadFile>;
const ErrorOf hex = &readerError<HexLoadFile>;
const ErrorOf tihex = &readerError<TIHexLoadFile>;

} // namespace

TEST(TextLoadFileTest, DamagedFilesGiveLineNumberedErrors)
{
    const std::string longLine(600, '0');
    // Checksums are valid unless a case is about them. In :0100000011EE the bytes add up to 0x12
    // and EE is the two's complement; in S1040000AA51 they add up to 0xAE and 51 is the ones'
    // complement. Records of unknown type report a checksum error although their sum is right. The
    // dots in the wrap cases stand where a checksum would be: the address error has to come before
    // they are read. There, base 0xFFFF0000 plus 0xFFFF puts AA at the last address and leaves
    // none for BB.
    const Damaged cases[] = {
        {"ihex empty", ihex, "", "invalid end of file in hex file : line 1"},
        {"ihex no end record", ihex, ":0100000011EE\n", "invalid end of file in hex file : line 2"},
        {"ihex bad checksum", ihex, ":0100000011EE\n:0100000011EF\n:00000001FF\n", "invalid checksum : line 2"},
        {"ihex no record mark", ihex, "0100000011EE\n", "missing record mark in hex file : line 1"},
        {"ihex blank line", ihex, "\n:00000001FF\n", "missing record mark in hex file : line 1"},
        {"ihex bad hex digit", ihex, ":01000000G1EE\n", "invalid ASCII encoded byte : line 1"},
        {"ihex count too long", ihex, ":0500000011EE\n", "invalid ASCII encoded byte : line 1"},
        {"ihex truncated line", ihex, ":010000", "invalid ASCII encoded byte : line 1"},
        {"ihex undefined type with data", ihex, ":01000006AA4F\n", "invalid checksum : line 1"},
        {"ihex wraps past 4 GiB", ihex, ":02000004FFFFFC\n:02FFFF00AABB..\n",
         "data beyond the end of the address space : line 2"},
        {"ihex line longer than a read", ihex, ":" + longLine + "\n", "missing record mark in hex file : line 2"},
        {"srec bad checksum on line 3", srec, "S001FE\nS1040000AA51\nS1040000AA52\n", "invalid checksum : line 3"},
        {"srec no leading S", srec, "S1040000AA51\nX1040000AA51\n", "no leading 'S' character : line 2"},
        {"srec blank line", srec, "\n", "no leading 'S' character : line 1"},
        {"srec bad hex digit", srec, "S1040000AZ51\n", "invalid ASCII encoded byte : line 1"},
        {"srec count too long", srec, "S1090000AA51\n", "invalid ASCII encoded byte : line 1"},
        {"srec truncated line", srec, "S104", "invalid ASCII encoded byte : line 1"},
        {"srec count 2 of S1 runs off the line", srec, "S1020000FD\n", "invalid ASCII encoded byte : line 1"},
        {"srec wrong S5 count", srec, "S1040000AA51\nS1040001AA50\nS1040002AA4F\nS5030002FA\n",
         "incorrect data record count : line 4"},
        {"srec S3 wraps past 4 GiB", srec, "S307FFFFFFFFAABB..\n",
         "data beyond the end of the address space : line 1"},
        {"srec unknown type", srec, "S4030000FC\n", "invalid checksum : line 1"},
        {"hex empty line", hex, "00000000 01\n\n", "invalid address : line 2"},
        {"hex short line", hex, "000001\n", "invalid address : line 1"},
        {"hex tab separator", hex, "00000100\t0A 0B\n", "invalid seperator : line 1"},
        {"hex bad digit in address", hex, "0000010G 0A\n", "invalid ASCII encoded byte : line 1"},
        {"hex bad byte", hex, "00000100 0X\n", "invalid ASCII encoded byte : line 1"},
        {"hex trailing blanks expect a byte", hex, "00000100 0A  \n", "invalid ASCII encoded byte : line 1"},
        {"hex wraps past 4 GiB", hex, "FFFFFFFF 01 02\n", "data beyond the end of the address space : line 1"},
        {"tihex no q", tihex, "@F000\n01 02\n", "unexpected end of file : line 3"},
        {"tihex empty", tihex, "", "unexpected end of file : line 1"},
        {"tihex bad byte", tihex, "@100\n01 0G\nq\n", "invalid ASCII encoded byte : line 2"},
        {"tihex space before CRLF", tihex, "@100\n01 02 \r\nq\n", "invalid ASCII encoded byte : line 2"},
        {"tihex bad address wraps", tihex, "@X\n01 02\nq\n", "data beyond the end of the address space : line 2"},
    };
    TempFiles files;
    for (const Damaged &c : cases) {
        // Names the row in a failure, as the loop goes on after one.
        SCOPED_TRACE(c.what);
        const std::string path = files.write("damaged", c.text);
        EXPECT_EQ(c.reader(path), c.message);
    }
}

TEST(TextLoadFileTest, MissingFilesCannotBeOpened)
{
    TempFiles files;
    const std::string path = files.path("missing");
    // A file that can't be opened has no line, so the message ends with the path instead.
    for (const ErrorOf reader : {ihex, srec, hex, tihex})
        EXPECT_EQ(reader(path), "cannot open " + path);
}
