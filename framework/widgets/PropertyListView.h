#pragma once

#include "widgets/AtriumListView.h"

// The property grid's list view; its compact flag gives group headings the smaller style.
class PropertyListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit PropertyListView(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {},
                              int options = 0);

    void setCompactHeadings(bool compact) { m_compactHeadings = compact; }
    bool compactHeadings() const { return m_compactHeadings; }
    void setCurrentItem(Q3ListViewItem *item) override;

private:
    bool m_compactHeadings = false;
};
