/*
 * Runs the application object, whose notify() sees events before their receivers do. While the
 * busy flag is set it swallows input and timers and lets Escape cancel the operation; otherwise it
 * turns F1 into a help request. It also carries out the deferred focus and action events itself.
 * Messages from other instances arrive through a channel named after the product, version and
 * user. A separate counter records whether events are being processed through
 * processEventsCounted().
 */
#include "shell/AtriumApplication.h"

#include "base/Directories.h"
#include "base/ProductIdentity.h"
#include "shell/AtriumWindow.h"
#include "shell/DeferredAction.h"
#include "shell/DeferredFocusEvent.h"
#include "shell/SingleInstanceChannel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPalette>
#include <QTimerEvent>
#include <QWidget>

#include <pwd.h>
#include <unistd.h>

namespace {

int g_eventNesting = 0;

void ignoreToolkitMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Falls back to the numeric user id, such as "1000", when the account has no entry or no name, so
// the instance key still tells users apart.
QString userName()
{
    if (const passwd *entry = ::getpwuid(::getuid()))
        if (entry->pw_name && *entry->pw_name)
            return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(uint(::getuid()));
}

// Matches by the parent's class, subclasses of QListView included; a null receiver or one without
// a parent gives false.
bool isListViewTimer(QObject *receiver)
{
    QObject *parent = receiver ? receiver->parent() : nullptr;
    return parent && parent->inherits("QListView");
}

} // namespace

AtriumApplication::AtriumApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    m_channel = new SingleInstanceChannel(instanceKey(), this);
    connect(m_channel, &SingleInstanceChannel::messageReceived, this, &AtriumApplication::messageReceived);
    // Replaces the whole search list, so plugins loaded from now on are looked up only in this
    // directory.
    setLibraryPaths({installationDirectory() + QStringLiteral("/bin")});
    // The start-up puts the trace handler in place of this one as soon as the object exists.
    qInstallMessageHandler(ignoreToolkitMessage);
    QPalette palette = QApplication::palette();
    // Selected text in an inactive window takes the ordinary text colour of the active one.
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     QBrush(palette.color(QPalette::Active, QPalette::Text)));
    QApplication::setPalette(palette);
}

AtriumApplication::~AtriumApplication() = default;

// Null when there is no application object or when it is of another class.
AtriumApplication *AtriumApplication::instance()
{
    return qobject_cast<AtriumApplication *>(QCoreApplication::instance());
}

// The version is part of the key, so two versions run by one user do not share a channel.
QString AtriumApplication::instanceKey()
{
    return QString::fromUtf8(companyName()) + QLatin1Char(' ') + QString::fromUtf8(productTitle()) + QLatin1Char(' ')
           + QString::fromUtf8(productVersion()) + QLatin1Char(' ') + userName();
}

bool AtriumApplication::isRunning()
{
    return m_channel->isRunning();
}

bool AtriumApplication::sendMessage(const QString &message, int timeoutMs)
{
    return m_channel->sendMessage(message, timeoutMs);
}

bool AtriumApplication::notify(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Tested before the busy flag, so these timers keep running during a long operation.
    if (type == QEvent::Timer && isListViewTimer(receiver))
        return QApplication::notify(receiver, event);
    if (m_busy) {
        switch (type) {
        case QEvent::Timer:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            // Returning true reports the event as handled, so it is dropped and not delivered
            // later. Types not listed, such as paint events, go through as usual.
            return true;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
                if (AtriumWindow *main = AtriumWindow::mainWindow())
                    main->cancelOperation();
            event->accept();
            return true;
        }
        default:
            break;
        }
    } else if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Help opens once per press: repeats are skipped, and the receiver must be the focus
        // widget, because the same press may also be delivered to other objects such as the
        // window.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()
            && receiver == focusWidget()) {
            event->accept();
            if (AtriumWindow *main = AtriumWindow::mainWindow())
                main->helpHelpClicked();
        }
    }
    // Both kinds share one event type, so the dynamic casts tell them apart. They are carried out
    // even while busy, since the switch above lets them pass.
    if (type == DeferredFocusEvent::eventType && !QCoreApplication::closingDown()) {
        // The application's own deferred events end here, whatever they carry.
        if (auto *action = dynamic_cast<DeferredAction *>(event))
            action->activate();
        else if (auto *deferred = dynamic_cast<DeferredFocusEvent *>(event))
            if (QWidget *widget = deferred->widget())
                widget->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QApplication::notify(receiver, event);
}

void processEventsCounted(int flags, int maximumTimeMs)
{
    // The destructor lowers the counter on any way out, exceptions included. With two nested calls
    // it reads 2, and 1 after the inner one returns, so the outer call still counts as processing.
    struct Nesting {
        Nesting() { ++g_eventNesting; }
        ~Nesting() { --g_eventNesting; }
    } nesting;
    QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags(flags), maximumTimeMs);
}

// Tells only of processing started through processEventsCounted(), not of the ordinary event loop.
bool isProcessingEvents()
{
    return g_eventNesting > 0;
}
