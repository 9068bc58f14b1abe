#pragma once

#include "shell/AtriumDockWindow.h"

#include <QList>
#include <QPointer>

class QButtonGroup;
class QToolButton;
class QVBoxLayout;

// The texts cut and copied in the editors, newest at the top, one checkable button per entry;
// an entry's Paste sends its text back through pasteText. The texts are kept in
// "Environment/Clipboard Ring/Contents", trimmed to "Environment/Clipboard Ring/Max Entries".
class ClipboardRingWindow : public AtriumDockWindow
{
    Q_OBJECT

public:
    ClipboardRingWindow(const QString &caption, const QString &name, QWidget *parent, const char *objectName);

    QString defaultDockSite(const QString &perspective) const override;

    // The entries, oldest first.
    QList<QToolButton *> entries() const;
    QStringList texts() const;
    // The checked entry's text, empty when none is checked.
    QString currentText() const;
    // Every text, oldest first, with nothing between them.
    QString allText() const;
    // Checks the entry added before the checked one, wrapping from the oldest to the newest.
    void cycle();
    void selectPrevious() { cycle(); }

public slots:
    void addClipboardItem(const QString &text);
    void clearRing();
    // Sends the text of the entry whose button or Paste command sent the signal.
    void fragmentClicked();
    void fragmentPaste();
    void fragmentDelete();

signals:
    void pasteText(const QString &text);

private:
    QToolButton *entryOf(QObject *sender) const;
    void removeEntry(QToolButton *entry);

    QButtonGroup *m_group = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<QPointer<QToolButton>> m_entries;
};
