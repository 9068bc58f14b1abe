/*
 * Creates the window's builder pool once, later calls changing nothing, and gives it a factory for
 * GCC diagnostic parsers.
 */
#include "shell/AtriumWindow.h"

#include "build/AtriumBuilderPool.h"
#include "toolchain/GCCDiagnosticParser.h"

void AtriumWindow::createBuilders(BuildLog *buildLog)
{
    if (m_builderPool)
        return;
    m_builderPool = new AtriumBuilderPool(buildLog, [this] { return newDiagnosticParser(); }, this);
}

DiagnosticParser *AtriumWindow::newDiagnosticParser()
{
    return new GCCDiagnosticParser;
}
