#pragma once

#include "widgets/qt3/Q3ListBoxItem.h"

#include <QFont>

#include <memory>

class Q3ComboBox;

// A row of the font combo box: the family name in the list's font and a sample in the family.
class FontListItem : public Q3ListBoxItem
{
public:
    FontListItem(const QString &family, Q3ComboBox *combo);
    ~FontListItem() override;

    const QFont &ensureFont();
    QString family() const { return m_family; }
    bool isSymbolFont() const { return m_symbolFont; }
    void setRecent(bool recent) { m_recent = recent; }
    bool isRecent() const { return m_recent; }
    void setDivider(bool divider) { m_divider = divider; }
    bool hasDivider() const { return m_divider; }
    Q3ComboBox *combo() const { return m_combo; }
    int height(const Q3ListBox *listBox) const override;
    int width(const Q3ListBox *listBox) const override;
    void paint(QPainter *painter) override;

private:
    QString m_family;
    std::unique_ptr<QFont> m_font;
    Q3ComboBox *m_combo = nullptr;
    bool m_symbolFont = false;
    bool m_recent = false;
    bool m_divider = false;
};

// The monospace font of the given point size for text and memory views.
QFont fixedPitchFont(int pointSize);
