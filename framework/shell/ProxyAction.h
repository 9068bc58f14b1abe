#pragma once

#include <QObject>
#include <QString>

// Forwards an activation to a named slot of the focused widget chain, or of the active editor.
class ProxyAction : public QObject
{
    Q_OBJECT

public:
    // The slot in Qt's slot-string form, a code character before the signature ("1paste()").
    ProxyAction(QObject *parent, const char *slot);

    QString slot() const { return m_slot; }

public slots:
    void activated();

private:
    QString m_slot;
};
