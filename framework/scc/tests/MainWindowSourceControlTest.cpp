#include "build/BuildLog.h"
#include "scc/SourceCodeControlSystem.h"
#include "scc/SourceControl.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "shell/OutputWindow.h"
#include "shell/tests/MainWindowFixture.h"
#include "widgets/AtriumStatusBar.h"

#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

// Stands in for the project explorer: the window finds it by object name and slot text.
class OperationRecorder : public QWidget
{
    Q_OBJECT

public:
    explicit OperationRecorder(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QString::fromLatin1(AtriumWindow::projectExplorerObjectName));
    }
    QList<int> operations;

public slots:
    void runSourceControlOperation(int operation) { operations << operation; }
};

using MainWindowSourceControlTest = MainWindowFixture<AtriumWindow>;

TEST_F(MainWindowSourceControlTest, OperationCommandsReachTheProjectExplorerByCode)
{
    AtriumWindow &main = start();
    Actions *table = Actions::instance();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(main.sourceControlMapper(), nullptr);
    auto *explorer = new OperationRecorder(&main);

    const int codes[] = {0, 16, 32, 53, 56};
    for (int code : codes) {
        SCOPED_TRACE(code);
        AtriumAction *command = table->sourceControlAction(code);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->objectName(), sourceControlActionName(code));
        command->trigger();
    }
    EXPECT_EQ(explorer->operations, (QList<int>{0, 16, 32, 53, 56}));

    // Without a project explorer that takes operations the status bar says so.
    delete explorer;
    main.statusBar()->clearMessage();
    table->sourceControlAction(1)->trigger();
    EXPECT_EQ(main.statusBar()->currentMessage(), QStringLiteral("Source control is not connected"));
}

TEST_F(MainWindowSourceControlTest, ShowLogRaisesTheVersionControlPane)
{
    AtriumWindow &main = start();
    OutputWindow *output = main.outputWindow();
    ASSERT_NE(output, nullptr);
    SourceCodeControlSystem system;
    auto *service = new SourceControl(&system, &main);
    service->showLog();
    ASSERT_NE(service->log(), nullptr);
    EXPECT_EQ(output->pane(QStringLiteral("Version Control")), static_cast<QWidget *>(service->log()));
    EXPECT_TRUE(output->isCurrentPane(QStringLiteral("Version Control")));
    // The output window holds the pane; the service lets go of it when the window goes.
    delete service;
}

} // namespace

#include "MainWindowSourceControlTest.moc"
