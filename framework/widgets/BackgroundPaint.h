/*
 * Declares the cache and two ready-made hosts, one on QWidget and one on QFrame, that forward
 * their paint and resize events to it. A subclass supplies the picture by overriding
 * paintBackground() and drawing into image().
 */
#pragma once

#include <QFrame>
#include <QWidget>

#include <memory>

class QImage;
class QPainter;

// A mix-in for widgets whose background is drawn once into an image; paint events then copy
// the exposed part of it. The image goes on every resize.
class BackgroundPaintDevice
{
public:
    virtual ~BackgroundPaintDevice();
    // Read when image() allocates, so a new size takes effect after discardImage().
    virtual QSize backgroundSize() const = 0;
    virtual void paintBackground() {}

    QImage *image();
    bool hasImage() const { return m_image != nullptr; }
    bool isRendered() const { return m_rendered; }
    void discardImage();
    // Leaves the old pixels for paintBackground() to draw over, and schedules no paint itself.
    void setDirty() { m_rendered = false; }
    void paint(const QRect &exposed, QPainter *painter);

private:
    std::unique_ptr<QImage> m_image;
    bool m_rendered = false;
};

class BackgroundPaintWidget : public QWidget, public BackgroundPaintDevice
{
    Q_OBJECT

public:
    explicit BackgroundPaintWidget(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    QSize backgroundSize() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

class BackgroundPaintFrame : public QFrame, public BackgroundPaintDevice
{
    Q_OBJECT

public:
    explicit BackgroundPaintFrame(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    QSize backgroundSize() const override { return contentsRect().size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
