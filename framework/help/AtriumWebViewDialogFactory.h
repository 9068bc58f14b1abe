#pragma once

#include "help/WebViewStyle.h"

#include <QMap>
#include <QObject>
#include <QPointer>

class AtriumAction;
class AtriumWebViewDialog;
class QDomDocument;
class QWidget;

// The dialogs that the user-interface definition declares, by name; each opens, modally,
// when its command is activated.
class AtriumWebViewDialogFactory : public QObject
{
    Q_OBJECT

public:
    struct Entry {
        QString url;
        WebViewStyle style;
        QPointer<AtriumAction> action;
    };

    static AtriumWebViewDialogFactory *instance();

    // Ignored without a name or a URL; a later entry of the same name replaces the earlier.
    void registerDialog(const QString &name, const QString &url, const WebViewStyle &style, AtriumAction *action);
    bool contains(const QString &name) const { return m_entries.contains(name); }
    Entry entry(const QString &name) const { return m_entries.value(name); }
    // A dialog of the entry, not yet shown; the caller owns it.
    AtriumWebViewDialog *createDialog(const QString &name, QWidget *parent) const;
    int execDialog(const QString &name);

public slots:
    void openDialog();

private:
    QMap<QString, Entry> m_entries;
};

// Makes the command and the registry entry of every "dialog" element of the definition; the
// commands are children of the main window, named by "open-action".
void createWebViewDialogs(const QDomDocument &definition, QWidget *mainWindow);
