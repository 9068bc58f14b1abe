#pragma once

#include "shell/AtriumDockWindow.h"
#include "shell/LocateInterface.h"

class BuildLog;
class BuildLogItem;
class QLineEdit;

// The references of a symbol: one group per file, one row per match. Matches are walked and
// replaced one by one or all at once with the replacement text.
class ReferencesWindow : public AtriumDockWindow, public LocateInterface
{
    Q_OBJECT

public:
    explicit ReferencesWindow(QWidget *parent = nullptr);

    BuildLog *results() const { return m_results; }
    QLineEdit *replacementField() const { return m_replacement; }
    QString defaultDockSite(const QString &perspective) const override;
    void locateNext() override;
    void locatePrevious() override;

public slots:
    void findNextClicked();
    void findPrevClicked();
    void replaceClicked();
    void replaceAllClicked();

private:
    void replaceMatch(BuildLogItem *row);

    BuildLog *m_results = nullptr;
    QLineEdit *m_replacement = nullptr;
};
