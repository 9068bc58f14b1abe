#pragma once

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh context per test, with helpers that run a text and describe what came of it.
class ScriptFixture : public ::testing::Test
{
protected:
    void SetUp() override { context.reset(initialiseESContext()); }

    // The program's value as text, or "throw <name>: <message>" for an error.
    QString run(const QString &text, const QString &fileName = QString())
    {
        const ESCompletion completion = context->evaluate(fileName, text);
        if (completion.type == ESCompletion::Throw) {
            lastError = completion.value;
            return QStringLiteral("throw ") + property(completion.value, "name") + QStringLiteral(": ")
                   + property(completion.value, "message");
        }
        return context->toString(completion.value);
    }

    QString property(const ESValue &object, const char *name)
    {
        if (!object.isObject())
            return QStringLiteral("(not an object)");
        ESObject *o = object.object;
        return context->toString(o->esClass->get(context.get(), o, ESAtom::intern(QString::fromLatin1(name))));
    }

    std::unique_ptr<ESContext> context;
    ESValue lastError;
};
