// The source-control operation commands: one mapper turns each into its operation code, which
// the project explorer carries out on its selection.
#include "shell/AtriumWindow.h"

#include "shell/Actions.h"
#include "shell/AtriumAction.h"

#include <QMetaMethod>
#include <QSignalMapper>

void AtriumWindow::connectSourceControlOperations()
{
    if (!m_sourceControlMapper) {
        m_sourceControlMapper = new QSignalMapper(this);
        connect(m_sourceControlMapper, &QSignalMapper::mappedInt, this, &AtriumWindow::runSourceControlOperation);
    }
    Actions *table = Actions::instance();
    if (!table)
        return;
    // Codes without a command (9-15, 25-31, 41-47) are skipped.
    for (int code = 0; code < Actions::sourceControlCount; ++code) {
        AtriumAction *command = table->sourceControlAction(code);
        if (!command)
            continue;
        m_sourceControlMapper->setMapping(command, code);
        connect(command, &Q3Action::activated, m_sourceControlMapper, qOverload<>(&QSignalMapper::map),
                Qt::UniqueConnection);
    }
}

void AtriumWindow::runSourceControlOperation(int operation)
{
    // The project explorer lives above the shell: it is reached by name and slot text.
    if (QWidget *explorer = projectExplorer()) {
        const QMetaObject *meta = explorer->metaObject();
        const int index = meta->indexOfMethod("runSourceControlOperation(int)");
        if (index >= 0 && meta->method(index).invoke(explorer, Qt::DirectConnection, Q_ARG(int, operation)))
            return;
    }
    showStatusMessage(QStringLiteral("Source control is not connected"));
}
