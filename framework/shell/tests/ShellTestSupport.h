#pragma once

#include "testsupport/CapturedTrace.h"
#include "shell/GUIBuilder.h"
#include "testsupport/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// A published builder for one test; the previous one comes back afterwards.
class BuilderScope
{
public:
    BuilderScope()
        : m_previous(GUIBuilder::instance())
    {
        GUIBuilder::setInstance(&builder);
    }
    BuilderScope(const BuilderScope &) = delete;
    BuilderScope &operator=(const BuilderScope &) = delete;
    ~BuilderScope() { GUIBuilder::setInstance(m_previous); }

    // Loads a definition text as the message scheme.
    bool loadDefinitionText(const QString &text)
    {
        QFile file(m_folder.filePath(QStringLiteral("atrium.xml")));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(text.toUtf8());
        file.close();
        return builder.loadMessageScheme(file.fileName());
    }

    GUIBuilder builder;

private:
    GUIBuilder *m_previous = nullptr;
    QTemporaryDir m_folder;
};

inline QString stagedFile(const char *name)
{
    return QDir(QString::fromUtf8(ATRIUM_STAGE_BIN)).filePath(QString::fromLatin1(name));
}

// xmllint's verdict on a file: empty when it is well-formed XML, else its messages.
inline QString xmllintProblems(const QString &path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(20000))
        return QStringLiteral("xmllint did not finish");
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
        return QString();
    return QString::fromUtf8(lint.readAllStandardError()) + QStringLiteral(" (exit ") + QString::number(lint.exitCode())
           + QLatin1Char(')');
}
