/*
 * Declares a meter widget that keeps a total and a progress value and repaints whenever a slot
 * sets either.
 */
#pragma once

#include "widgets/qt3/Q3Frame.h"

// A frameless meter: a blue done part and a grey remaining part.
class AtriumProgressBar : public Q3Frame
{
    Q_OBJECT

public:
    explicit AtriumProgressBar(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    int totalSteps() const { return m_totalSteps; }
    int progress() const { return m_progress; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void reset();
    virtual void setTotalSteps(int steps);
    virtual void setProgress(int progress);
    void setProgress(int progress, int steps);

protected:
    void drawContents(QPainter *painter) override;

private:
    // Holds -1 after a total smaller than the progress was set.
    int m_totalSteps = 100;
    // Starts at -1, the same value that reset() restores.
    int m_progress = -1;
};
