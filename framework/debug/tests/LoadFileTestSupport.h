/*
 * Gives the load file tests a common way to create input files, copy out what a reader found and
 * capture its error message. Sections become plain values that can be compared and printed, so
 * results from different readers can be checked against each other. The files live in a temporary
 * folder tied to the lifetime of one object.
 */
#pragma once

#include "base/HException.h"
#include "debug/LoadFileInterface.h"
#include "debug/LoadFileSectionInterface.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A section as plain data, to compare readers' results with expectations and with each other.
struct SectionImage
{
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;

    bool operator==(const SectionImage &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const SectionImage &s)
{
    out << "{0x" << std::hex << s.address << ":";
    // Bytes are printed as int, since a stream would show them as characters. The hex setting
    // would stay on the stream, so it is switched back at the end.
    for (const std::uint8_t b : s.bytes)
        out << " " << int(b);
    return out << std::dec << "}";
}

// Sections are copied in the file's own order, so two results are equal only if the bytes are
// split into sections alike, not just placed at the same addresses.
inline std::vector<SectionImage> imagesOf(LoadFileInterface &file)
{
    std::vector<SectionImage> out;
    LoadFileSections &sections = file.sections();
    for (int i = 0; i < sections.count(); ++i) {
        const LoadFileSectionInterface *s = sections.at(i);
        const std::uint8_t *data = s->data(false);
        out.push_back({s->address(), std::vector<std::uint8_t>(data, data + s->size())});
    }
    return out;
}

// Files in a temporary folder.
class TempFiles
{
public:
    std::string write(const std::string &name, const std::string &content)
    {
        const QString path = m_dir.filePath(QString::fromStdString(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(f.write(content.data(), qint64(content.size())), qint64(content.size()));
        f.close();
        return path.toStdString();
    }

    std::string path(const std::string &name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // A file that cannot be opened gives a marker text, so the failure shows up in the caller's
    // comparison.
    static std::string read(const std::string &path)
    {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly))
            return "(unreadable)";
        return f.readAll().toStdString();
    }

private:
    // The folder is removed with this object, so returned paths are useful only while it exists.
    QTemporaryDir m_dir;
};

// The message a reader throws for the file, or "" when it reads it.
template <typename Reader>
std::string readerError(const std::string &path)
{
    try {
        Reader reader(path.c_str());
        // Asking for the sections inside the try also catches errors raised after construction.
        // Exceptions of other types pass through.
        reader.sections();
        return "";
    } catch (const HException &e) {
        return e.message;
    }
}
