#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class TextLogWidget;

// Two texts side by side whose lines pair by position; inside each pair that differs the
// differing stretches are marked red, and the widget steps from difference to difference.
class SimpleTextDiffWidget : public QWidget
{
    Q_OBJECT

public:
    SimpleTextDiffWidget(const QString &leftTitle, const QString &rightTitle, QWidget *parent = nullptr);

    // Appends the marked lines to the outputs; counts the pair and remembers it when it differs.
    void appendDiffLine(const QString &left, const QString &right, QString &leftOutput, QString &rightOutput);

    int lineCount() const { return m_lineCount; }
    const std::vector<int> &differentLines() const { return m_differentLines; }
    // The entry of the differing lines that is current; -1 stands at the end.
    int currentDifference() const { return m_current; }
    TextLogWidget *leftView() const { return m_left; }
    TextLogWidget *rightView() const { return m_right; }

    static QString redEscape() { return QStringLiteral("\x1b[31m"); }
    static QString blackEscape() { return QStringLiteral("\x1b[30m"); }

public slots:
    // A missing line on the shorter side counts as an empty line.
    void append(const QStringList &left, const QStringList &right);
    void locateNextDifferentLine();
    void locatePreviousDifferentLine();

private:
    TextLogWidget *m_left = nullptr;
    TextLogWidget *m_right = nullptr;
    int m_lineCount = 0;
    std::vector<int> m_differentLines;
    int m_current = -1;
};
