#pragma once

#include "build/BuildLogTranscript.h"
#include "shell/OutputLog.h"

// The IDE's transcript page of a build log: the shell's output text view.
class OutputLogTranscript : public OutputLog, public BuildLogTranscript
{
    Q_OBJECT

public:
    explicit OutputLogTranscript(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void appendText(const QString &text) override;
    void clearText() override { OutputLog::clear(); }
    QString text() const override { return OutputLog::text(); }

    // The factory that every build log made afterwards uses.
    static BuildLogTranscript *create(QWidget *parent);
};
