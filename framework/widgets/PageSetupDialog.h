#pragma once

#include "widgets/AtriumDialog.h"

class QComboBox;
class QRadioButton;
class QSpinBox;

// The miniature of a page with its margins drawn in.
class PagePreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PagePreviewWidget(QWidget *parent = nullptr);

    int leftMargin() const { return m_left; }
    int rightMargin() const { return m_right; }
    int topMargin() const { return m_top; }
    int bottomMargin() const { return m_bottom; }
    int orientation() const { return m_orientation; }
    int pageSize() const { return m_pageSize; }
    // The page and margin rectangles as painted for the widget's size; false without a size entry.
    bool pageGeometry(QRect *page, QRect *margins) const;

public slots:
    void setLeftMargin(int millimetres);
    void setRightMargin(int millimetres);
    void setTopMargin(int millimetres);
    void setBottomMargin(int millimetres);
    void setOrientation(int orientation);
    void setPageSize(int pageSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_left = 15;
    int m_right = 15;
    int m_top = 15;
    int m_bottom = 15;
    int m_orientation = 0;
    int m_pageSize = 0;
};

// Paper size, source, orientation and margins in millimetres, with a live miniature.
class PageSetupDialog : public AtriumDialog
{
    Q_OBJECT

public:
    // The third argument is not used. Margins start at 15 mm, portrait, A4; callers set their
    // values through the slots, run the dialog and read the values back after OK.
    PageSetupDialog(QWidget *parent = nullptr, const char *name = nullptr, int unused = 0,
                    Qt::WindowFlags flags = {});

    int orientation() const;
    int leftMargin() const;
    int rightMargin() const;
    int topMargin() const;
    int bottomMargin() const;
    int pageSize() const { return m_pageSize; }
    PagePreviewWidget *preview() const { return m_preview; }
    QComboBox *paperSizeCombo() const { return m_paperSize; }
    QComboBox *paperSourceCombo() const { return m_paperSource; }
    QSpinBox *marginSpin(int index) const;

public slots:
    void setLeftMargin(int millimetres);
    void setRightMargin(int millimetres);
    void setTopMargin(int millimetres);
    void setBottomMargin(int millimetres);
    void setOrientation(int orientation);
    void setPageSize(int pageSize);
    void paperSizeChanged(int index);
    void updatePreview();

private:
    QComboBox *m_paperSize = nullptr;
    QComboBox *m_paperSource = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QSpinBox *m_left = nullptr;
    QSpinBox *m_top = nullptr;
    QSpinBox *m_right = nullptr;
    QSpinBox *m_bottom = nullptr;
    PagePreviewWidget *m_preview = nullptr;
    int m_pageSize = 0;
};

QString pageSizeName(int index);
QString paperSourceName(int index);
// The portrait size in points of paper sizes 0 to 29; false for others.
bool pageSizePoints(int index, int *width, int *height);
