#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class HServerSocketLink;
class Settings;

// A TCP server that serves its connections one round at a time in the calling thread.
class HSynchronousServer
{
public:
    // Binds to the loopback address unless another is named; port 0 takes a free port,
    // which `port` then holds. Throws HException when the socket cannot be set up.
    HSynchronousServer(int port, bool noDelay, qint32 idleSeconds,
                       const QString &bindAddress = QString::fromLatin1(defaultBindAddress));
    // Binds to the address of the store's bindAddressSetting, the loopback address by default.
    HSynchronousServer(int port, bool noDelay, qint32 idleSeconds, const Settings &settings);
    virtual ~HSynchronousServer();

    static constexpr char bindAddressSetting[] = "Environment/Network/Server Bind Address";
    static constexpr char defaultBindAddress[] = "127.0.0.1";
    static QString bindAddress(const Settings &settings);
    HSynchronousServer(const HSynchronousServer &) = delete;
    HSynchronousServer &operator=(const HSynchronousServer &) = delete;

    virtual void onError(const QString &message);
    virtual qint32 idleTimeout();
    virtual void serveConnection(HServerSocketLink &link) = 0;
    virtual void onIdle();
    virtual std::unique_ptr<HServerSocketLink> createLink(int descriptor);

    void run();
    // May be called from another thread; the loop ends after the current round.
    void stop() { running = false; }

    int port = 0;
    int listener = -1;
    std::vector<std::unique_ptr<HServerSocketLink>> connections;
    std::atomic<bool> running = false;
    bool noDelay = false;
    qint32 idleSeconds = 0;

private:
    void serveRound();
};
