/*
 * Decides whether the binary editor applies: a context node settles it alone, otherwise the
 * bookmark's path must be local.
 */
#include "scc/BinaryEditorTool.h"

#include "project/ProjectElement.h"

#include <QUrl>

bool BinaryEditorTool::isApplicable()
{
    if (ProjectElement *node = contextNode())
        return node->isFile();
    const QString text = contextBookmark().path();
    if (text.isEmpty())
        return false;
    const QUrl url(text);
    return url.scheme().isEmpty() || url.isLocalFile();
}
