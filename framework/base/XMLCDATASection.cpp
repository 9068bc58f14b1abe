/*
 * Holds one owned CDATA text; replacing or destroying it frees the array, and null reads as empty.
 */
#include "base/XMLCDATASection.h"

XMLCDATASection::XMLCDATASection(char *text)
    : m_text(text)
{
}

XMLCDATASection::~XMLCDATASection()
{
    delete[] m_text;
}

void XMLCDATASection::setText(char *text)
{
    if (text == m_text)
        return;
    delete[] m_text;
    m_text = text;
}

const char *XMLCDATASection::text() const
{
    return m_text ? m_text : "";
}
