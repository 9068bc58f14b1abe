#pragma once

#include <QKeySequence>
#include <QMap>
#include <QObject>

class QShortcut;
class QWidget;

// Numbered keyboard accelerators of one widget; each item reports its id through activated().
class Q3Accel : public QObject
{
    Q_OBJECT

public:
    explicit Q3Accel(QWidget *parent, const char *name = nullptr);

    // Adds a key; a negative id picks the next free one. Returns the id.
    int insertItem(const QKeySequence &key, int id = -1);
    void removeItem(int id);
    void clear();
    int count() const { return int(m_items.size()); }
    QKeySequence key(int id) const;
    void setItemEnabled(int id, bool enabled);
    bool isItemEnabled(int id) const;

    // Alt plus the character after the first single "&" of a caption; empty without one.
    static QKeySequence shortcutKey(const QString &text);

signals:
    void activated(int id);

private:
    QWidget *m_widget = nullptr;
    QMap<int, QShortcut *> m_items;
    int m_nextId = 0;
};
