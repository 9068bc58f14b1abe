#pragma once

#include <string>
#include <vector>

class LoadFileInterface;

// One readable format: its name, file-dialog patterns (space-separated) and description.
struct LoadFileFormat
{
    std::string format;
    std::string patterns;
    std::string description;
};

// Makes a reader from a format name and guesses the format from a file name.
class LoadFileFactory
{
public:
    LoadFileFactory();
    virtual ~LoadFileFactory();

    // Null for an unknown format; a reader's HException passes through. The caller gives the
    // result back through destroy.
    virtual LoadFileInterface *create(const char *fileName, const char *format);
    virtual void destroy(LoadFileInterface *file);
    // The format the extension suggests, or null.
    virtual const char *formatForFileName(const char *fileName);

    const std::vector<LoadFileFormat> &formats() const { return m_formats; }

protected:
    // Derived factories put their own formats before the plain ones.
    void insertFormat(int index, const LoadFileFormat &format);

private:
    std::vector<LoadFileFormat> m_formats;
};
