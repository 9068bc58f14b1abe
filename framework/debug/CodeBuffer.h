#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class QSaveFile;

// The base of the code-image writers: bytes at addresses in, an image file out.
// Use: setAddress, putByte for each byte (setAddress again at every jump), finish, then good().
class CodeBuffer
{
public:
    CodeBuffer(const CodeBuffer &) = delete;
    CodeBuffer &operator=(const CodeBuffer &) = delete;
    // Closes the file; a pending record is lost unless finish was called.
    virtual ~CodeBuffer();

    virtual void setAddress(std::uint32_t address) = 0;
    virtual void putByte(std::uint8_t byte) = 0;
    // Writes what is pending and the closing record, then closes the file.
    virtual void finish(std::uint32_t entry) = 0;

    // True while the file opened and every write (and the close, once done) succeeded.
    bool good() const { return m_good; }

protected:
    // The file is written beside its final name and replaces it only when closed.
    explicit CodeBuffer(const QString &fileName);

    void write(const char *bytes, std::size_t count);
    void write(const std::string &text) { write(text.data(), text.size()); }
    // Commits the file; later writes fail.
    void close();

    std::uint32_t m_current = 0;

private:
    std::unique_ptr<QSaveFile> m_file;
    bool m_good = false;
    bool m_closed = false;
};

// The writer for a format named by its file extension: "hex" (Intel HEX), "lst" (plain hex
// listing), "srec", "bin" or "txt" (TI-TXT); null for any other.
std::unique_ptr<CodeBuffer> createCodeBuffer(const char *format, const QString &fileName);
