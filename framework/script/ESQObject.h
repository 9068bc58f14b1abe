#pragma once

#include "script/ESClass.h"

#include <QObject>

// Exposes the Qt properties of the QObject it is to scripts as "QObject.GetProperty(name)"
// and "QObject.SetProperty(name, value)".
class ESQObject : public QObject, public ESClass
{
    Q_OBJECT

public:
    explicit ESQObject(QObject *parent = nullptr);

    ESObject *install(ESContext *context) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    void getScriptProperty(ESContext *context, ESValue *arguments);
    void setScriptProperty(ESContext *context, ESValue *arguments);
};
