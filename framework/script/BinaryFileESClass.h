#pragma once

#include "script/ESClass.h"

#include <QByteArray>

// The "BinaryFile" object: one binary image that scripts load, inspect, patch and save. The
// image belongs to the class instance, so every context that installed it sees the same one.
class BinaryFileESClass : public ESClass
{
public:
    // The largest image a script may load or make.
    static constexpr qint64 maximumSize = qint64(1) << 30;

    BinaryFileESClass();

    ESObject *install(ESContext *context) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    const QByteArray &image() const { return m_data; }

private:
    QByteArray m_data;
};
