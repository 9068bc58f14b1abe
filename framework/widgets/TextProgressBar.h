#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdio>

// A one-line progress bar on the console, redrawn in place, with a summary line when the task
// completes.
class TextProgressBar : public QObject
{
    Q_OBJECT

public:
    // The line width is the console width in characters, at least 1.
    explicit TextProgressBar(int lineWidth, FILE *output = stdout);

    int barWidth() const { return m_barWidth; }
    int totalSteps() const { return m_totalSteps; }
    int currentStep() const { return m_currentStep; }

public slots:
    void progress(int step, int steps, const QString &description, const char *units);
    void progress(int step, int steps, const QString &description);
    void progress(int step, int steps);
    void progress(int step);
    void message(const QString &text);
    void clearLine();
    void setShowElapsedTime(bool show) { m_showElapsedTime = show; }

protected:
    virtual qint64 elapsedMilliseconds() const;

private:
    void drawLine();

    FILE *m_output = stdout;
    int m_lineWidth = 80;
    int m_totalSteps = 0;
    int m_currentStep = 0;
    QString m_description;
    QString m_units;
    int m_barWidth = 0;
    QElapsedTimer m_timer;
    bool m_showElapsedTime = true;
};
