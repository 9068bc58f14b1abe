/*
 * Declares a collapsible panel that wraps a disclosure header and the frame it controls. Callers
 * fill the frame through contentsLayout() and reach the header, with its signals, through
 * disclosureWidget().
 */
#pragma once

#include "widgets/AtriumFrame.h"

class DisclosureWidget;
class GradientWidget;
class QBoxLayout;
class QHBoxLayout;

// A disclosure header stacked above a contents frame that it shows and hides.
class DisclosurePanel : public AtriumFrame
{
    Q_OBJECT

public:
    DisclosurePanel(int arrowAtRight, const QString &text, QWidget *parent = nullptr, const char *name = nullptr,
                    double scale = 1.0);
    explicit DisclosurePanel(const QString &text, QWidget *parent = nullptr, const char *name = nullptr,
                             double scale = 1.0);

    DisclosureWidget *disclosureWidget() const { return m_header; }
    Q3Frame *contents() const { return m_contents; }
    QBoxLayout *contentsLayout() const { return m_contentsLayout; }
    // Gives a plain box style its own line width and margins on top of what the base does.
    void setFrameStyle(int style);
    void setBackgroundMode(BackgroundMode mode);

public slots:
    void reveal();
    void conceal();

private:
    void setUp(int arrowAtRight, const QString &text, double scale);

    // The child widgets belong to this panel through Qt's parent links, so nothing here deletes
    // them.
    DisclosureWidget *m_header = nullptr;
    Q3Frame *m_contents = nullptr;
    QBoxLayout *m_contentsLayout = nullptr;
    GradientWidget *m_gradient = nullptr;
    QHBoxLayout *m_layout = nullptr;
};
