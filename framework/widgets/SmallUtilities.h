#pragma once

#include "base/QCheckedFile.h"

#include <QClipboard>
#include <QMap>
#include <QObject>
#include <QTimer>

// The one wrapper through which editors copy and paste plain text; it remembers a kind with
// the text it put on the clipboard until someone else changes the clipboard.
class AtriumClipboard : public QObject
{
    Q_OBJECT

public:
    static AtriumClipboard *instance();

    void setText(const QString &text, int kind);
    QString text() const;
    int kind() const { return m_kind; }

public slots:
    void changed(QClipboard::Mode mode);

private:
    AtriumClipboard();
    int m_kind = 0;
};

// A single-shot timer whose interval grows by a factor after every timeout.
class BackoffTimer : public QObject
{
    Q_OBJECT

public:
    BackoffTimer(QObject *parent, const char *name, int minimum, int maximum, double factor);

    void configure(int minimum, int maximum, double factor, bool fromMinimum);
    void start(bool fromMinimum);
    void stop();
    bool isActive() const { return m_active; }
    int currentInterval() const { return m_current; }
    QTimer *timer() { return &m_timer; }

public slots:
    void touch(bool fromMinimum);
    void touch();
    void onTimeout();

signals:
    void timeout();

private:
    QTimer m_timer;
    bool m_active = false;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_current = 0;
    double m_factor = 1.0;
};

// Shows the busy cursor for its lifetime; guards nest.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The file class of generated files: the checked file of the base library.
class AtriumCheckedFile : public QTx::QCheckedFile
{
public:
    explicit AtriumCheckedFile(const QString &path)
        : QTx::QCheckedFile(path)
    {
    }
};
