#pragma once

#include "shell/AtriumDockWindow.h"
#include "shell/LocateInterface.h"

class BuildLog;

// The find-in-files results: one group per file, one row per match, walked with Locate Next
// and Locate Previous.
class FindWindow : public AtriumDockWindow, public LocateInterface
{
    Q_OBJECT

public:
    explicit FindWindow(QWidget *parent = nullptr);

    BuildLog *results() const { return m_results; }
    QString defaultDockSite(const QString &perspective) const override;
    void locateNext() override;
    void locatePrevious() override;

private:
    BuildLog *m_results = nullptr;
};
