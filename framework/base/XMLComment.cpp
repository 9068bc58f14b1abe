/*
 * Holds one owned comment text, freed on replacement or destruction; a null text reads as empty.
 */
#include "base/XMLComment.h"

XMLComment::XMLComment(char *text)
    : m_text(text)
{
}

XMLComment::~XMLComment()
{
    delete[] m_text;
}

void XMLComment::setText(char *text)
{
    if (text == m_text)
        return;
    delete[] m_text;
    m_text = text;
}

const char *XMLComment::text() const
{
    return m_text ? m_text : "";
}
