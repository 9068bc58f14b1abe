/*
 * Declares an action that carries its own copy of a QFileInfo, fixed at construction, and two
 * slots that open it.
 */
#pragma once

#include "widgets/qt3/Q3Action.h"

#include <QFileInfo>

// A command that opens one file.
class FileAction : public Q3Action
{
    Q_OBJECT

public:
    FileAction(QObject *parent, const QFileInfo &file, const char *name);

    const QFileInfo &file() const { return m_file; }

public slots:
    void openWithTextEditor();
    void open();

private:
    QFileInfo m_file;
};
