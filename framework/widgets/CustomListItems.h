#pragma once

#include "widgets/AtriumListViewItem.h"
#include "widgets/PaintingFunctions.h"

#include <QList>
#include <QPixmap>

#include <array>
#include <memory>

class AtriumToolButton;
class Edit;

// A top heading that carries up to five small tool buttons, placed by its painter.
class TitleItemWithButtons : public AtriumListViewItem
{
public:
    explicit TitleItemWithButtons(Q3ListView *view);
    ~TitleItemWithButtons() override;

    AtriumToolButton *button(int index);
    void hideButtons();
    void paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment) override;

private:
    std::array<AtriumToolButton *, 5> m_slots{};
    QList<AtriumToolButton *> m_buttons;
};

// A row with a bar meter of coloured segments.
class MeterListViewItem : public AtriumListViewItem
{
public:
    MeterListViewItem(const QString &text1, const QString &text2, const QString &text3, int number, Q3ListView *view,
                      Q3ListViewItem *after);
    MeterListViewItem(const QString &text1, const QString &text2, const QString &text3, int number,
                      Q3ListViewItem *parent, Q3ListViewItem *after);

    void setMeter(int total, const QList<MeterSegment> &segments);
    void setWideLayout(bool wide) { m_wideLayout = wide; }
    int number() const { return m_number; }
    int width(const QFontMetrics &metrics, const Q3ListView *view, int column) const override;
    void setup() override;
    void paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment) override;

private:
    QString m_text1;
    QString m_text2;
    QString m_text3;
    int m_number = 0;
    int m_total = 0;
    QList<MeterSegment> m_segments;
    bool m_wideLayout = false;
};

// A row of the windows list that stands for an open editor window.
class WindowListViewItem : public AtriumListViewItem
{
public:
    WindowListViewItem(Q3ListView *view, Q3ListViewItem *after, Edit *window);
    WindowListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, Edit *window);

    Edit *window() const { return m_window; }
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;

private:
    Edit *m_window = nullptr;
};

// A row whose icon shows an open or a closed folder.
class FolderListViewItem : public AtriumListViewItem
{
public:
    FolderListViewItem(Q3ListView *view, Q3ListViewItem *after);
    FolderListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after);

    void setOpen(bool open) override;
    void setOpenPixmap(const QPixmap &pixmap);
    void setClosedPixmap(const QPixmap &pixmap);

private:
    void init();
    void updateIcon();

    std::unique_ptr<QPixmap> m_openPixmap;
    std::unique_ptr<QPixmap> m_closedPixmap;
};

// A row that shows a vendor logo at its bottom left.
class CompanyLogoListViewItem : public AtriumListViewItem
{
public:
    CompanyLogoListViewItem(Q3ListView *view, Q3ListViewItem *after, const QPixmap *logo, bool noSeparator);
    // A heading of that text with the maker's logo, or a badge of the text; one pixmap per
    // text for the whole program, shared by every list.
    CompanyLogoListViewItem(Q3ListView *view, Q3ListViewItem *after, const QString &text);

    // The leading heading (the first visible one) has no separator above it.
    void setLeading(bool leading);
    bool isLeading() const { return m_noSeparator; }

    void setup() override;
    const QPixmap *pixmap(int column) const override;
    void setOpen(bool open) override;
    void paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment) override;

private:
    const QPixmap *m_logo = nullptr;
    bool m_noSeparator = false;
};
