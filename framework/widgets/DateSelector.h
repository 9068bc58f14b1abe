/*
 * Declares a month-grid calendar widget and four date helpers that stand outside the class. The
 * widget keeps the cursor date and the first month on show as two separate fields, beside a cell
 * size, a grid of rows and columns and the state of a timed scroll. Callers read this state
 * through inline getters.
 */
#pragma once

#include "widgets/qt3/Q3Frame.h"

#include <QColor>
#include <QDate>

class QTimer;

// How one day is painted.
struct DateAttributes {
    bool bold = false;
    bool italic = false;
    // A default-constructed QColor is invalid, so isValid() tells a colour left unset from a
    // chosen black.
    QColor text;
    QColor background;
    QColor selectedText;
    QColor selectedBackground;
    QColor today;
};

// A calendar of whole months with a keyboard cursor date and hot spots that step the months.
class DateSelector : public Q3Frame
{
    Q_OBJECT

public:
    explicit DateSelector(QWidget *parent = nullptr, const char *name = nullptr);
    DateSelector(const QDate &date, QWidget *parent = nullptr, const char *name = nullptr);

    virtual quint32 reserved() const { return 0; }
    // Stores the number and does nothing more, so it causes no repaint by itself; an override can
    // add to that.
    virtual void setDisplayPeriod(int period) { m_displayPeriod = period; }
    virtual DateAttributes dateAttributes(const QDate &date) const;
    int displayPeriod() const { return m_displayPeriod; }
    QDate date() const { return m_date; }
    QDate firstMonth() const { return m_firstMonth; }
    void setFirstMonth(const QDate &date);
    void nextMonth();
    void previousMonth();
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    QRect backHotSpot() const;
    QRect forwardHotSpot() const;
    bool isScrolling() const { return m_scrolling; }
    QTimer *scrollTimer() const { return m_scrollTimer; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void scroll();

signals:
    // Carries no date, so a receiver has to ask date() for it.
    void dateSelected();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawContents(QPainter *painter) override;
    void paintMonth(QPainter *painter, const QDate &month, int x, int y);
    void paintDay(QPainter *painter, const QDate &day, const QRect &cell);

private:
    void init(const QDate &date);
    void updateCellSize();
    void step(int direction);

    // Both sizes start at zero, so code that divides by them to find a cell must have them set
    // first.
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    QDate m_firstMonth;
    QTimer *m_scrollTimer = nullptr;
    bool m_scrolling = false;
    int m_rows = 1;
    int m_columns = 1;
    int m_scrollDirection = 1;
    QDate m_date;
    int m_displayPeriod = 3;
};

int daysInMonth(const QDate &date);
QDate firstOfMonth(const QDate &date);
QDate addMonths(const QDate &date, int months);
QDate subtractMonths(const QDate &date, int months);
