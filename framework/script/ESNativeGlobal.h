#pragma once

#include "script/ESClass.h"

#include <QStringList>

struct ESCompletion;

// The global object's values and functions (eval, parseInt, parseFloat, isNaN, isFinite,
// load) and the directories that load searches.
class ESNativeGlobal : public ESClass
{
public:
    ESNativeGlobal();

    void initialise(ESContext *context);
    void addLoadPath(const QString &directory);
    bool load(ESContext *context, const QString &fileName, ESCompletion &completion);
    bool loadFile(ESContext *context, const QString &path, ESCompletion &completion);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context, ESObject *function, int argumentCount,
                        const ESValue *arguments) override;

    QStringList loadPaths;
};
