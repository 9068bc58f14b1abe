/*
 * Reads bytes into a node tree through XMLParser and turns a tree back into bytes through Writer.
 * The read functions end in parse, which takes over the root the parser returns and translates its
 * error code into errorText and errorLine. write builds the complete output in memory before it
 * touches the device, and writeFile runs it on a QSaveFile. The strings of the document and its
 * nodes are array-new allocations with one owner, so cloneNode duplicates them. Writing and
 * cloning use explicit stacks instead of recursion.
 */
#include "base/XMLDocument.h"

#include "base/XMLCDATASection.h"
#include "base/XMLComment.h"
#include "base/XMLData.h"
#include "base/XMLElement.h"
#include "base/XMLParser.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QSaveFile>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Length of the well-formed UTF-8 sequence at text (a character XML allows), or 0.
int utf8SequenceLength(const unsigned char *text)
{
    const unsigned char lead = text[0];
    int length = 0;
    unsigned codePoint = 0;
    // Leads 0xc0 and 0xc1 could only begin overlong forms, and those above 0xf4 only code points
    // past 0x10ffff, so they fall through to the 0 answer.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        codePoint = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        codePoint = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // The terminating zero is not a continuation byte either, so a sequence cut off by the end
        // of the text stops here without reading past it.
        if ((text[i] & 0xc0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (text[i] & 0x3f);
    }
    // Indexed by length: the smallest code point that needs that many bytes. The bytes e0 80 80
    // decode to 0, which is below 0x800, and are refused as overlong.
    static const unsigned minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < minimum[length] || codePoint > 0x10ffff)
        return 0;
    // Surrogates and the two noncharacters are refused although their bytes are well formed; ed a0
    // 80, for instance, decodes to 0xd800.
    if ((codePoint >= 0xd800 && codePoint <= 0xdfff) || codePoint == 0xfffe || codePoint == 0xffff)
        return 0;
    return length;
}

void writeEscaped(QByteArray &out, const char *text)
{
    if (!text)
        return;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    while (*bytes) {
        const unsigned char c = *bytes;
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            if (c >= 0x20 && c <= 0x7e) {
                out += char(c);
            } else if (const int length = c >= 0x80 ? utf8SequenceLength(bytes) : 0) {
                // Well-formed UTF-8 stays as it is, so other XML tools read the text.
                out.append(reinterpret_cast<const char *>(bytes), length);
                // The whole sequence has been copied, so the single step at the end of the loop
                // must be skipped.
                bytes += length;
                continue;
            } else {
                char reference[16];
                // Control bytes, 0x7f and bytes that begin no valid sequence are written one by
                // one as numeric references. A line feed becomes "&#xa;", which
                // XMLParser::decodeReference turns back into the same byte.
                std::snprintf(reference, sizeof reference, "&#x%x;", unsigned(c));
                out += reference;
            }
            break;
        }
        ++bytes;
    }
}

void writeBlanks(QByteArray &out, int count)
{
    if (count > 0)
        out.append(qsizetype(count), ' ');
}

// Appends the text of one tree to a byte array it only refers to, so the array must outlive the
// writer.
class Writer
{
public:
    Writer(QByteArray &out, int indentWidth, int lineWidth)
        : out(out)
        , indentWidth(indentWidth)
        , lineWidth(lineWidth)
    {
    }

    // Walks the tree with its own stack, so deep nesting cannot exhaust the call stack.
    void writeNode(const XMLNode *top, int topDepth)
    {
        // A pending piece of output. An element with children is put on the stack a second time
        // with closing set, and that frame writes just its end tag. inlined means the node lies
        // within mixed content.
        struct Frame
        {
            const XMLNode *node;
            int depth;
            bool inlined;
            bool closing;
        };
        std::vector<Frame> frames{{top, topDepth, false, false}};
        while (!frames.empty()) {
            const Frame frame = frames.back();
            frames.pop_back();
            const int indent = frame.inlined ? 0 : indentWidth;
            const auto *element = dynamic_cast<const XMLElement *>(frame.node);
            // Closing frames are pushed for elements only, so element is not null in this branch.
            if (frame.closing) {
                // When character data comes first, the end tag must directly follow the content,
                // since blanks here would become part of the text.
                if (!frame.inlined && !dynamic_cast<const XMLData *>(element->firstChild))
                    writeBlanks(out, frame.depth * indent);
                out += "</";
                out += element->tagName();
                out += '>';
                if (indent)
                    out += '\n';
                continue;
            }
            writeBlanks(out, frame.depth * indent);
            if (!element) {
                writeLeaf(frame.node);
                continue;
            }
            writeStartTag(element, frame.depth, indent);
            // A childless element is written as one tag, "<a/>" without attributes and "<a b="c"
            // />" with them.
            if (!element->firstChild) {
                if (!element->attributes().empty())
                    out += ' ';
                out += "/>";
                if (indent)
                    out += '\n';
                continue;
            }
            out += '>';
            // Mixed content is written as it stands: no blanks or line feeds are added to it.
            const bool inlined = frame.inlined || dynamic_cast<const XMLData *>(element->firstChild);
            if (!inlined && indent)
                out += '\n';
            // The end tag goes on the stack before the children, so it is taken off after all of
            // them. It keeps the element's own inlined state, not that of its content, because a
            // line feed after the end tag belongs to the parent's content.
            frames.push_back({element, frame.depth, frame.inlined, true});
            std::vector<Frame> children;
            for (const XMLNode *child = element->firstChild; child; child = child->nextSibling)
                children.push_back({child, frame.depth + 1, inlined, false});
            // Inserted in reverse so that the first child ends up on top and is written first.
            frames.insert(frames.end(), children.rbegin(), children.rend());
        }
    }

private:
    // Only character data is escaped; comment and CDATA texts go out byte for byte. A plain
    // XMLNode has no text to write.
    void writeLeaf(const XMLNode *node)
    {
        if (const auto *data = dynamic_cast<const XMLData *>(node)) {
            writeEscaped(out, data->text());
        } else if (const auto *comment = dynamic_cast<const XMLComment *>(node)) {
            out += "<!--";
            out += comment->text();
            out += "-->";
        } else if (const auto *section = dynamic_cast<const XMLCDATASection *>(node)) {
            out += "<![CDATA[";
            out += section->text();
            out += "]]>";
        }
    }

    // Writes the tag without its end, because the caller still has to choose between ">" and "/>".
    void writeStartTag(const XMLElement *element, int depth, int indent)
    {
        out += '<';
        out += element->tagName();
        const XMLAttributeList &attributes = element->attributes();
        bool wrap = false;
        // A line width of 0 turns wrapping off, and a single attribute stays on the tag's line.
        if (lineWidth != 0 && attributes.size() >= 2) {
            qsizetype estimate = qsizetype(depth) * indentWidth + qsizetype(std::strlen(element->tagName())) + 1;
            for (const XMLAttribute &attribute : attributes) {
                // The 4 stands for the blank, the equals sign and two quotes. With depth 1, indent
                // 2 and the tag "item" the estimate starts at 7; id="5" adds 7, and 14 exceeds a
                // line width of 12. Escaping is not counted.
                estimate += qsizetype(std::strlen(attribute.name)) + qsizetype(attribute.value ? std::strlen(attribute.value) : 0) + 4;
                if (estimate > lineWidth) {
                    wrap = true;
                    break;
                }
            }
        }
        for (const XMLAttribute &attribute : attributes) {
            if (!attribute.value) {
                out += ' ';
                out += attribute.name;
                out += "=\"\"";
                continue;
            }
            if (wrap) {
                out += '\n';
                writeBlanks(out, (depth + 1) * indent);
            } else {
                out += ' ';
            }
            out += attribute.name;
            out += "=\"";
            writeEscaped(out, attribute.value);
            out += '"';
        }
    }

    QByteArray &out;
    const int indentWidth;
    const int lineWidth;
};

// Supplies the name for error messages; a device that is no file, such as a buffer, gives an empty
// one.
QByteArray nameOf(QIODevice &file)
{
    if (auto *device = qobject_cast<QFileDevice *>(&file))
        return device->fileName().toLocal8Bit();
    return QByteArray();
}

} // namespace

XMLDocument::XMLDocument(bool keepText)
    : keepText(keepText)
{
}

XMLDocument::~XMLDocument()
{
    delete root;
    delete[] doctype;
    delete[] version;
    delete[] encoding;
}

// The new element takes over tagName, and the caller takes over the element.
XMLElement *XMLDocument::createElement(char *tagName)
{
    return new XMLElement(tagName);
}

void XMLDocument::setErrorText(const char *format, const QByteArray &argument)
{
    // snprintf cuts a message that would not fit.
    std::snprintf(errorText, sizeof errorText, format, argument.constData());
}

// True means only that no tag error was recorded. A text whose outermost element is not closed
// also gives true with a null root, so callers must check root too.
bool XMLDocument::parse(const char *text)
{
    XMLParser parser(*this, text);
    root = parser.parse();
    switch (parser.error) {
    case XMLParser::NoError:
        return true;
    case XMLParser::BadTagName:
        setErrorText("%s", "bad tagName");
        break;
    default:
        setErrorText("%s", "tagName mismatch");
        break;
    }
    // The line where the parser stopped, which for a mismatch is at the end tag rather than at the
    // element it failed to close.
    errorLine = parser.line;
    return false;
}

bool XMLDocument::readStream(QIODevice &file)
{
    // Rewinds so that the whole content is read wherever the device stood; a sequential device
    // such as a pipe cannot seek.
    if (!file.isSequential())
        file.seek(0);
    QByteArray content = file.readAll();
    // readAll has no failure result of its own, so a partial read shows only in the device's error
    // state.
    if (auto *device = qobject_cast<QFileDevice *>(&file); device && device->error() != QFileDevice::NoError) {
        setErrorText("couldn't read %s", nameOf(file));
        errorLine = 0;
        return false;
    }
    const char *text = content.constData();
    // The parser starts only at whitespace or '<', so a UTF-8 byte order mark in front would leave
    // it with nothing to read.
    if (content.startsWith("\xef\xbb\xbf"))
        text += 3;
    // text points into content, which lives until parse returns; the parser copies what it keeps.
    return parse(text);
}

bool XMLDocument::readFile(const char *path)
{
    // A null path becomes an empty one, and the bytes are decoded the way Qt decodes file names on
    // this platform.
    return readFile(QFile::decodeName(path ? path : ""));
}

bool XMLDocument::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setErrorText("couldn't read %s", path.toLocal8Bit());
        errorLine = 0;
        return false;
    }
    return readStream(file);
}

bool XMLDocument::write(QIODevice &file, int indentWidth, int lineWidth)
{
    // The widths last used stay readable in the document's fields.
    this->indentWidth = indentWidth;
    this->lineWidth = lineWidth;
    QByteArray out;
    if (version || encoding) {
        out += "<?xml ";
        if (version) {
            out += " version=\"";
            out += version;
            out += '"';
        }
        if (encoding) {
            out += " encoding=\"";
            out += encoding;
            out += '"';
        }
        out += " ?>\n";
    }
    if (doctype) {
        out += "<!DOCTYPE ";
        out += doctype;
        out += ">\n";
    }
    if (root)
        Writer(out, indentWidth, lineWidth).writeNode(root, 0);
    // One write for everything makes a short count enough to detect failure.
    if (file.write(out) != out.size()) {
        setErrorText("couldn't write %s", nameOf(file));
        return false;
    }
    // Files are buffered, so an error such as a full disk may first appear when the buffer is
    // flushed.
    if (auto *device = qobject_cast<QFileDevice *>(&file); device && !device->flush()) {
        setErrorText("couldn't write %s", nameOf(file));
        return false;
    }
    return true;
}

bool XMLDocument::writeFile(const QString &path, int indentWidth, int lineWidth)
{
    QSaveFile file(path);
    // Each step runs only if the one before succeeded, so commit is not reached after a failed
    // write and the old file stays in place.
    if (!file.open(QIODevice::WriteOnly) || !write(file, indentWidth, lineWidth) || !file.commit()) {
        file.cancelWriting();
        // Replaces any message write has left, so the caller sees the path it passed in.
        setErrorText("couldn't write %s", path.toLocal8Bit());
        return false;
    }
    return true;
}

// Copies node with its whole subtree, source line numbers included. The copy belongs to parent if
// one is given and otherwise to the caller. parent must lie outside node's subtree, because the
// copy is attached to it before the children are walked.
XMLNode *XMLDocument::cloneNode(const XMLNode *node, XMLNode *parent)
{
    if (!node)
        return nullptr;
    auto copyOne = [this](const XMLNode *source) -> XMLNode * {
        XMLNode *copy = nullptr;
        if (const auto *element = dynamic_cast<const XMLElement *>(source)) {
            const char *name = element->tagName();
            XMLElement *clone = createElement(duplicateString(name, std::strlen(name)));
            for (const XMLAttribute &attribute : element->attributes()) {
                clone->setAttribute(duplicateString(attribute.name, std::strlen(attribute.name)),
                                    attribute.value ? duplicateString(attribute.value, std::strlen(attribute.value)) : nullptr);
            }
            copy = clone;
        } else if (const auto *data = dynamic_cast<const XMLData *>(source)) {
            copy = new XMLData(duplicateString(data->text(), std::strlen(data->text())));
        } else if (const auto *comment = dynamic_cast<const XMLComment *>(source)) {
            copy = new XMLComment(duplicateString(comment->text(), std::strlen(comment->text())));
        } else if (const auto *section = dynamic_cast<const XMLCDATASection *>(source)) {
            copy = new XMLCDATASection(duplicateString(section->text(), std::strlen(section->text())));
        } else {
            copy = new XMLNode;
        }
        copy->line = source->line;
        return copy;
    };
    XMLNode *top = copyOne(node);
    if (parent)
        parent->appendChild(top);
    // Breadth by breadth with an explicit list, so deep trees cannot exhaust the call stack.
    std::vector<std::pair<const XMLNode *, XMLNode *>> pending{{node, top}};
    while (!pending.empty()) {
        auto [source, copy] = pending.back();
        pending.pop_back();
        // A node's children are all attached here in order. Taking pairs from the back of the list
        // affects only which subtree is filled next, not the order of siblings.
        for (const XMLNode *child = source->firstChild; child; child = child->nextSibling) {
            XMLNode *childCopy = copyOne(child);
            copy->appendChild(childCopy);
            pending.emplace_back(child, childCopy);
        }
    }
    return top;
}

char *duplicateString(const char *text, size_t length)
{
    char *copy = new char[length + 1];
    // With length 0 the text is not read, so it may even be null.
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// Looks only at the first 1024 bytes. The buffer has one more for the terminator and exists once
// per thread.
const char *readXmlDoctype(const QString &path)
{
    static thread_local char buffer[1025];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 count = file.read(buffer, 1024);
    if (count <= 0)
        return nullptr;
    buffer[count] = 0;
    qint64 at = 0;
    // Stops at the first '<' that does not open a "<?" declaration. The doctype must begin right
    // there, so a comment before it gives null.
    while (at < count && !(buffer[at] == '<' && (at + 1 >= count || buffer[at + 1] != '?')))
        ++at;
    static const char keyword[] = "<!DOCTYPE ";
    const qint64 keywordLength = qint64(sizeof keyword) - 1;
    if (at >= count || count - at < keywordLength || std::memcmp(buffer + at, keyword, size_t(keywordLength)) != 0)
        return nullptr;
    at += keywordLength;
    while (at < count && (buffer[at] == ' ' || buffer[at] == '\t' || buffer[at] == '\n' || buffer[at] == '\v' || buffer[at] == '\f' || buffer[at] == '\r'))
        ++at;
    const qint64 start = at;
    while (at < count && ((buffer[at] >= 'a' && buffer[at] <= 'z') || (buffer[at] >= 'A' && buffer[at] <= 'Z') || (buffer[at] >= '0' && buffer[at] <= '9') || buffer[at] == '_'))
        ++at;
    // A name that reaches the end of the bytes read may have been cut off, so it is not reported.
    if (at >= count)
        return nullptr;
    // Overwrites the byte after the name. In "<!DOCTYPE abc>" the name starts at index 10, the '>'
    // at 13 becomes zero, and the result reads "abc".
    buffer[at] = 0;
    return buffer + start;
}
