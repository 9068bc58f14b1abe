/*
 * Builds Qt string lists from UTF-8 literals, keeping order and empty items, so tests can write
 * expected lists inline.
 */
#pragma once

#include "testsupport/CapturedTrace.h"
#include "testsupport/QStringPrinter.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

inline QStringList textList(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

