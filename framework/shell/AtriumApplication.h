#pragma once

#include <QApplication>
#include <QString>

class SingleInstanceChannel;

// The IDE's application object: the single-instance channel to an IDE already running for the
// same user, the busy flag that holds back input while a long operation runs, and F1.
class AtriumApplication : public QApplication
{
    Q_OBJECT

public:
    AtriumApplication(int &argc, char **argv);
    ~AtriumApplication() override;

    static AtriumApplication *instance();
    // Maker, product title, version and the user, so that every user has an IDE of their own.
    static QString instanceKey();

    bool isRunning();
    bool sendMessage(const QString &message, int timeoutMs);
    SingleInstanceChannel *channel() const { return m_channel; }

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    void messageReceived(const QString &message);

private:
    SingleInstanceChannel *m_channel = nullptr;
    bool m_busy = false;
};

// Processes pending events with the nesting counter raised; editors postpone their deletion
// while it is above 0.
void processEventsCounted(int flags, int maximumTimeMs);
bool isProcessingEvents();
