/*
 * Hands a stored search text to the active code editor's executeQuery, which is called by name
 * because the editor is known here only as a QWidget.
 */
#include "scc/WebSearchTool.h"

#include "widgets/IAtriumWindow.h"

#include <QWidget>

WebSearchTool::WebSearchTool(const QString &searchText, QObject *parent, const char *name)
    : Tool(nullptr, parent, name), m_searchText(searchText)
{
}

void WebSearchTool::execute()
{
    IAtriumWindow *window = atriumWindow();
    QWidget *editor = window ? window->activeCodeEditor() : nullptr;
    if (editor)
        QMetaObject::invokeMethod(editor, "executeQuery", Q_ARG(QString, m_searchText));
}
