#pragma once

#include <QString>

// One entry of the menus that insert regular-expression snippets into a find or replace box:
// the title the menu shows and the text it inserts.
class RegexpInsertItem
{
public:
    RegexpInsertItem(const QString &title, const QString &text, int flags);

    const QString &title() const { return m_title; }
    const QString &text() const { return m_text; }
    int flags() const { return m_flags; }

private:
    QString m_title;
    QString m_text;
    int m_flags = 0;
};
