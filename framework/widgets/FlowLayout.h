#pragma once

#include <QLayout>
#include <QList>

// Places its items left to right at their size hints and starts a new row when the next item
// would pass the right edge, like words in a paragraph; a narrow parent asks for more height.
// The margin is kept but not applied: items start at the rectangle's top-left corner.
class FlowLayout : public QLayout
{
public:
    FlowLayout(QWidget *parent, int margin, int spacing = -1, const char *name = nullptr);
    FlowLayout(QLayout *parentLayout, int spacing = -1, const char *name = nullptr);
    explicit FlowLayout(int spacing = -1, const char *name = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    QLayoutItem *findItem(const QWidget *widget) const;
    // The item takes the target's place; either missing leaves the order alone.
    void moveItem(QLayoutItem *item, QLayoutItem *target);
    void moveWidget(const QWidget *widget, const QWidget *target);

    int doLayout(const QRect &rect, bool measureOnly) const;

private:
    void init(int spacing, const char *name);

    QList<QLayoutItem *> m_items;
    // heightForWidth runs many times per resize; one entry keyed on the width is enough.
    mutable int m_cachedWidth = 0;
    mutable int m_cachedHeight = 0;
};
