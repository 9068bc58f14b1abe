/*
 * Parallel arrays indexed by cell hold the texts, icons and bold flags, which the cell setters
 * write and the size hint and painting read.
 */
#pragma once

#include "widgets/AtriumLabel.h"

#include <QFont>
#include <QPixmap>

#include <array>

// A label of up to 20 cells in one row, each an optional icon and an optional text.
class TextIconLabel : public AtriumLabel
{
    Q_OBJECT

public:
    static constexpr int cellCount = 20;

    explicit TextIconLabel(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    virtual void setIcon(int cell, const QPixmap &pixmap);
    virtual void setItemText(int cell, const QString &text);
    virtual void setItemBold(int cell, bool bold);
    QString itemText(int cell) const;
    QPixmap icon(int cell) const;
    void setSpacing(int spacing);
    void setIconPosition(int position);
    void setLeftMargin(int margin);
    void setVerticalMargin(int margin) { m_verticalMargin = margin; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // With geometry set, the layout also reads the size hint again; otherwise this is just a
    // repaint.
    void changed(bool geometry);

    std::array<QString, cellCount> m_texts;
    std::array<QPixmap, cellCount> m_icons;
    // The braces matter: without them the flags would start with indeterminate values.
    std::array<bool, cellCount> m_bold{};
    int m_spacing = 0;
    // 1 puts icons before their text, 2 at the right edge; other values draw no icon.
    int m_iconPosition = 1;
    int m_leftMargin = 2;
    int m_verticalMargin = 0;
    QFont m_boldFont;
};
