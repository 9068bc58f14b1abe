#pragma once

#include <QString>

class Builder;
class ProjectElement;

// The receiver of a build's task events, called whenever the build waits. A plain Idler does
// nothing but wait for busy builders.
class Idler
{
public:
    virtual ~Idler();

    virtual void idle();
    virtual void beginTask(ProjectElement *node, const QString &title, const QString &configuration,
                           int stepTotal);
    virtual void stepTask(ProjectElement *node, const QString &configuration);
    virtual void endTask(ProjectElement *node, const QString &configuration);
    virtual void finish();
    // Called with the busy builders. Sleeps in the system until one of their child processes
    // writes output or ends (at most 100 ms), so that a free slot is refilled at once; then
    // idles once.
    virtual void waitForBuilders(int count, Builder *const *builders);
};
