/*
 * Copies the three values into members that no method changes afterwards.
 */
#include "build/RegexpInsertItem.h"

RegexpInsertItem::RegexpInsertItem(const QString &title, const QString &text, int flags)
    : m_title(title)
    , m_text(text)
    , m_flags(flags)
{
}
