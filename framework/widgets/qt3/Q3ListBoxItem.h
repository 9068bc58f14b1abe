#pragma once

#include <QPixmap>
#include <QString>

class Q3ListBox;
class QPainter;

// One entry of a list box; the box owns its entries and paints each through paint().
class Q3ListBoxItem
{
public:
    Q3ListBoxItem() = default;
    // Appends the entry to the box, or inserts it after the given entry.
    explicit Q3ListBoxItem(Q3ListBox *listBox);
    Q3ListBoxItem(Q3ListBox *listBox, Q3ListBoxItem *after);
    virtual ~Q3ListBoxItem();
    Q3ListBoxItem(const Q3ListBoxItem &) = delete;
    Q3ListBoxItem &operator=(const Q3ListBoxItem &) = delete;

    virtual QString text() const { return m_text; }
    virtual const QPixmap *pixmap() const { return nullptr; }
    virtual int height(const Q3ListBox *listBox) const;
    virtual int width(const Q3ListBox *listBox) const;
    virtual int rtti() const { return 0; }

    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool isSelectable() const { return m_selectable; }
    bool isSelected() const { return m_selected; }
    bool isCurrent() const;
    Q3ListBox *listBox() const { return m_listBox; }
    Q3ListBoxItem *next() const;
    Q3ListBoxItem *prev() const;

    // Paints the entry at the painter's origin; the box has filled the selection background.
    virtual void paint(QPainter *painter) = 0;

protected:
    void setText(const QString &text) { m_text = text; }

private:
    friend class Q3ListBox;
    Q3ListBox *m_listBox = nullptr;
    QString m_text;
    bool m_selectable = true;
    bool m_selected = false;
};

// A plain text entry.
class Q3ListBoxText : public Q3ListBoxItem
{
public:
    explicit Q3ListBoxText(const QString &text = QString());
    Q3ListBoxText(Q3ListBox *listBox, const QString &text = QString());
    Q3ListBoxText(Q3ListBox *listBox, const QString &text, Q3ListBoxItem *after);

    int height(const Q3ListBox *listBox) const override;
    int width(const Q3ListBox *listBox) const override;
    int rtti() const override { return 1; }
    void paint(QPainter *painter) override;
};

// An entry with a picture before its text.
class Q3ListBoxPixmap : public Q3ListBoxItem
{
public:
    Q3ListBoxPixmap(const QPixmap &pixmap, const QString &text);
    Q3ListBoxPixmap(Q3ListBox *listBox, const QPixmap &pixmap, const QString &text);

    const QPixmap *pixmap() const override { return &m_pixmap; }
    int height(const Q3ListBox *listBox) const override;
    int width(const Q3ListBox *listBox) const override;
    int rtti() const override { return 2; }
    void paint(QPainter *painter) override;

private:
    QPixmap m_pixmap;
};
