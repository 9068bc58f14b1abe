#pragma once

#include "widgets/AtriumLabel.h"

#include <QPixmap>

// The coloured title line of dialog headers: an icon at the left edge, the text indented past it.
class MessageBoxTitleLabel : public AtriumLabel
{
    Q_OBJECT

public:
    MessageBoxTitleLabel(const QString &text, QWidget *parent = nullptr, bool bold = false);

    void setPixmap(const QPixmap &pixmap);
    const QPixmap &iconPixmap() const { return m_icon; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_icon;
};
