#pragma once

#include "debug/GdbServerClientLinkHelper.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>

// The python GDB server of gdb_fake_server.py: one process listening on one port for each of
// its scenarios, for the life of a test.
class GdbFakeServer
{
public:
    GdbFakeServer()
    {
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(ATRIUM_SOURCE_DIR "/framework/debug/tests/gdb_fake_server.py"), m_dir.path()});
        for (;;) {
            while (!m_process.canReadLine()) {
                if (!m_process.waitForReadyRead(20000))
                    return;
            }
            const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
            if (words.value(0) == "READY")
                return;
            if (words.size() == 3 && words[0] == "PORT")
                m_ports.insert(QString::fromLatin1(words[1]), words[2].toInt());
        }
    }
    ~GdbFakeServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    int port(const char *scenario) const { return m_ports.value(QString::fromLatin1(scenario)); }
    // Everything the last client of the scenario has sent so far.
    QByteArray recorded(const char *scenario) const
    {
        QFile file(m_dir.filePath(QString::fromLatin1(scenario) + QStringLiteral(".bin")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QMap<QString, int> m_ports;
};

// Collects the console output that reaches a link's sink.
class RecordingSink final : public GdbServerClientLinkHelper
{
public:
    void consoleOutput(const char *text) override { output += text; }
    std::string output;
};
