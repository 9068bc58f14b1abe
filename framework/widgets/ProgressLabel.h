/*
 * Declares a widget whose bar fill follows the progress out of the total steps. The done and
 * remaining widths are a cache in pixels: a change of progress and each paint refresh it, while
 * setTotalSteps() and a successful popState() zero it until it is next computed.
 */
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

// A small green-and-grey bar with a text beside it; states can be pushed and popped for nested
// tasks.
class ProgressLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressLabel(QWidget *parent = nullptr, const char *name = nullptr);

    QString text() const { return m_text; }
    int totalSteps() const { return m_totalSteps; }
    int progress() const { return m_progress; }
    int doneWidth() const { return m_doneWidth; }
    int remainingWidth() const { return m_remainingWidth; }
    void setMaximumBarWidth(int pixels);
    int barWidth() const;
    void pushState();
    bool popState();

public slots:
    void setTotalSteps(int steps);
    void setProgress(int progress);
    void setText(const QString &text);
    void incrementProgress(int by);
    void incrementProgress();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct State {
        int progress;
        int totalSteps;
        int doneWidth;
        int remainingWidth;
        QString text;
    };
    // Returns true when either width differs from the cached one, which tells setProgress() to
    // repaint.
    bool computeWidths();

    int m_progress = 0;
    int m_totalSteps = 1;
    int m_doneWidth = 0;
    int m_remainingWidth = 0;
    QString m_text;
    std::vector<State> m_states;
    int m_maximumBarWidth = 150;
};
