#pragma once

#include "widgets/qt3/Q3Frame.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QUuid>

class AtriumSplitter;
class EnvironmentPropertyValue;
class WindowGroup;

// A floating window of the main window that holds three window groups side by side. HUDs
// outlive the run (their identifiers are kept in "Environment/HUD List"), keep their geometry
// and are shown or hidden per perspective; one that no perspective uses is deleted.
class HUD : public Q3Frame
{
public:
    HUD(QWidget *parent, const QUuid &identifier);
    ~HUD() override;

    static QList<HUD *> &huds();
    // Writes the identifiers of all HUDs, in creation order, to "Environment/HUD List".
    static void saveHudList();
    // Set while the application closes down: HUDs then leave the stored list alone.
    static void setClosingDown(bool closing);

    EnvironmentPropertyValue *perspectiveSetting(const QString &perspective);
    void applyPerspective(const QString &perspective);
    bool usedInPerspective(const QString &perspective) const;
    void setClosing(bool closing) { m_closing = closing; }
    bool isClosing() const { return m_closing; }

    WindowGroup *middleGroup() const { return m_middle; }
    WindowGroup *leftGroup() const { return m_left; }
    WindowGroup *rightGroup() const { return m_right; }
    AtriumSplitter *splitter() const { return m_splitter; }
    QUuid uuid() const { return m_identifier; }
    QString name() const { return m_name; }
    QString kind() const { return QStringLiteral("HUD"); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void saveGeometry();
    void recordVisibility(bool visible);

    QPointer<EnvironmentPropertyValue> m_geometry;
    AtriumSplitter *m_splitter = nullptr;
    QMap<QString, QPointer<EnvironmentPropertyValue>> m_perspectiveSettings;
    WindowGroup *m_middle = nullptr;
    WindowGroup *m_left = nullptr;
    WindowGroup *m_right = nullptr;
    QString m_name;
    QUuid m_identifier;
    bool m_closing = false;
};

// Deletes every HUD that none of the main window's perspectives uses.
void removeUnusedHuds();
