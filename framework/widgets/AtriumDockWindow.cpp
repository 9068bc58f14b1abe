/*
 * Provides a dockable window with show, hide, focus and toggle actions and a toolbar made on
 * demand, and a floating HUD window that records itself in the settings. A toolbar setting, if
 * given, governs the toolbar's visibility: showToolbar() and hideToolbar() write it, and
 * settingChanged() applies it. HUDs share one static list, whose identifiers are saved when a HUD
 * is created or destroyed, except while closing down.
 */
#include "widgets/AtriumDockWindow.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "widgets/GeometryProperty.h"
#include "widgets/WidgetStrip.h"

#include <QAction>
#include <QBoxLayout>

namespace {
bool g_closingDown = false;
}

AtriumDockWindow::AtriumDockWindow(const QString &caption, const char *name, const QString &helpId, QWidget *parent,
                                   Qt::WindowFlags flags, PropertyValue *toolbarSetting)
    : QWidget(parent, flags)
    , m_helpId(helpId)
    , m_toolbarSetting(toolbarSetting)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_showAction = new QAction(QStringLiteral("Show ") + caption, this);
    m_hideAction = new QAction(QStringLiteral("Hide ") + caption, this);
    m_focusAction = new QAction(QStringLiteral("Focus ") + caption, this);
    m_toggleAction = new QAction(caption, this);
    connect(m_showAction, &QAction::triggered, this, &QWidget::show);
    connect(m_hideAction, &QAction::triggered, this, &QWidget::hide);
    connect(m_focusAction, &QAction::triggered, this, [this] { setFocus(Qt::OtherFocusReason); });
    // isVisible() is also false while a parent is hidden, so toggling then asks for the window to
    // be shown.
    connect(m_toggleAction, &QAction::triggered, this, [this] { setVisible(!isVisible()); });
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this, &AtriumDockWindow::settingChanged);
}

AtriumDockWindow::~AtriumDockWindow() = default;

WidgetStrip *AtriumDockWindow::toolbar()
{
    if (!m_toolbar) {
        m_toolbar = new WidgetStrip(this, "DockToolbar");
        m_toolbar->setMargin(2);
        // Index 0 keeps the toolbar above whatever the layout already holds.
        m_layout->insertWidget(0, m_toolbar, 0, Qt::AlignTop);
        // Changes that came before the toolbar existed were ignored, so the current value is
        // applied now by calling the slot with the setting's own name.
        if (m_toolbarSetting && m_toolbarSetting->propertyClass())
            settingChanged(m_toolbarSetting->propertyClass()->name());
    }
    return m_toolbar;
}

void AtriumDockWindow::settingChanged(const QString &key)
{
    // The signal carries the key of the changed setting, so keys other than the toolbar's are
    // filtered out here.
    if (!m_toolbarSetting || !m_toolbar || !m_toolbarSetting->propertyClass()
        || key != m_toolbarSetting->propertyClass()->name())
        return;
    m_toolbar->setVisible(m_toolbarSetting->boolValue());
}

void AtriumDockWindow::showToolbar()
{
    // With a setting, the toolbar is not touched directly, which keeps the stored value and the
    // visible state from drifting apart.
    if (m_toolbarSetting)
        m_toolbarSetting->setValue(true);
    else if (m_toolbar)
        m_toolbar->show();
}

void AtriumDockWindow::hideToolbar()
{
    if (m_toolbarSetting)
        m_toolbarSetting->setValue(false);
    else if (m_toolbar)
        m_toolbar->hide();
}

HUD::HUD(QWidget *parent, const QUuid &identifier, PropertyValue *geometrySetting)
    : Q3Frame(parent, "HUD", Qt::Tool)
    , m_identifier(identifier)
    , m_geometry(geometrySetting)
{
    setWindowTitle(QStringLiteral("HUD"));
    // The HUD joins the list before the save, so that its own identifier is included.
    huds().append(this);
    saveHudList();
}

HUD::~HUD()
{
    huds().removeAll(this);
    // While closing down, each HUD destroyed would save a shorter list until it was empty.
    // setClosingDown(true) must therefore be called before the HUDs are destroyed, so that the
    // stored list survives.
    if (!g_closingDown)
        saveHudList();
}

QList<HUD *> &HUD::huds()
{
    static QList<HUD *> list;
    return list;
}

void HUD::setClosingDown(bool closing)
{
    g_closingDown = closing;
}

void HUD::saveHudList()
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    // Without a settings registry or this entry, nothing is saved.
    PropertyValue *setting = settings ? settings->findSetting(QStringLiteral("Environment/HUD List")) : nullptr;
    if (!setting)
        return;
    QStringList identifiers;
    // Identifiers are written in the order in which the HUDs were created.
    for (const HUD *hud : huds())
        identifiers << hud->m_identifier.toString();
    setPropertyStringList(setting, identifiers);
}

void HUD::saveGeometry()
{
    if (m_geometry)
        saveGeometryProperty(m_geometry, geometry());
}

void HUD::resizeEvent(QResizeEvent *event)
{
    // The widget already has its new geometry when this event arrives, so the current values are
    // stored; moveEvent() does the same.
    saveGeometry();
    Q3Frame::resizeEvent(event);
}

void HUD::moveEvent(QMoveEvent *event)
{
    saveGeometry();
    Q3Frame::moveEvent(event);
}
