#pragma once

#include "widgets/AtriumDialog.h"
#include "widgets/PathMapEdit.h"

class QCheckBox;
class QPathListEdit;

// Where the debugger looks for source files: a global and a session search path, the
// session's file map and whether matching root directories are used.
class DebugSearchPathDialog : public AtriumDialog
{
    Q_OBJECT

public:
    DebugSearchPathDialog(QWidget *parent, const QStringList &globalSearchPath, const QStringList &sessionSearchPath,
                          const SourceFileMapData &fileMap, bool matchRoots);

    QStringList globalSearchPath() const;
    QStringList sessionSearchPath() const;
    const SourceFileMapData &fileMapData() const;
    bool matchRootDirectories() const;
    QPathListEdit *globalEdit() const { return m_global; }
    QPathListEdit *sessionEdit() const { return m_session; }
    PathMapEdit *mapEdit() const { return m_map; }

private:
    QPathListEdit *m_global = nullptr;
    QPathListEdit *m_session = nullptr;
    PathMapEdit *m_map = nullptr;
    QCheckBox *m_matchRoots = nullptr;
};
