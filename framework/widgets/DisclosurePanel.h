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
    explicit DisclosurePanel(QWidget *parent = nullptr, const char *name = nullptr, const QString &text = QString());

    DisclosureWidget *disclosureWidget() const { return m_header; }
    Q3Frame *contents() const { return m_contents; }
    QBoxLayout *contentsLayout() const { return m_contentsLayout; }
    void setFrameStyle(int style);
    void setBackgroundMode(BackgroundMode mode);

public slots:
    void reveal();
    void conceal();

private:
    DisclosureWidget *m_header = nullptr;
    Q3Frame *m_contents = nullptr;
    QBoxLayout *m_contentsLayout = nullptr;
    GradientWidget *m_gradient = nullptr;
    QHBoxLayout *m_layout = nullptr;
};
