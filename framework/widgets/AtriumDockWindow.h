#pragma once

#include "widgets/qt3/Q3Frame.h"

#include <QMap>
#include <QUuid>
#include <QWidget>

class PropertyValue;
class QAction;
class QBoxLayout;
class WidgetStrip;

// The base of every dock window: a box layout, a toolbar strip made on first use whose
// visibility follows a per-window setting, and the Show, Hide, Focus and Toggle actions.
class AtriumDockWindow : public QWidget
{
    Q_OBJECT

public:
    AtriumDockWindow(const QString &caption, const char *name, const QString &helpId, QWidget *parent = nullptr,
                     Qt::WindowFlags flags = {}, PropertyValue *toolbarSetting = nullptr);
    ~AtriumDockWindow() override;

    virtual QString defaultDockSite(const QString &perspective) const = 0;

    WidgetStrip *toolbar();
    bool hasToolbar() const { return m_toolbar != nullptr; }
    QBoxLayout *boxLayout() const { return m_layout; }
    QString helpId() const { return m_helpId; }
    PropertyValue *toolbarSetting() const { return m_toolbarSetting; }

public slots:
    void showToolbar();
    void hideToolbar();
    void settingChanged(const QString &key);

private:
    QString m_helpId;
    QBoxLayout *m_layout = nullptr;
    WidgetStrip *m_toolbar = nullptr;
    PropertyValue *m_toolbarSetting = nullptr;
    QMap<QString, QString> m_values;
    QAction *m_showAction = nullptr;
    QAction *m_hideAction = nullptr;
    QAction *m_focusAction = nullptr;
    QAction *m_toggleAction = nullptr;
};

// The floating head-up window that holds window groups outside the main window.
class HUD : public Q3Frame
{
    Q_OBJECT

public:
    HUD(QWidget *parent, const QUuid &identifier, PropertyValue *geometrySetting = nullptr);
    ~HUD() override;

    static QList<HUD *> &huds();
    static void saveHudList();
    // Set while the application closes down, when closing HUDs must not rewrite the list.
    static void setClosingDown(bool closing);
    QUuid uuid() const { return m_identifier; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void saveGeometry();

    QUuid m_identifier;
    PropertyValue *m_geometry = nullptr;
};
