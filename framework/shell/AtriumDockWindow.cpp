/*
 * Builds the common frame of a tool window and ties its commands to the main window. Both
 * constructors end in construct, which makes the layout, the four commands and the toolbar
 * setting. The commands do not show or hide the window themselves but ask the current main window
 * to do it, while the quiet methods change the window directly and only bring Toggle into line.
 * The toolbar strip is made on first request and takes its visibility from the setting, then and
 * on each later change.
 */
#include "shell/AtriumDockWindow.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "shell/ShellSettings.h"
#include "shell/StartupSplash.h"
#include "shell/WindowGroup.h"
#include "shell/AtriumAction.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/Splash.h"
#include "widgets/WidgetStrip.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPaintEvent>

AtriumDockWindow::AtriumDockWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                                   const char *objectName, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_name(name)
{
    if (objectName)
        setObjectName(QString::fromLatin1(objectName));
    construct(caption, icon);
}

AtriumDockWindow::AtriumDockWindow(const QString &caption, const QPixmap &pixmap, const QString &name,
                                   QWidget *parent, const char *objectName, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_name(name)
{
    if (objectName)
        setObjectName(QString::fromLatin1(objectName));
    construct(caption, dockWindowIcon(pixmap));
}

AtriumDockWindow::~AtriumDockWindow() = default;

void AtriumDockWindow::construct(const QString &caption, const QIcon &icon)
{
    // The caption loses its mnemonic marks before use, so "&Output" becomes "Output" in the title,
    // the command texts and the setting's key.
    const QString display = QString(caption).remove(u'&');
    if (Splash *splash = startupSplash())
        splash->setMessage(QStringLiteral("Creating %1...").arg(display));
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    IAtriumWindow *window = atriumWindow();
    // The commands belong to the main window's widget when there is one, and to the dock window
    // only as a fallback. They can therefore outlive this window; the connections below use it as
    // context, so they end with it.
    QObject *owner = window && window->widget() ? static_cast<QObject *>(window->widget()) : this;
    auto command = [&](const char *format) {
        // Command names come from the window's internal name and not its caption: with the name
        // "Output" the first is "FocusOutput".
        return new AtriumAction(owner, QString::fromLatin1(format).arg(m_name).toLatin1().constData());
    };
    m_focus = command("Focus%1");
    m_show = command("Show%1");
    m_hide = command("Hide%1");
    m_toggle = command("Toggle%1");
    // Toggle has to be checkable, or it would emit no toggled signal and the quiet methods could
    // not set its state.
    m_toggle->setToggleAction(true);

    setWindowTitle(display);
    setWindowIcon(icon);
    for (AtriumAction *action : {m_show, m_hide, m_focus, m_toggle}) {
        action->setIcon(icon);
        action->setText(display);
    }
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this, &AtriumDockWindow::settingChanged);

    connect(m_show, &Q3Action::activated, this, [this] {
        // The main window is looked up at each activation, not captured, because it can be
        // unregistered while the command still exists.
        if (IAtriumWindow *main = atriumWindow())
            main->showWindow(this, false);
    });
    connect(m_hide, &Q3Action::activated, this, [this] {
        if (IAtriumWindow *main = atriumWindow())
            main->hideWindow(this);
    });
    connect(m_focus, &Q3Action::activated, this, [this] {
        if (IAtriumWindow *main = atriumWindow())
            main->focusWindow(this);
    });
    connect(m_toggle, &QAction::toggled, this, [this](bool on) {
        if (IAtriumWindow *main = atriumWindow()) {
            if (on)
                main->showWindow(this, false);
            else
                main->hideWindow(this);
        }
    });

    // The key contains the display caption, as in "Environment/Output/Dock Toolbar", so a changed
    // caption starts a new setting. The result may be null, which later uses check.
    m_toolbarSetting = shellSetting(std::make_unique<PropertyClass>(
        QStringLiteral("Environment/%1/Dock Toolbar").arg(display), PropertyClass::Boolean, QStringLiteral("(Internal)"),
        display + QStringLiteral(" Options"), QStringLiteral("Show Toolbar"),
        QStringLiteral("Show or hide the %1 toolbar in the dock window").arg(display), QStringLiteral("Yes"), 0));
}

QString AtriumDockWindow::dockSiteName(const QString &site)
{
    // Strips a single leading marker: "*Left" and "^Left" both give "Left", and an unmarked name
    // comes back as it is.
    if (site.startsWith(u'*') || site.startsWith(u'^'))
        return site.mid(1);
    return site;
}

int AtriumDockWindow::dockSiteState(const QString &site)
{
    if (site.startsWith(u'*'))
        return 1;
    if (site.startsWith(u'^'))
        return 2;
    return 0;
}

QString AtriumDockWindow::defaultDockSiteName(const QString &perspective) const
{
    return dockSiteName(defaultDockSite(perspective));
}

int AtriumDockWindow::defaultDockState(const QString &perspective) const
{
    return dockSiteState(defaultDockSite(perspective));
}

WidgetStrip *AtriumDockWindow::toolbar()
{
    if (!m_toolbar) {
        m_toolbar = new WidgetStrip(this, "DockToolbar");
        m_toolbar->setMargin(2);
        // Index 0 keeps the strip above the contents, even when they were added to the layout
        // before the first request.
        m_layout->insertWidget(0, m_toolbar, 0, Qt::AlignTop);
        // Changes made before the strip existed were ignored by settingChanged, so the setting is
        // read here. Without a setting the strip is visible.
        m_toolbar->setVisible(!m_toolbarSetting || m_toolbarSetting->boolValue());
    }
    return m_toolbar;
}

EnvironmentPropertyValue *AtriumDockWindow::toolbarSetting() const
{
    return m_toolbarSetting;
}

void AtriumDockWindow::settingChanged(const QString &key)
{
    // The signal reports every setting by its key, so other keys are filtered out here.
    if (m_toolbar && m_toolbarSetting && key == m_toolbarSetting->propertyClass()->name())
        m_toolbar->setVisible(m_toolbarSetting->boolValue());
}

void AtriumDockWindow::showToolbar()
{
    // With a setting only its value is written, and settingChanged then adjusts the strip. This
    // also works before the strip exists, as toolbar() reads the value when it makes one.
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

void AtriumDockWindow::hideQuietly()
{
    hide();
    // Without the blocker, unchecking Toggle would emit toggled and send a second hide request
    // through the main window. It lasts to the end of the method.
    const QSignalBlocker blocker(m_toggle);
    m_toggle->setChecked(false);
}

void AtriumDockWindow::showQuietly()
{
    show();
    const QSignalBlocker blocker(m_toggle);
    m_toggle->setChecked(true);
}

void AtriumDockWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().brush(backgroundRole()));
}

QIcon dockWindowIcon(const QPixmap &pixmap)
{
    QIcon icon(pixmap);
    // Only a pixmap of exactly 16 by 16 gets the extra sizes; others are used alone.
    if (pixmap.size() == QSize(16, 16)) {
        QPixmap large(22, 22);
        large.fill(Qt::transparent);
        QPainter painter(&large);
        painter.drawPixmap(4, 4, pixmap);
        // Painting has to end before the pixmap is added to the icon, as a pixmap with an active
        // painter cannot simply be shared.
        painter.end();
        icon.addPixmap(large);
        icon.addPixmap(pixmap.scaled(32, 32));
    }
    return icon;
}
