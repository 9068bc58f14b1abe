/*
 * Declares a composite input field whose signals stand in for those of its child widgets. The
 * accessors expose the children for settings that the box does not forward itself.
 */
#pragma once

#include "widgets/qt3/Q3Frame.h"

class AtriumLineEdit;
class AtriumToolButton;
class PaletteColor;
class QHBoxLayout;

// A line edit followed by back and forward buttons.
class ForwardBackBox : public Q3Frame
{
    Q_OBJECT

public:
    explicit ForwardBackBox(QWidget *parent = nullptr, const char *name = nullptr);

    AtriumLineEdit *lineEdit() const { return m_lineEdit; }
    AtriumToolButton *forwardButton() const { return m_forward; }
    AtriumToolButton *backButton() const { return m_back; }
    void setDescription(const QString &text);
    void setBadgeText(const QString &text);
    void setBadge(const QString &text, const PaletteColor &color, const PaletteColor &hoverColor);

public slots:
    void clearAndFocus();

signals:
    void forwardClicked();
    void backClicked();
    void badgeClicked();

protected:
    void drawFrame(QPainter *painter) override;

private:
    // The constructor creates these with the box as their Qt parent, which deletes them, so the
    // pointers stay valid for the box's lifetime unless someone deletes a child.
    AtriumLineEdit *m_lineEdit = nullptr;
    AtriumToolButton *m_forward = nullptr;
    AtriumToolButton *m_back = nullptr;
    QHBoxLayout *m_layout = nullptr;
};
