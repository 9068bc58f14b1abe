/*
 * Holds one owned run of character data; a null pointer reads as empty text.
 */
#include "base/XMLData.h"

XMLData::XMLData(char *text)
    : m_text(text)
{
}

XMLData::~XMLData()
{
    delete[] m_text;
}

void XMLData::setText(char *text)
{
    if (text == m_text)
        return;
    delete[] m_text;
    m_text = text;
}

const char *XMLData::text() const
{
    return m_text ? m_text : "";
}
