#pragma once

#include "base/HSocketLink.h"

#include <string>

class QByteArray;
class QString;

// An outgoing TCP connection, made in the constructor and closed in the destructor.
class HClientSocketLink : public HSocketLink
{
public:
    // timeoutSeconds -1 makes one attempt; otherwise attempts repeat until one succeeds or
    // more than timeoutSeconds whole seconds have passed. Throws HException on failure.
    HClientSocketLink(const QString &host, int port, int timeoutSeconds);
    ~HClientSocketLink() override;

private:
    bool attempt(const QByteArray &host, int port, std::string &error);
};
