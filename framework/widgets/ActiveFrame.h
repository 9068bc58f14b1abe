#pragma once

#include "widgets/AtriumFrame.h"

#include <QPixmap>

// A framed area of the start page that highlights its border under the mouse and reports
// clicks; its painting and mouse handling belong to the start page.
class ActiveFrame : public AtriumFrame
{
    Q_OBJECT

public:
    // The parent is required: the frame takes its background mode.
    ActiveFrame(QWidget *parent, const char *name = nullptr, Qt::WindowFlags flags = {});

    const QPixmap &firstPicture() const { return m_first; }
    const QPixmap &secondPicture() const { return m_second; }

signals:
    void clicked();

private:
    QPixmap m_first;
    QPixmap m_second;
};
