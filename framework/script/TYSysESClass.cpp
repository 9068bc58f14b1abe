/*
 * Gives scripts file, process, checksum and byte-packing functions on one object. install
 * publishes a table of methods under consecutive ids, and a script's call comes back to a single
 * dispatcher that switches on the id. Arguments and result share one array: slot 0 holds the first
 * argument until the result overwrites it, so a branch must read what it needs first. The output
 * of a waited program run stays in two line lists, where later calls fetch it. Failed file
 * operations come back as false, undefined or 0, while a file over the size limit raises a script
 * error.
 */
#include "script/TYSysESClass.h"

#include "base/Encoding.h"
#include "base/FileCopy.h"
#include "base/FileSystem.h"
#include "base/SystemServices.h"
#include "base/TextFormatting.h"
#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char *const crcHelp =
    "<b>TYSys.crc32(array)</b> returns the CRC-32 checksum of the byte array <i>array</i>. This function computes a "
    "CRC-32 checksum on a block of data using the standard CRC-32 polynomial (0x04C11DB7) with an initial value of "
    "0xFFFFFFFF. Note that this implementation doesn't reflect the input or the output and the result is inverted.";

struct Method
{
    const char *name;
    // How many arguments a call can count on: the engine pads a shorter call with undefined. call
    // relies on this where it indexes arguments directly, as packU32 does up to arguments[3].
    int length;
    const char *help;
};

// The position of a row is its method id, counted from 0, and must match the case labels in call:
// crc32 is the twelfth row and so case 11. A new method goes at the end; inserting one earlier
// would shift the ids behind it.
const Method methods[] = {
    {"renameFile", 2, "<b>TYSys.renameFile(oldPath, newPath)</b> renames file <i>oldPath</i> to be <i>newPath</i>."},
    {"copyFile", 2, "<b>TYSys.copyFile(srcPath, destPath)</b> copies file <i>srcPath</i> to <i>destPath</i>."},
    {"removeFile", 1, "<b>TYSys.removeFile(path)</b> deletes file <i>path</i>."},
    {"fileExists", 1, "<b>TYSys.fileExists(path)</b> returns true if file <i>path</i> exists."},
    {"fileSize", 1, "<b>TYSys.fileSize(path)</b> return the number of bytes in file <i>path</i>."},
    {"makeDirectory", 1, "<b>TYSys.makeDirectory(path)</b> create the directory <i>path</i>."},
    {"removeDirectory", 1, "<b>TYSys.removeDirectory(path)</b> remove the directory <i>path</i>."},
    {"writeStringToFile", 2,
     "<b>TYSys.writeStringToFile(path, string)</b> creates a file <i>path</i> containing <i>string</i>."},
    {"readStringFromFile", 1,
     "<b>TYSys.readStringFromFile(path)</b> returns the string contained in the file <i>path</i>."},
    {"writeByteArrayToFile", 2,
     "<b>TYSys.writeByteArrayToFile(path, array)</b> creates a file <i>path</i> containing the byte array "
     "<i>array</i>."},
    {"readByteArrayFromFile", 1,
     "<b>TYSys.readByteArrayFromFile(path)</b> returns the byte array contained in the file <i>path</i>."},
    {"crc32", 1, crcHelp},
    {"run", 2,
     "<b>TYSys.run(cmd, wait)</b> runs command line <i>cmd</i> optionally waits for it to complete if <i>wait</i> is "
     "true."},
    {"getRunStdout", 0, "<b>TYSys.getRunStdout()</b> returns the stdout output from the last <i>TYSys.run()</i> call."},
    {"getRunStderr", 0, "<b>TYSys.getRunStderr()</b> returns the stderr output from the last <i>TYSys.run()</i> call."},
    {"packU32", 4,
     "<b>TYSys.packU32(array, offset, number, le)</b> packs <i>number</i> into the <i>array</i> at <i>offset</i>."},
    {"unpackU32", 3,
     "<b>TYSys.unpackU32(array, offset, le)</b> returns the number unpacked from the <i>array</i> at <i>offset</i>."},
    {"popup", 1, "<b>TYSys.popup(text)</b> prompt the user with text and return true for yes and false for no."},
    {"appendStringToFile", 2,
     "<b>TYSys.appendStringToFile(path, string)</b> appends <i>string</i> to the end of the file <i>path</i>."},
};

// Success needs both a good stream status and a good file state after closing, because text still
// held in a buffer can fail to reach the disk as late as the close.
bool writeText(const QString &path, const QString &text, bool append)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | (append ? QIODevice::Append : QIODevice::Truncate)))
        return false;
    QTextStream stream(&file);
    stream << text;
    stream.flush();
    const bool written = stream.status() == QTextStream::Ok;
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace

TYSysESClass::TYSysESClass()
    : ESClass("TYSys")
{
}

ESObject *TYSysESClass::install(ESContext *context)
{
    ESObject *object = ESClass::install(context);
    int id = 0;
    for (const Method &m : methods) {
        const QByteArray qualified = QByteArray("TYSys.prototype.") + m.name;
        // Passing this as the class is what routes calls of the method back to call below.
        context->defineMethod(object, ESMethodDescriptor(m.name, qualified.constData(), m.length, id++, m.help),
                              context->functionPrototype, this);
    }
    return object;
}

// Because of this answer, popup yields false unless a derived class overrides the question.
bool TYSysESClass::askQuestion(const QString &, const QString &)
{
    return false;
}

void TYSysESClass::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                        ESValue *arguments)
{
    ESValue &result = arguments[0];
    auto text = [&](int i) { return context->toString(ESContext::argument(argumentCount, arguments, i)); };
    auto flag = [&](bool b) { result = ESContext::booleanValue(b); };
    switch (function->methodId) {
    case 0:
        // On POSIX, rename replaces an existing destination file and fails across file systems;
        // the script sees the failure as false.
        flag(std::rename(QFile::encodeName(text(0)).constData(), QFile::encodeName(text(1)).constData()) == 0);
        return;
    case 1:
        flag(copyFile(text(0), text(1), false));
        return;
    case 2:
        flag(removeFile(text(0)));
        return;
    case 3:
        flag(QFileInfo::exists(text(0)));
        return;
    case 4: {
        QFile file(text(0));
        // The file has to open for reading, so a missing or unreadable one gives 0, the same
        // answer as an empty one.
        result.setNumber(file.open(QIODevice::ReadOnly) ? double(quint32(file.size())) : 0.0);
        return;
    }
    case 5:
        flag(makeDirectoryPath(text(0)));
        return;
    case 6:
        flag(removeDirectory(text(0)));
        return;
    case 7:
    case 18:
        flag(writeText(text(0), text(1), function->methodId == 18));
        return;
    case 8: {
        QFile file(text(0));
        // Undefined marks a file that could not be opened; an empty file gives an empty string
        // instead.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            result.setUndefined();
            return;
        }
        // The size is checked before anything is read, and the code below relies on throwError not
        // returning. A file of exactly 268435456 bytes is still accepted.
        if (file.size() > maximumFileSize)
            context->throwError(context->rangeErrorClass, QStringLiteral("file too large to read into a string"));
        QTextStream stream(&file);
        result = context->stringValue(stream.readAll());
        return;
    }
    case 9: {
        // Read every array first: a bad argument must not leave a truncated file behind.
        std::vector<std::vector<unsigned char>> parts;
        // Each argument after the path is one more array, and they are written back to back: [1,
        // 2] and [3] give a file of three bytes.
        for (int i = 1; i < argumentCount; ++i)
            parts.push_back(context->byteArrayArgument(arguments[i]));
        const int fd = openFileDescriptor(text(0), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0) {
            flag(false);
            return;
        }
        bool written = true;
        // After the first failed write the short circuit skips the remaining parts.
        for (const auto &part : parts)
            written = written && writeToDescriptor(fd, part.data(), part.size());
        // close stands first in the condition so that the descriptor is released even when a write
        // failed; an error from close itself also makes the result false.
        flag(::close(fd) == 0 && written);
        return;
    }
    case 10: {
        QFile file(text(0));
        if (!file.open(QIODevice::ReadOnly)) {
            result.setUndefined();
            return;
        }
        if (file.size() > maximumFileSize)
            context->throwError(context->rangeErrorClass, QStringLiteral("file too large to read into an array"));
        const QByteArray bytes = file.readAll();
        // The size limit above keeps the length well inside the range of int.
        result.setObject(context->newByteArray(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                               int(bytes.size())));
        return;
    }
    case 11: {
        const std::vector<unsigned char> bytes = context->byteArrayArgument(arguments[0]);
        // An empty array has no checksum here: the script gets undefined, not a number.
        if (bytes.empty())
            result.setUndefined();
        else
            result.setNumber(crc32(bytes.data(), bytes.size()));
        return;
    }
    case 12: {
        const QStringList words = splitCommandLine(text(0));
        // A command line without words starts nothing and reports -1.
        if (words.isEmpty()) {
            result.setNumber(-1);
            return;
        }
        const bool wait = context->toBoolean(arguments[1]);
        int status;
        // The lists are cleared and refilled for a waited run alone, so a run that is not waited
        // for leaves the output of the last waited one in place.
        if (wait) {
            runStdoutLines.clear();
            runStderrLines.clear();
            status = runProgram(words, true, QString(), &runStdoutLines, &runStderrLines);
        } else {
            status = runProgram(words, false, QString());
        }
        result.setNumber(status);
        return;
    }
    case 13:
    case 14:
        // Lines are joined without a final newline: "a" and "b" give "a\nb", and an empty list
        // gives an empty string.
        result = context->stringValue((function->methodId == 13 ? runStdoutLines : runStderrLines).join(QLatin1Char('\n')));
        return;
    case 15: {
        if (!arguments[0].isObject())
            return;
        ESObject *array = arguments[0].object;
        const quint32 offset = context->toUint32(arguments[1]);
        const quint32 number = context->toUint32(arguments[2]);
        const bool little = context->toBoolean(arguments[3]);
        for (quint32 i = 0; i < 4; ++i) {
            // Picks the byte for position i. For 0x12345678 the first byte stored is 0x78 with
            // little set (shift 0) and 0x12 without it (shift 24).
            const quint32 byte = (number >> (little ? 8 * i : 24 - 8 * i)) & 0xff;
            array->esClass->put(context, array, ESAtom::fromIndex(offset + i), ESValue::fromNumber(byte));
        }
        result.setUndefined();
        return;
    }
    case 16: {
        if (!arguments[0].isObject())
            return;
        ESObject *array = arguments[0].object;
        const quint32 offset = context->toUint32(arguments[1]);
        const bool little = context->toBoolean(arguments[2]);
        quint32 value = 0;
        for (quint32 i = 0; i < 4; ++i) {
            // Each element is cut to eight bits before shifting, so a larger value cannot spill
            // into its neighbours. Elements 0x12, 0x34, 0x56, 0x78 give 0x78563412 with little set
            // and 0x12345678 without it.
            const quint32 byte = context->toUint8(array->esClass->get(context, array, ESAtom::fromIndex(offset + i)));
            value |= little ? byte << (8 * i) : byte << (24 - 8 * i);
        }
        result.setNumber(value);
        return;
    }
    case 17: {
        // The title is an optional second argument beyond the one declared, so the count must be
        // checked before arguments[1] is read.
        const QString title = argumentCount > 1 && !arguments[1].isUndefined() ? text(1) : QStringLiteral("TYSys.popup");
        flag(askQuestion(title, text(0)));
        return;
    }
    default:
        ESClass::call(context, function, thisObject, argumentCount, arguments);
    }
}
