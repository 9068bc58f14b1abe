/*
 * Spreads out event processing with a counter, while the running flag is checked on each poll.
 */
#include "script/MyESContext2.h"

#include <QCoreApplication>

MyESContext2::MyESContext2()
{
    pollEnabled = true;
}

int MyESContext2::poll()
{
    const int count = pollCount++;
    if (count == 10) {
        QCoreApplication::processEvents();
        // Reset only after the events: a poll made from within them reads 11 or more and does not
        // process events again.
        pollCount = 0;
    }
    return running ? 1 : 0;
}
