/*
 * Accepts a build's calls without acting on them, recording nothing and discarding errors too.
 */
#include "build/NullBuilder.h"

void NullBuilder::beginGroup(ProjectElement *, const QString &, const QString &, int) {}

void NullBuilder::endGroup(ProjectElement *, const QString &) {}

void NullBuilder::runCommand(const QString &, const QStringList &, const QString &) {}

void NullBuilder::error(const QString &) {}
