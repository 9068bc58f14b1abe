#pragma once

#include "base/Path.h"

#include <QMap>
#include <QString>

class PcopyArgParse;

// One pcopy run over the parsed command line: each source to its target, in order. The first
// failure throws HException with its text; the targets done before it stay.
class CopyCommand
{
public:
    explicit CopyCommand(const PcopyArgParse &options);

    void run();

private:
    void copyOne(const Path &source, const QString &target);
    void copyAsText(const QString &source, const QString &target);

    const PcopyArgParse &m_options;
    QMap<QString, QString> m_macros;
    bool m_macrosReady = false;
};
