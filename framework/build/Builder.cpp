/*
 * Gives the optional builder operations defaults that do nothing, so an implementation overrides
 * only what it needs.
 */
#include "build/Builder.h"

Builder::~Builder() = default;

void Builder::reset() {}

void Builder::startCommand(const QString &, const QStringList &, const QString &) {}

// A builder used with startCommand must override this, because BuildThread::step polls the same
// step until the answer is true.
bool Builder::commandFinished(ProjectElement *, const QString &)
{
    return false;
}

void Builder::warning(const QString &) {}

void Builder::note(const QString &) {}

void Builder::status(const QString &) {}

void Builder::activity(const QString &) {}

void Builder::markTerminated() {}

DiagnosticParser *Builder::diagnosticParser()
{
    return nullptr;
}

bool Builder::handleFile(const QString &)
{
    return true;
}

void Builder::enterTaskGroup(ProjectElement *, const QString &) {}
