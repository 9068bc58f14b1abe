/*
 * Keeps one command's texts, icon, state and keys, and mirrors them into the tool buttons it has
 * made. The constructors either take the texts as arguments or look them up by name through
 * GUIBuilder, and the setters then pass changes to the buttons through updateButtons(). Clicks
 * come back through activate() and toggles through toolToggled(), both connected in adoptButton().
 * Menu text is kept as a template, from which the shown text is composed whenever the template or
 * its argument changes. All commands share one list of badged commands and one accelerator for
 * secondary keys.
 */
#include "shell/AtriumAction.h"

#include "shell/LiveObjects.h"

#include "shell/ActionIcon.h"
#include "shell/FluentPanel.h"
#include "shell/FluentToolButton.h"
#include "shell/GUIBuilder.h"
#include "shell/AtriumDockWindow.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/WidgetStrip.h"
#include "shell/WindowGroup.h"
#include "widgets/qt3/Q3Accel.h"
#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

namespace {

// Separates the menu text from the badge inside a template; whatever follows the first mark is cut
// off when a badge is replaced or hidden.
const QChar kBadgeMark(0x21E5);

// The list holds plain pointers and owns nothing, so the destructor has to take each command out.
// As a function-local static it is ready even for a command built during static initialization.
QList<AtriumAction *> &badgeRegistry()
{
    static QList<AtriumAction *> actions;
    return actions;
}

// One accelerator serves the secondary keys of all commands. The guard turns null when the
// accelerator is destroyed, and the next setSecondaryAccel() from a command with a widget parent
// then makes a new one.
QPointer<Q3Accel> &secondaryAccelerator()
{
    static QPointer<Q3Accel> accelerator;
    return accelerator;
}

bool badgesShown = false;

QString doubledAmpersands(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// With "Close%1", the argument "main.c" gives "Close main.c" and an empty argument gives "Close".
// The blank comes with the argument, so a template must not put its own before "%1".
QString composeMenuText(const QString &menuTemplate, const QString &argument)
{
    if (!menuTemplate.contains(QLatin1String("%1")))
        return menuTemplate;
    QString result = menuTemplate;
    return result.replace(QLatin1String("%1"), argument.isEmpty() ? QString() : QLatin1Char(' ') + argument);
}

// Rewrites the templates themselves through setMenuText(), so a hidden badge survives only in
// badge(), from which it is put back when badges are shown again.
void showActionBadges(bool on)
{
    if (on == badgesShown)
        return;
    badgesShown = on;
    for (AtriumAction *action : badgeRegistry()) {
        const QString menuTemplate = action->menuTextTemplate();
        // Cutting at the mark before appending keeps a template that already carries its badge
        // from getting a second one.
        if (!on && menuTemplate.contains(kBadgeMark))
            action->setMenuText(menuTemplate.section(kBadgeMark, 0, 0));
        else if (on && !action->badge().isEmpty())
            action->setMenuText(menuTemplate.section(kBadgeMark, 0, 0) + kBadgeMark + action->badge());
    }
}

// Virtual calls made from here reach this class's versions, not those of a derived class, so a
// subclass must pick up the definition's values in its own constructor.
AtriumAction::AtriumAction(QObject *parent, const char *name, bool toggle)
    : Q3Action(parent, name)
{
    setToggleAction(toggle);
    registerWithBuilder();
    applyDefinition(name);
}

AtriumAction::AtriumAction(const QIcon &icon, QObject *parent, const char *name, bool toggle)
    : Q3Action(parent, name)
{
    setToggleAction(toggle);
    setIconSet(icon);
    registerWithBuilder();
    applyDefinition(name);
}

AtriumAction::AtriumAction(const QPixmap &pixmap, QObject *parent, const char *name, bool toggle)
    : AtriumAction(makeActionIcon(pixmap), parent, name, toggle)
{
}

AtriumAction::AtriumAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                           QObject *parent, const char *name, bool toggle)
    : Q3Action(parent, name)
{
    setToggleAction(toggle);
    // The base version is enough here: no button exists yet that would need an update.
    Q3Action::setIconSet(icon);
    buildFromTexts(text, menuText, key);
    registerWithBuilder();
}

AtriumAction::AtriumAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                           const QKeySequence &secondaryKey, QObject *parent, const char *name, bool toggle)
    : Q3Action(parent, name)
{
    setToggleAction(toggle);
    Q3Action::setIconSet(icon);
    buildFromTexts(text, menuText, key);
    setSecondaryAccel(secondaryKey);
    registerWithBuilder();
}

AtriumAction::AtriumAction(const QString &text, const QString &menuText, const QKeySequence &key, QObject *parent,
                           const char *name, bool toggle)
    : Q3Action(parent, name)
{
    setToggleAction(toggle);
    buildFromTexts(text, menuText, key);
    registerWithBuilder();
}

AtriumAction::AtriumAction(const QString &text, const QString &menuText, const QKeySequence &key,
                           const QKeySequence &secondaryKey, QObject *parent, const char *name, bool toggle)
    : Q3Action(parent, name)
{
    setToggleAction(toggle);
    buildFromTexts(text, menuText, key);
    setSecondaryAccel(secondaryKey);
    registerWithBuilder();
}

AtriumAction::AtriumAction(const QString &text, const QPixmap &pixmap, const QString &menuText,
                           const QKeySequence &key, QObject *parent, const char *name, bool toggle)
    : AtriumAction(text, makeActionIcon(pixmap), menuText, key, parent, name, toggle)
{
}

AtriumAction::AtriumAction(const QString &text, const QPixmap &pixmap, const QString &menuText,
                           const QKeySequence &key, const QKeySequence &secondaryKey, QObject *parent,
                           const char *name, bool toggle)
    : AtriumAction(text, makeActionIcon(pixmap), menuText, key, secondaryKey, parent, name, toggle)
{
}

// Without this, showActionBadges() would call into a destroyed command.
AtriumAction::~AtriumAction()
{
    badgeRegistry().removeAll(this);
}

// m_text has to be set before setShownMenuText(), which falls back to it when the menu text is
// empty. No argument exists yet, so a "%1" simply drops out of the shown text while the template
// keeps it.
void AtriumAction::buildFromTexts(const QString &text, const QString &menuText, const QKeySequence &key)
{
    m_text = text;
    setIconText(text);
    m_template = menuText;
    setShownMenuText(composeMenuText(menuText, QString()));
    Q3Action::setAccel(key);
}

void AtriumAction::registerWithBuilder()
{
    GUIBuilder::registerObject(this);
}

const QList<AtriumAction *> &AtriumAction::badgedActions()
{
    return badgeRegistry();
}

// menuText() may thus be empty while the underlying QAction still shows the descriptive text.
void AtriumAction::setShownMenuText(const QString &text)
{
    m_shownMenuText = text;
    QAction::setText(text.isEmpty() ? m_text : text);
}

void AtriumAction::setIconSet(const QIcon &icon)
{
    Q3Action::setIconSet(icon);
    updateButtons();
}

void AtriumAction::setText(const QString &text)
{
    m_text = text;
    setIconText(text);
    // The QAction text follows the descriptive text only while there is no menu text to show in
    // its place.
    if (m_shownMenuText.isEmpty())
        QAction::setText(text);
}

// The template is stored even when the shown text stays the same, because a later argument or
// badge starts from it.
void AtriumAction::setMenuText(const QString &text)
{
    m_template = text;
    if (!text.contains(QLatin1String("%1"))) {
        setShownMenuText(text);
        return;
    }
    const QString composed = composeMenuText(m_template, m_argument);
    if (composed != m_shownMenuText)
        setShownMenuText(composed);
}

// The argument is stored as given and doubled only for display, since a single "&" in a menu marks
// a mnemonic. "Build%1" with "R&D" becomes "Build R&&D", which the menu shows as "Build R&D".
void AtriumAction::setTextArgument(const QString &argument)
{
    m_argument = argument;
    setShownMenuText(composeMenuText(m_template, doubledAmpersands(argument)));
}

void AtriumAction::setBadge(const QString &badge)
{
    m_badge = badge;
    // A command joins the list at its first call, even with an empty badge, and stays there until
    // it is destroyed. The check keeps it from being listed twice.
    if (!badgeRegistry().contains(this))
        badgeRegistry().append(this);
    updateButtons();
    // The old badge is cut off before the new one is added, so repeated calls replace it; an empty
    // badge leaves just the text before the mark.
    QString text = m_template.section(kBadgeMark, 0, 0);
    if (!badge.isEmpty())
        text += kBadgeMark + badge;
    setMenuText(text);
}

// The badge has to follow the menu text: setBadge() builds on the template, and a later
// setMenuText() would overwrite the result. A null or empty name changes nothing.
void AtriumAction::applyDefinition(const char *name)
{
    if (!name || !*name)
        return;
    const QString base = QString::fromLatin1(name);
    auto entry = [&base](const char *suffix) { return GUIBuilder::text(base + QLatin1String(suffix)); };
    setText(entry(".text"));
    setMenuText(entry(".menu"));
    setBadge(entry(".badge"));
    // With a status entry, the tip entry becomes the tool tip; without one, the tip entry serves
    // as the status tip and the tool tip is left alone.
    const QString status = entry(".status");
    if (!status.isEmpty()) {
        setToolTip(entry(".tip"));
        setStatusTip(status);
    } else {
        setStatusTip(entry(".tip"));
    }
    const QString key = entry(".key");
    // A null key entry leaves the shortcut as it is, while an empty but non-null one clears it.
    if (!key.isNull()) {
        const QKeySequence sequence(key, QKeySequence::PortableText);
        // A shortcut whose first key needs the Meta modifier is not applied. The empty test comes
        // first because an empty sequence has no first key to examine.
        if (sequence.isEmpty() || !(sequence[0].keyboardModifiers() & Qt::MetaModifier))
            setAccel(sequence);
    }
    const QString alternate = entry(".alt");
    if (!alternate.isNull())
        setSecondaryAccel(QKeySequence(alternate, QKeySequence::PortableText));
}

// The old item is removed before the new key is inserted, so a command has at most one item. An
// empty key only removes it. The key is remembered in either case, even when no accelerator could
// be made.
void AtriumAction::setSecondaryAccel(const QKeySequence &key)
{
    QPointer<Q3Accel> &accelerator = secondaryAccelerator();
    auto *widget = qobject_cast<QWidget *>(parent());
    // The accelerator needs a widget; a command without one keeps the key for its readers.
    if (!accelerator && widget)
        accelerator = new Q3Accel(widget);
    if (accelerator) {
        if (m_secondaryItem != 0)
            accelerator->removeItem(m_secondaryItem);
        m_secondaryItem = 0;
        if (!key.isEmpty()) {
            // Identifiers are never reused (an insertion with a used one would replace that
            // item), and 0 means "no item".
            static int nextIdentifier = 1;
            m_secondaryItem = accelerator->insertItem(key, nextIdentifier++);
            // Connecting once per accelerator matters: a second connection would activate the
            // command twice for one key press.
            if (m_connectedAccelerator != accelerator) {
                m_connectedAccelerator = accelerator.data();
                // The accelerator is shared, so this command also hears the keys of others and has
                // to compare the identifier.
                connect(accelerator.data(), &Q3Accel::activated, this, [this](int fired) {
                    if (m_secondaryItem != 0 && fired == m_secondaryItem)
                        activate();
                });
            }
        }
    }
    m_secondaryKey = key;
}

void AtriumAction::setToolTip(const QString &text)
{
    Q3Action::setToolTip(text);
    updateButtons();
}

void AtriumAction::setAccel(const QKeySequence &key)
{
    // A new shortcut must not enable a disabled command.
    const bool enabled = isEnabled();
    Q3Action::setAccel(key);
    // Calling the base version restores the state without emitting enableChanged() or touching the
    // buttons.
    Q3Action::setEnabled(enabled);
}

// The early return also ends the round trip from a button: its toggled() leads here through
// toolToggled(), and updateButtons() then changes the buttons with their signals blocked.
void AtriumAction::setOn(bool on)
{
    if (on == isOn())
        return;
    Q3Action::setOn(on);
    updateButtons();
}

void AtriumAction::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    Q3Action::setEnabled(enabled);
    updateButtons();
    // Emitted only on a real change and after the buttons have been updated, so a listener finds
    // them in the new state.
    emit enableChanged();
}

QList<QToolButton *> AtriumAction::toolButtons() const
{
    return liveObjects<QToolButton>(m_buttons);
}

void AtriumAction::updateButtons()
{
    for (QToolButton *button : toolButtons()) {
        // Showing a disabled toggle unchecked must not switch the command off through toggled().
        const QSignalBlocker blocker(button);
        button->setEnabled(isEnabled());
        // Has to come before setChecked(), which has no effect on a button that is not checkable.
        button->setCheckable(isCheckable());
        // A toggle that is on but disabled looks unchecked, while isOn() stays true; enabling it
        // shows the check again.
        if (isCheckable())
            button->setChecked(isOn() && isEnabled());
        button->setText(m_text);
        button->setIcon(icon());
        button->setToolTip(toolTip());
    }
}

void AtriumAction::adoptButton(QToolButton *button, QWidget *container)
{
    button->setAutoRaise(true);
    connect(button, &QObject::destroyed, this, &AtriumAction::objectDestroyed);
    // Clicking a checkable button emits toggled() before clicked(), so the state has changed by
    // the time activate() runs; activate() then handles only the focus and emits nothing.
    connect(button, &QToolButton::clicked, this, &AtriumAction::activate);
    connect(button, &QToolButton::toggled, this, &AtriumAction::toolToggled);
    m_buttons.append(button);
    addedTo(button, container);
}

// The container's type decides the kind of button; anything other than a panel, strip or menu bar
// is left to Q3Action.
bool AtriumAction::addTo(QWidget *container)
{
    auto plainButton = [this](QWidget *parent) {
        auto *button = new QToolButton(parent);
        button->setFixedSize(22, 22);
        button->setIcon(icon());
        button->setText(m_text);
        button->setToolTip(m_text);
        button->setCheckable(isCheckable());
        button->setEnabled(isEnabled());
        button->setBackgroundRole(QPalette::Window);
        return button;
    };
    if (auto *panel = qobject_cast<FluentPanel *>(container)) {
        QToolButton *button = plainButton(panel);
        panel->addButton(button);
        adoptButton(button, container);
        return true;
    }
    if (auto *strip = qobject_cast<WidgetStrip *>(container)) {
        // Without an icon the strip gets a labelled button instead. addToStrip() handles strips
        // itself and hands back only containers that are neither panel nor strip, so the two
        // methods cannot call each other endlessly.
        if (icon().isNull()) {
            addToStrip(container, false);
            return true;
        }
        auto *button = new AtriumToolButton(strip, ("ToolButton-" + objectName()).toLatin1().constData());
        button->setIcon(icon());
        button->setButtonText(m_text, true);
        button->setCheckable(isCheckable());
        button->setEnabled(isEnabled());
        button->setBackgroundRole(QPalette::Window);
        button->setToolTip(toolTip());
        strip->addWidget(button, 0);
        adoptButton(button, container);
        // The companion is read when the button is made, so setShiftAction() has to be called
        // before the command is added. The connection runs from signal to signal and does not pass
        // through activate().
        if (m_shiftAction) {
            button->setProperty("hasShiftAction", true);
            connect(button, &AtriumToolButton::shiftClicked, m_shiftAction.data(), &Q3Action::activated);
        }
        return true;
    }
    if (auto *menuBar = qobject_cast<QMenuBar *>(container)) {
        QToolButton *button = plainButton(menuBar);
        menuBar->addAction(new QTx::SingleWidgetAction(button));
        adoptButton(button, container);
        return true;
    }
    return Q3Action::addTo(container);
}

// The big flag matters only in a panel, where it gives a 32-pixel icon above the text and a fixed
// width of 60; otherwise the text stands beside the icon.
QToolButton *AtriumAction::addToStrip(QWidget *container, bool big)
{
    QToolButton *button = nullptr;
    if (auto *panel = qobject_cast<FluentPanel *>(container)) {
        auto *fluent = new FluentToolButton(panel);
        fluent->setIcon(icon());
        fluent->setText(m_text);
        fluent->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        if (big) {
            fluent->setIconSize(QSize(32, 32));
            fluent->setFixedWidth(60);
        } else {
            fluent->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        fluent->setCheckable(isCheckable());
        fluent->setEnabled(isEnabled());
        fluent->setToolTip(m_text);
        panel->addButton(fluent);
        button = fluent;
    } else if (auto *strip = qobject_cast<WidgetStrip *>(container)) {
        auto *tool = new AtriumToolButton(strip);
        tool->setIcon(icon());
        tool->setButtonText(m_text, true);
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tool->setCheckable(isCheckable());
        tool->setEnabled(isEnabled());
        tool->setToolTip(m_text);
        strip->addWidget(tool, 0);
        if (m_shiftAction) {
            tool->setProperty("hasShiftAction", true);
            connect(tool, &AtriumToolButton::shiftClicked, m_shiftAction.data(), &Q3Action::activated);
        }
        button = tool;
    } else {
        // Null is returned even if addTo() makes a button, as it does for a menu bar; that button
        // is still among toolButtons().
        addTo(container);
        return nullptr;
    }
    adoptButton(button, container);
    return button;
}

void AtriumAction::activate()
{
    if (!isEnabled())
        return;
    if (m_focusWindow) {
        // Climbs from the widget that sent the signal to the nearest dock window or window group.
        // For a direct call or a sender that is no widget, the loop does not run and the focus
        // stays put.
        for (QWidget *widget = qobject_cast<QWidget *>(sender()); widget; widget = widget->parentWidget()) {
            if (qobject_cast<AtriumDockWindow *>(widget) || qobject_cast<WindowGroup *>(widget)) {
                widget->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    // A toggle reports its change through setOn(), so activated() is kept for plain commands. The
    // focus step above applies to both.
    if (isCheckable())
        return;
    emit activated();
}

void AtriumAction::toolToggled(bool on)
{
    if (isCheckable())
        setOn(on);
}

void AtriumAction::objectDestroyed(QObject *object)
{
    // The dying button is matched by address because its guard may still hold it at this moment;
    // guards already cleared are dropped along the way.
    m_buttons.removeIf([object](const QPointer<QObject> &button) { return !button || button.data() == object; });
}
