/*
 * Keeps web dialogs by name and opens them when their commands are activated. createWebViewDialogs
 * makes an action for each named "dialog" element and registers it with the page and style; the
 * activation then reaches openDialog, which looks up the entries of the sending action and runs
 * them through execDialog. Entries hold the action in a QPointer, so a deleted action becomes null
 * there while its dialog can still be opened by name.
 */
#include "help/AtriumWebViewDialogFactory.h"

#include "help/AtriumWebViewDialog.h"
#include "properties/PropertyClassList.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"

#include <QDomDocument>
#include <QDomElement>
#include <QIcon>
#include <QUrl>

AtriumWebViewDialogFactory *AtriumWebViewDialogFactory::instance()
{
    static AtriumWebViewDialogFactory factory;
    return &factory;
}

void AtriumWebViewDialogFactory::registerDialog(const QString &name, const QString &url, const WebViewStyle &style,
                                                AtriumAction *action)
{
    if (name.isEmpty() || url.isEmpty())
        return;
    m_entries.insert(name, {url, style, action});
    // An action registered under two names is connected once, so one activation calls openDialog
    // once, and that opens both dialogs in turn.
    if (action)
        connect(action, &Q3Action::activated, this, &AtriumWebViewDialogFactory::openDialog, Qt::UniqueConnection);
}

AtriumWebViewDialog *AtriumWebViewDialogFactory::createDialog(const QString &name, QWidget *parent) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd())
        return nullptr;
    const Qt::WindowFlags flags = styleValue(found->style, QStringLiteral("frame")) == QLatin1String("none")
                                      ? Qt::Dialog | Qt::FramelessWindowHint
                                      : Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // A plain path names a local page; anything else is taken as a URL.
    const QUrl url = found->url.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(found->url) : QUrl(found->url);
    auto *dialog = new AtriumWebViewDialog(url, parent, flags);
    dialog->setObjectName(name);
    // The style must be in place before the dialog is shown, because the first show event computes
    // the placement from it.
    dialog->setStyleMap(found->style);
    return dialog;
}

int AtriumWebViewDialogFactory::execDialog(const QString &name)
{
    AtriumWindow *window = AtriumWindow::mainWindow();
    AtriumWebViewDialog *dialog = createDialog(name, window);
    // An unknown name returns 0, the same value as a rejected dialog.
    if (!dialog)
        return 0;
    const int result = dialog->exec();
    // The dialog is a child of the main window and would otherwise stay until that window goes.
    dialog->deleteLater();
    return result;
}

void AtriumWebViewDialogFactory::openDialog()
{
    // sender() is set only during a signal's delivery, so a direct call of this slot does nothing.
    auto *action = qobject_cast<AtriumAction *>(sender());
    if (!action)
        return;
    // The names are copied because exec runs a nested event loop in which the map may change; a
    // name removed meanwhile yields an empty entry, which matches no action.
    const QStringList names = m_entries.keys();
    for (const QString &name : names)
        if (m_entries.value(name).action == action)
            execDialog(name);
}

void createWebViewDialogs(const QDomDocument &definition, QWidget *mainWindow)
{
    const QDomNodeList dialogs = definition.elementsByTagName(QStringLiteral("dialog"));
    for (int i = 0; i < dialogs.count(); ++i) {
        const QDomElement element = dialogs.item(i).toElement();
        const QString name = element.attribute(QStringLiteral("name"));
        if (name.isEmpty())
            continue;
        const WebViewStyle style = parseWebViewStyle(element.attribute(QStringLiteral("style")));
        const QString iconPath = styleValue(style, QStringLiteral("icon"));
        const QIcon icon = iconPath.isEmpty() ? QIcon() : QIcon(PropertyClassList::expandMacros(iconPath));
        // Held in a variable so that the bytes behind constData outlive the constructor call
        // below.
        const QByteArray actionName = element.attribute(QStringLiteral("open-action")).toLatin1();
        auto *action = new AtriumAction(icon, mainWindow, actionName.constData());
        // Macros are expanded before registration, since createDialog tells a path from a URL by
        // its first character.
        const QString url = PropertyClassList::expandMacros(element.attribute(QStringLiteral("url")));
        AtriumWebViewDialogFactory::instance()->registerDialog(name, url, style, action);
    }
}
