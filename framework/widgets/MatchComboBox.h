/*
 * Queries a match source whenever the text changes and reports the chosen match by signal.
 */
#pragma once

#include "widgets/AtriumComboBox.h"
#include "widgets/MatchData.h"

#include <memory>

// An address-style box whose drop-down shows the matches of the typed text.
class MatchComboBox : public AtriumComboBox
{
    Q_OBJECT

public:
    MatchComboBox(MatchIterator *source, QWidget *parent = nullptr, const char *name = nullptr);
    ~MatchComboBox() override;

    void setCurrentItem(int index) override;
    void popup() override;
    QList<MatchData> currentMatches() const { return m_matches; }

public slots:
    // Turns a row index into the signal of the same name.
    void matchActivated(int index);
    void refreshMatchesAndPopup();

signals:
    void matchActivated(const MatchData &match);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void resetToPlaceholder();

    // Owned: the source passed to the constructor is deleted with the box.
    std::unique_ptr<MatchIterator> m_source;
    QList<MatchData> m_matches;
    // The raw text, restored when the current row changes.
    QString m_typed;
};
