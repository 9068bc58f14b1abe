#pragma once

#include "base/XMLNode.h"

// Character data of an element. The text is an owned zero-terminated byte array.
class XMLData : public XMLNode
{
public:
    // Takes ownership of the text (array new).
    explicit XMLData(char *text);
    ~XMLData() override;

    virtual void setText(char *text);
    virtual const char *text() const;

private:
    char *m_text = nullptr;
};
