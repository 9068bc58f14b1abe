#pragma once

#include "widgets/MatchData.h"
#include "widgets/qt3/Q3ListBoxItem.h"

// An entry of a narrowing picker: icon, text with the matched part in red and an optional badge.
class MatchListBoxItem : public Q3ListBoxItem
{
public:
    explicit MatchListBoxItem(const MatchData &match, Q3ListBox *listBox = nullptr);

    const MatchData &matchData() const { return m_match; }
    QString text() const override { return m_match.text; }
    const QPixmap *pixmap() const override { return m_pixmap.isNull() ? nullptr : &m_pixmap; }
    void setBadgeText(const QString &text) { m_badgeText = text; }
    QString badgeText() const { return m_badgeText; }
    int height(const Q3ListBox *listBox) const override;
    int width(const Q3ListBox *listBox) const override;
    int rtti() const override { return 1003; }
    void paint(QPainter *painter) override;

private:
    MatchData m_match;
    QPixmap m_pixmap;
    QString m_badgeText;
};
