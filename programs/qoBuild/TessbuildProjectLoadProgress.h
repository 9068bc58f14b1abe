#pragma once

#include "project/ProjectLoadProgressInterface.h"

// Prints what the solution loader reports: quiet, only its messages, each on a line of its own.
class TessbuildProjectLoadProgress : public ProjectLoadProgressInterface
{
public:
    TessbuildProjectLoadProgress(bool quiet, int level);

    void beginStage(const QString &text, int kind) override;
    void endStage() override;
    void message(const QString &text) override;
    int depth() const override;
    void setProgress(int done, int total) override;
    void keepAlive() override;
    QStringList messages() const override;

private:
    bool m_quiet = true;
    int m_level = 0;
};
