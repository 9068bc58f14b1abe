#pragma once

#include "base/XMLNode.h"

// A CDATA section, kept whatever the document's keep-text flag says. The text is an owned zero-terminated byte array.
class XMLCDATASection : public XMLNode
{
public:
    // Takes ownership of the text (array new).
    explicit XMLCDATASection(char *text);
    ~XMLCDATASection() override;

    virtual void setText(char *text);
    virtual const char *text() const;

private:
    char *m_text = nullptr;
};
