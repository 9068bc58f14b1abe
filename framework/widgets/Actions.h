#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QString>

class QObject;
class Q3Action;

// Lookups on the program-wide action table: the actions are the children of the table's
// parent object (the main window), searched in child order.
class Actions
{
public:
    static void setParentObject(QObject *parent);
    static QObject *parentObject();

    static void activate(const QString &name);
    static bool activateByKey(const QKeySequence &key);
    static Q3Action *findAction(const QString &name);
    static Q3Action *findActionByKey(const QKeySequence &key);
};

int sourceControlBaseOperation(int code);
bool isRecursiveOperation(int code);
bool isImmediateOperation(int code);
QIcon sourceControlOperationIcon(int code);
// The object name of the source-control command of the code, for example
// "SourceControlCommitImmediateRecursive".
QString sourceControlActionName(int code);
