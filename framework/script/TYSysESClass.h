#pragma once

#include "script/ESClass.h"

#include <QStringList>

class QString;

// The "TYSys" object: files, folders, programs, checksums, byte packing and a yes/no
// question. Paths reach the system in the locale's 8-bit encoding.
class TYSysESClass : public ESClass
{
public:
    // Files larger than this are not read into a script value.
    static constexpr qint64 maximumFileSize = qint64(1) << 28;

    TYSysESClass();

    ESObject *install(ESContext *context) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    QStringList runStdoutLines;
    QStringList runStderrLines;

protected:
    // Asks the user; the base has no window to ask in and answers no.
    virtual bool askQuestion(const QString &title, const QString &text);
};
