#pragma once

#include <QObject>
#include <QStringList>

// The interface of a script runner: runs texts, tells whether a run is in progress and can
// be asked to stop.
class ScriptSystem : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ScriptSystem() override;

    // True when the script completed normally.
    virtual bool runScript(const QString &source, bool processEvents, const QString &fileName,
                           const QString &title) = 0;
    virtual QStringList runScriptForList(const QString &source, bool processEvents, const QString &fileName,
                                         const QString &title);
    virtual bool isRunning() const = 0;
    virtual bool stopRequested() const = 0;

public slots:
    virtual void requestStop() = 0;
};
