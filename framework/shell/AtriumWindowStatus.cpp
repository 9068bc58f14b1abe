// The window's own events: the running indicator's blink, the source-control status handed over
// from the status thread, the re-check on activation and dropped files.
#include "shell/AtriumWindow.h"

#include "base/Path.h"
#include "scc/SourceControlStatusUpdateEvent.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/TextIconLabel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

// Activation changes met while one is handled (a box raised by the re-check) do nothing.
int activationNesting = 0;

} // namespace

// Shows the icon for the current flag and then flips the flag, so successive ticks alternate
// between the two pictures. Outside state 2, or without an indicator, the flag keeps its value.
void AtriumWindow::updateTargetFrameFromTimer()
{
    if (m_state != 2 || !m_targetIndicator)
        return;
    m_targetIndicator->setIcon(0, embeddedPixmap(m_targetBlink ? EmbeddedImage::TargetRunning : EmbeddedImage::TargetIdle));
    m_targetBlink = !m_targetBlink;
}

void AtriumWindow::refreshEditors()
{
}

void AtriumWindow::customEvent(QEvent *event)
{
    if (event->type() != SourceControlStatusUpdateEvent::eventType())
        return;
    // The static cast relies on the type test above. The direct connection runs the explorer's
    // slot before this method returns, while the event and its data still exist. Without an
    // explorer the status is dropped.
    const auto *update = static_cast<SourceControlStatusUpdateEvent *>(event);
    if (QWidget *explorer = projectExplorer())
        QMetaObject::invokeMethod(explorer, "applySourceControlStatus", Qt::DirectConnection,
                                  Q_ARG(bool, update->connected()), Q_ARG(QVariantMap, update->statuses()),
                                  Q_ARG(QString, update->messages()));
}

void AtriumWindow::changeEvent(QEvent *event)
{
    // The increment stands before isActiveWindow() so that it runs for activation and deactivation
    // alike, matching the decrement below. An outer change sees 0 and goes on; one nested inside
    // it sees 1 and skips the block.
    if (event->type() == QEvent::ActivationChange && activationNesting++ == 0 && isActiveWindow()) {
        // Stays false without an explorer or a loaded solution, so a true value below also means
        // that explorer is not null.
        bool changed = false;
        QWidget *explorer = projectExplorer();
        if (explorer && !m_loadedSolutionPath.isEmpty())
            QMetaObject::invokeMethod(explorer, "solutionChangedOnDisk", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, changed));
        // Either follow-up waits for the event loop, so it starts after this handler has returned
        // and the nesting count is down again.
        if (changed && m_state == 0 && !isTargetConnected())
            QTimer::singleShot(0, explorer, SLOT(checkProjectChanged()));
        else
            QTimer::singleShot(0, this, &AtriumWindow::refreshEditors);
    }
    if (event->type() == QEvent::ActivationChange)
        --activationNesting;
    QMainWindow::changeEvent(event);
}

void AtriumWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void AtriumWindow::dropEvent(QDropEvent *event)
{
    // Local files are gathered before the drop is accepted: one that holds only web links passes
    // dragEnterEvent but ends here without opening anything.
    QList<Path> files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(Path(url.toLocalFile()));
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    for (const Path &file : files)
        openFile(file, 0);
}
