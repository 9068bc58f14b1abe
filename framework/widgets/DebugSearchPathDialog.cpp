/*
 * Builds a dialog that edits two search path lists, a file map and a check box, stacked in one
 * column. The constructor hands the starting values to the editors and the getters read the
 * editors back, so the dialog holds no second copy that could fall out of step.
 */
#include "widgets/DebugSearchPathDialog.h"

#include "widgets/AtriumFrame.h"
#include "widgets/QPathListEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

DebugSearchPathDialog::DebugSearchPathDialog(QWidget *parent, const QStringList &globalSearchPath,
                                             const QStringList &sessionSearchPath, const SourceFileMapData &fileMap,
                                             bool matchRoots)
    : AtriumDialog(parent, "DebugSearchPathDialog", true, "Debug Search Path Dialog", QSize(500, 500),
                   Qt::WindowFlags(0x3000))
{
    setCaption(QStringLiteral("Debug Search Paths"));
    auto *body = new QVBoxLayout(mainFrame());
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(5);
    m_global = new QPathListEdit(mainFrame());
    m_global->setLabel(QStringLiteral("&Global Search Path:"));
    m_global->setPaths(globalSearchPath);
    // The stretch factors 30, 30 and 40 share out spare height: of 100 extra pixels the file map
    // gets about 40 and each path list 30.
    body->addWidget(m_global, 30);
    m_session = new QPathListEdit(mainFrame());
    m_session->setLabel(QStringLiteral("Project &Session Search Path:"));
    m_session->setPaths(sessionSearchPath);
    body->addWidget(m_session, 30);
    auto *mapLabel = new QLabel(QStringLiteral("Project Session File &Map:"), mainFrame());
    body->addWidget(mapLabel);
    m_map = new PathMapEdit(mainFrame(), fileMap);
    // A label cannot take the focus itself, so its mnemonic Alt+M goes to the buddy, which has to
    // exist first.
    mapLabel->setBuddy(m_map);
    body->addWidget(m_map, 40);
    m_matchRoots = new QCheckBox(QStringLiteral("Use matching root directories"), mainFrame());
    m_matchRoots->setChecked(matchRoots);
    body->addWidget(m_matchRoots);
    addStandardButtons(0x2101, 0x4202);
}

QStringList DebugSearchPathDialog::globalSearchPath() const
{
    return m_global->paths();
}

QStringList DebugSearchPathDialog::sessionSearchPath() const
{
    return m_session->paths();
}

// Hands out a reference, so a caller that needs the map after the dialog is gone must copy it.
const SourceFileMapData &DebugSearchPathDialog::fileMapData() const
{
    return m_map->mapData();
}

bool DebugSearchPathDialog::matchRootDirectories() const
{
    return m_matchRoots->isChecked();
}
