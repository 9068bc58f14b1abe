/*
 * Builds a dock window holding a stack of pages, with one box to choose the page and another to
 * choose how a task log is displayed. The page box and the stack share one index, so addPane fills
 * both together and raiseWidget moves both together. Requests to show a view, clear or locate go
 * through taskLog and reach the page by slot name, so they do nothing while another kind of page
 * is shown. The view choice lives in m_currentView and a setting, and is handed to a task log
 * again each time raiseWidget shows it.
 */
#include "shell/OutputWindow.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "shell/ShellSettings.h"
#include "shell/StripCommands.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "widgets/AtriumComboBoxQt4.h"
#include "widgets/AtriumPopupMenu.h"
#include "shell/DropdownAction.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/WidgetStrip.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

namespace {

const QString viewKey = QStringLiteral("Environment/Output Window View");

// Prefers a setting that is already defined and otherwise asks internalSetting for one, passing
// "Tasks". The result is null while there are no environment settings, so callers must test it.
EnvironmentPropertyValue *viewSetting()
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!settings)
        return nullptr;
    if (EnvironmentPropertyValue *defined = settings->definedSetting(viewKey))
        return defined;
    return internalSetting(viewKey, PropertyClass::String, QStringLiteral("Tasks"));
}

// Task logs are recognised by class and driven through their slots of these names.
void invokeOnTaskLog(QWidget *log, const char *slot)
{
    if (log)
        QMetaObject::invokeMethod(log, slot);
}

} // namespace

OutputWindow::OutputWindow(const QString &caption, const QPixmap &pixmap, const QString &name, QWidget *parent,
                           const char *objectName, Qt::WindowFlags flags)
    : AtriumDockWindow(caption, pixmap, name, parent, objectName, flags)
{
    m_constructed = false;
    setWindowTitle(QStringLiteral("Output"));

    m_clearAll = new AtriumAction(this, "OutputClearAll");
    m_clearAll->setText(QStringLiteral("Clear All"));
    m_clearAll->setToolTip(QStringLiteral("Clear All"));
    m_clearAll->setIcon(embeddedIcon(EmbeddedImage::Clear));
    connect(m_clearAll, &Q3Action::activated, this, &OutputWindow::clearAll);

    WidgetStrip *strip = toolbar();
    strip->addSpacing(4);
    strip->addWidget(new QLabel(QStringLiteral("Show:"), strip));
    strip->addSpacing(8);
    m_logCombo = new AtriumComboBoxQt4(strip, "build-log-combo::gradient");
    m_logCombo->setMinimumWidth(150);
    m_logCombo->setFocusPolicy(Qt::NoFocus);
    // The activated signal comes only from a user's choice, so raiseWidget can set this box's
    // index itself without being called again.
    connect(m_logCombo, qOverload<int>(&QComboBox::activated), this, &OutputWindow::raiseWidget);
    strip->addWidget(m_logCombo);
    strip->addSpacing(3);
    strip->addSeparator();
    addCommandToStrip(Actions::findAction(QStringLiteral("EditLocatePrev")), strip);
    addCommandToStrip(Actions::findAction(QStringLiteral("EditLocateNext")), strip);
    strip->addSeparator();
    strip->addSpacing(3);
    m_viewCombo = new AtriumComboBoxQt4(strip, "output-view-combo-box:gradient");
    m_viewCombo->setFocusPolicy(Qt::NoFocus);
    m_viewCombo->addItem(QIcon(), QStringLiteral("Tasks"));
    m_viewCombo->addItem(QIcon(), QStringLiteral("Output"));
    connect(m_viewCombo, qOverload<int>(&QComboBox::activated), this, &OutputWindow::showView);
    strip->addWidget(m_viewCombo);
    strip->addStretch(100);
    m_optionsMenu = new AtriumPopupMenu(strip);
    // The action gets no parent, which leaves the unique_ptr as its only owner.
    m_optionsDropdown = std::make_unique<DropdownAction>(nullptr, m_optionsMenu, "OutputOptions", false, true);
    m_optionsDropdown->setText(QStringLiteral("Options"));
    m_optionsDropdown->setIcon(embeddedIcon(EmbeddedImage::DropDown));
    if (QToolButton *button = addCommandToStrip(m_optionsDropdown.get(), strip)) {
        button->setMenu(m_optionsMenu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // Hidden until raiseWidget shows a pane that has registered options.
    m_optionsDropdown->setVisible(false);

    m_stack = new QStackedWidget(this);
    boxLayout()->addWidget(m_stack, 100);

    // Restoring the index emits no activated signal, so showView does not run and the setting is
    // not written back. A stored text that is neither "Tasks" nor "Output" gives -1 and leaves the
    // first entry, "Tasks", current.
    if (EnvironmentPropertyValue *setting = viewSetting()) {
        const int index = m_viewCombo->findText(setting->getValue(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_viewCombo->setCurrentIndex(index);
    }
    m_currentView = m_viewCombo->currentIndex();
    m_constructed = true;
}

// Defined here because the header only forward-declares DropdownAction, and the unique_ptr needs
// the complete type to delete it.
OutputWindow::~OutputWindow() = default;

QString OutputWindow::defaultDockSite(const QString &perspective) const
{
    return perspective == QLatin1String("Standard") ? QStringLiteral("^DockBottom") : QStringLiteral("DockBottom");
}

QString OutputWindow::stripAmpersands(const QString &name)
{
    return QString(name).remove(u'&');
}

// A null page is ignored. The lookup table keeps the name as given while the log box shows it
// without "&", so pane() needs the exact name: a page added as "&Build" is listed as "Build" but
// found only as "&Build". A second page under the same name replaces the first in the table, yet
// both stay in the stack and the box.
void OutputWindow::addPane(const QString &name, QWidget *page)
{
    if (!page)
        return;
    // The box entry goes in at the index the stack returned, because raiseWidget uses one number
    // for both.
    const int index = m_stack->addWidget(page);
    m_logCombo->insertItem(index < 0 ? m_logCombo->count() : index, stripAmpersands(name));
    m_panes.insert(name, page);
}

// Options are keyed by the stripped name, since raiseWidget looks them up by the text of the log
// box. The guarded pointers let a subsystem delete its actions while the pane stays registered.
void OutputWindow::addPane(const QString &name, QWidget *page, const QList<QAction *> &options)
{
    addPane(name, page);
    QList<QPointer<QAction>> guarded;
    for (QAction *action : options)
        guarded << action;
    m_options.insert(stripAmpersands(name), guarded);
}

QWidget *OutputWindow::currentPane() const
{
    return m_stack->currentWidget();
}

// The test goes by the meta-object's class name, so subclasses of BuildLog pass too and the class
// need not be included here.
QWidget *OutputWindow::taskLog() const
{
    QWidget *page = m_stack->currentWidget();
    return page && page->inherits("BuildLog") ? page : nullptr;
}

// An index outside the stack is ignored, including the -1 of an empty box.
void OutputWindow::raiseWidget(int index)
{
    if (index < 0 || index >= m_stack->count())
        return;
    m_logCombo->setCurrentIndex(index);
    m_stack->setCurrentIndex(index);
    // The log may still show another view, from an earlier choice or from showOutputView, so the
    // current choice is applied again.
    if (QWidget *log = taskLog())
        QMetaObject::invokeMethod(log, "showView", Q_ARG(int, m_currentView));
    // The menu is refilled for each raised pane, and actions deleted since registration are
    // skipped. The button depends on the pane having an entry, not on how many actions are left in
    // it.
    m_optionsMenu->clear();
    const auto options = m_options.constFind(m_logCombo->currentText());
    if (options != m_options.constEnd())
        for (const QPointer<QAction> &action : *options)
            if (action)
                m_optionsMenu->addAction(action);
    m_optionsDropdown->setVisible(options != m_options.constEnd());
}

// The loop does not stop at the first match, so with two panes of the same name the later one ends
// up shown. An unknown name changes nothing.
void OutputWindow::raiseLog(const QString &name)
{
    const QString wanted = stripAmpersands(name);
    for (int i = 0; i < m_logCombo->count(); ++i)
        if (m_logCombo->itemText(i) == wanted)
            raiseWidget(i);
}

bool OutputWindow::isCurrentPane(const QString &name) const
{
    return m_logCombo->currentText() == stripAmpersands(name);
}

// The choice is recorded even when the shown page is not a task log, and takes effect when
// raiseWidget next shows one. The setting holds the entry's text, not its index, because the
// constructor looks it up by text.
void OutputWindow::showView(int index)
{
    m_currentView = index;
    if (EnvironmentPropertyValue *setting = viewSetting())
        setting->setValue(m_viewCombo->currentText());
    if (QWidget *log = taskLog())
        QMetaObject::invokeMethod(log, "showView", Q_ARG(int, index));
}

// Finds the index by its text and passes it straight to the log. Since m_currentView stays as it
// was, raising the pane again brings back the view chosen in the box.
void OutputWindow::showOutputView()
{
    for (int i = 0; i < m_viewCombo->count(); ++i)
        if (m_viewCombo->itemText(i) == QLatin1String("Output"))
            if (QWidget *log = taskLog())
                QMetaObject::invokeMethod(log, "showView", Q_ARG(int, i));
}

void OutputWindow::clearAll()
{
    invokeOnTaskLog(taskLog(), "clear");
}

void OutputWindow::locateNext()
{
    invokeOnTaskLog(taskLog(), "locateNext");
}

void OutputWindow::locatePrevious()
{
    invokeOnTaskLog(taskLog(), "locatePrevious");
}
