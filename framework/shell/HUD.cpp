/*
 * Builds floating windows of three window groups and keeps their geometry, identifiers and
 * per-perspective visibility in environment settings. Each window adds itself to a shared static
 * list on construction and leaves it on destruction, and the stored identifier list is rewritten
 * from it. Show and hide events record visibility for the main window's current perspective, and
 * applyPerspective() reads it back. The closing flag has to be set before a window is hidden for
 * deletion, or that hide would be recorded as the user's choice.
 */
#include "shell/HUD.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "shell/AtriumSplitter.h"
#include "shell/ShellSettings.h"
#include "shell/WindowGroup.h"
#include "widgets/GeometryProperty.h"
#include "widgets/IAtriumWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
// Windows destroyed one by one at shutdown would otherwise each rewrite the stored list: three
// HUDs would leave two, then one, then none to restore.
bool g_closingDown = false;
const QString hudListKey = QStringLiteral("Environment/HUD List");

EnvironmentPropertyValue *hudListSetting()
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!settings)
        return nullptr;
    if (EnvironmentPropertyValue *defined = settings->definedSetting(hudListKey))
        return defined;
    return internalSetting(hudListKey, PropertyClass::StringList, QString());
}
} // namespace

// The identifier makes the setting paths unique and repeatable: the name is "HUD " plus the UUID
// in braces, and the geometry lives under "Environment/HUD {...}/Geometry". The same identifier
// therefore finds the same settings in a later run.
HUD::HUD(QWidget *parent, const QUuid &identifier)
    : Q3Frame(parent, nullptr, Qt::Dialog)
    , m_name(QStringLiteral("HUD ") + identifier.toString())
    , m_identifier(identifier)
{
    setObjectName(m_name);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QString());
    m_geometry = internalSetting(QStringLiteral("Environment/%1/Geometry").arg(m_name), PropertyClass::String,
                                 QString());
    const QRect saved = m_geometry ? geometryFromProperty(m_geometry) : QRect();
    // With nothing usable stored the rectangle is invalid, and the window keeps its default
    // placement.
    if (saved.isValid())
        setGeometry(saved);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_splitter = new AtriumSplitter({0.33f, 0.33f, 0.33f}, Qt::Horizontal, this,
                                    (m_name + QStringLiteral(" Splitter")).toLatin1().constData());
    layout->addWidget(m_splitter);
    m_splitter->show();
    m_left = new WindowGroup(m_splitter, m_name + QStringLiteral(" Left"));
    m_middle = new WindowGroup(m_splitter, m_name + QStringLiteral(" Middle"));
    m_right = new WindowGroup(m_splitter, m_name + QStringLiteral(" Right"));
    for (WindowGroup *group : {m_left, m_middle, m_right}) {
        m_splitter->addWidget(group);
        group->hide();
    }
    huds().append(this);
    saveHudList();
    // Connected only after the groups were hidden above, so that initial hiding cannot trigger it.
    // Later, hiding the last group hides the HUD, which also records it as hidden in the current
    // perspective.
    QObject::connect(m_splitter, &AtriumSplitter::allWidgetsHidden, this, &QWidget::hide);
}

HUD::~HUD()
{
    m_closing = true;
    // Removal comes before saving so that this identifier drops out of the stored list.
    huds().removeAll(this);
    if (!g_closingDown && !QCoreApplication::closingDown())
        saveHudList();
    for (const QPointer<EnvironmentPropertyValue> &setting : std::as_const(m_perspectiveSettings))
        if (setting)
            setting->clearStoredValue();
    m_perspectiveSettings.clear();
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
    EnvironmentPropertyValue *setting = hudListSetting();
    if (!setting)
        return;
    QStringList identifiers;
    for (const HUD *hud : huds())
        identifiers << hud->m_identifier.toString();
    setPropertyStringList(setting, identifiers);
}

// The cache holds QPointers, so a setting deleted elsewhere reads as null and is looked up again.
// A perspective with no stored value starts at "No", which leaves the HUD hidden there.
EnvironmentPropertyValue *HUD::perspectiveSetting(const QString &perspective)
{
    if (EnvironmentPropertyValue *cached = m_perspectiveSettings.value(perspective))
        return cached;
    EnvironmentPropertyValue *setting = internalSetting(
        QStringLiteral("Environment/%1/Perspectives/%2").arg(m_name, perspective), PropertyClass::Boolean,
        QStringLiteral("No"));
    if (setting)
        m_perspectiveSettings.insert(perspective, setting);
    return setting;
}

// setVisible() leads through the show and hide events to recordVisibility(), which writes to the
// window's current perspective. Call this once the given perspective is the current one, or the
// result is recorded under another.
void HUD::applyPerspective(const QString &perspective)
{
    if (m_closing)
        return;
    EnvironmentPropertyValue *setting = perspectiveSetting(perspective);
    setVisible(setting && setting->boolValue());
}

bool HUD::usedInPerspective(const QString &perspective) const
{
    return m_middle->usedInPerspective(perspective) || m_left->usedInPerspective(perspective)
        || m_right->usedInPerspective(perspective);
}

void HUD::recordVisibility(bool visible)
{
    if (m_closing)
        return;
    IAtriumWindow *window = atriumWindow();
    if (!window)
        return;
    if (EnvironmentPropertyValue *setting = perspectiveSetting(window->currentPerspective()))
        setting->setValue(visible);
}

void HUD::saveGeometry()
{
    if (m_geometry)
        saveGeometryProperty(m_geometry, geometry());
}

void HUD::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}

void HUD::moveEvent(QMoveEvent *event)
{
    saveGeometry();
    Q3Frame::moveEvent(event);
}

void HUD::resizeEvent(QResizeEvent *event)
{
    saveGeometry();
    Q3Frame::resizeEvent(event);
}

void HUD::showEvent(QShowEvent *event)
{
    recordVisibility(true);
    Q3Frame::showEvent(event);
}

void HUD::hideEvent(QHideEvent *event)
{
    recordVisibility(false);
    Q3Frame::hideEvent(event);
}

// With no main window or no perspectives, no HUD counts as used and all of them are removed.
void removeUnusedHuds()
{
    IAtriumWindow *window = atriumWindow();
    const QStringList perspectives = window ? window->perspectiveNames() : QStringList();
    const QList<HUD *> all = HUD::huds();
    for (HUD *hud : all) {
        bool used = false;
        for (const QString &perspective : perspectives)
            used = used || hud->usedInPerspective(perspective);
        if (used)
            continue;
        // Set before hide() so that the hide event does not record a visibility. The HUD stays in
        // huds() until the deferred deletion runs its destructor, which rewrites the stored list.
        hud->setClosing(true);
        hud->hide();
        hud->deleteLater();
    }
}
