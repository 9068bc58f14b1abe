#pragma once

#include "base/XMLNode.h"

// A comment, kept only by documents read with their text. The text is an owned zero-terminated byte array.
class XMLComment : public XMLNode
{
public:
    // Takes ownership of the text (array new).
    explicit XMLComment(char *text);
    ~XMLComment() override;

    virtual void setText(char *text);
    virtual const char *text() const;

private:
    char *m_text = nullptr;
};
