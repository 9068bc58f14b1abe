/*
 * Shows two texts next to each other and marks where paired lines differ, using colour escape
 * sequences in the text handed to two log views. append pairs the lines and calls appendDiffLine
 * for each pair, which counts it and records the index of a differing one. The two locate slots
 * then step m_current through those records.
 */
#include "widgets/SimpleTextDiffWidget.h"

#include "shell/TextLogWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The ASCII form of a line: every character outside ASCII becomes '?'.
QByteArray asciiForm(const QString &line)
{
    QByteArray bytes;
    bytes.reserve(line.size());
    // One byte per UTF-16 unit keeps positions equal to those in the line. Different characters
    // outside ASCII all become '?' and so compare as equal.
    for (const QChar c : line)
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    return bytes;
}

} // namespace

SimpleTextDiffWidget::SimpleTextDiffWidget(const QString &leftTitle, const QString &rightTitle, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    const auto column = [this, layout](const QString &title, const char *name) {
        auto *box = new QVBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(2);
        auto *label = new QLabel(title, this);
        label->setAlignment(Qt::AlignHCenter);
        auto *view = new TextLogWidget(this, name);
        box->addWidget(label);
        box->addWidget(view);
        layout->addLayout(box);
        return view;
    };
    m_left = column(leftTitle, "simple-text-diff-widget-left-view");
    m_right = column(rightTitle, "simple-text-diff-widget-right-view");
}

void SimpleTextDiffWidget::appendDiffLine(const QString &left, const QString &right, QString &leftOutput,
                                          QString &rightOutput)
{
    const QByteArray a = asciiForm(left);
    const QByteArray b = asciiForm(right);
    if (a == b) {
        // Equal lines keep their original characters; differing ones are written in the ASCII form
        // below.
        leftOutput += left;
        rightOutput += right;
        ++m_lineCount;
        return;
    }
    qsizetype i = 0, j = 0;
    const qsizetype na = a.size(), nb = b.size();
    // Compares position by position without realigning: "cat" and "cut" mark only a and u, but
    // "abc" and "xabc" turn red throughout because the inserted x shifts everything after it.
    for (;;) {
        while (i < na && j < nb && a[i] == b[j]) {
            leftOutput += QLatin1Char(a[i++]);
            rightOutput += QLatin1Char(b[j++]);
        }
        if (i == na && j == nb)
            break;
        leftOutput += redEscape();
        rightOutput += redEscape();
        while (i < na && j < nb && a[i] != b[j]) {
            leftOutput += QLatin1Char(a[i++]);
            rightOutput += QLatin1Char(b[j++]);
        }
        if (i == na && j < nb) {
            rightOutput += QString::fromLatin1(b.mid(j));
            j = nb;
        } else if (j == nb && i < na) {
            leftOutput += QString::fromLatin1(a.mid(i));
            i = na;
        }
        leftOutput += blackEscape();
        rightOutput += blackEscape();
        // After the tail step either both sides are used up or neither is, so testing j alone is
        // enough.
        if (j == nb)
            break;
    }
    // Stored before counting up, so it is a zero-based line index that runs on across calls of
    // append.
    m_differentLines.push_back(m_lineCount);
    ++m_lineCount;
}

void SimpleTextDiffWidget::append(const QStringList &left, const QStringList &right)
{
    QStringList leftLines, rightLines;
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype k = 0; k < count; ++k) {
        QString leftOut, rightOut;
        appendDiffLine(k < left.size() ? left.at(k) : QString(), k < right.size() ? right.at(k) : QString(), leftOut,
                       rightOut);
        leftLines << leftOut;
        rightLines << rightOut;
    }
    if (!leftLines.isEmpty()) {
        m_left->append(leftLines.join(u'\n'));
        m_right->append(rightLines.join(u'\n'));
    }
    m_current = -1;
}

void SimpleTextDiffWidget::locateNextDifferentLine()
{
    if (m_differentLines.empty())
        return;
    // With two differences the steps go -1, 0, 1, -1; the opposite slot goes -1, 1, 0, -1.
    m_current = m_current < 0 ? 0 : (m_current + 1 < int(m_differentLines.size()) ? m_current + 1 : -1);
}

void SimpleTextDiffWidget::locatePreviousDifferentLine()
{
    if (m_differentLines.empty())
        return;
    m_current = m_current < 0 ? int(m_differentLines.size()) - 1 : m_current - 1;
}
