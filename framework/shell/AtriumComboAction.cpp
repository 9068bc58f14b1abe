/*
 * Presents a command as combo boxes in widget strips. A hidden master box, made by each
 * constructor, holds the items even when no strip shows the command. The setters write to the
 * master and the strip boxes alike, and a box made later copies its content from the master, so
 * late boxes start with the same list. A choice made in a strip box comes out through
 * activated(int).
 */
#include "shell/AtriumComboAction.h"

#include "widgets/AtriumComboBox.h"
#include "widgets/AtriumListBox.h"
#include "widgets/WidgetStrip.h"

#include <QBoxLayout>

AtriumComboAction::AtriumComboAction(QObject *parent, const char *name)
    : AtriumAction(parent, name, false)
{
    // Done here, after the base constructor, so that the master picks up the tool tip the
    // definition has already set.
    makeMaster();
}

AtriumComboAction::AtriumComboAction(const QIcon &icon, QObject *parent, const char *name)
    : AtriumAction(icon, parent, name, false)
{
    makeMaster();
}

AtriumComboAction::AtriumComboAction(const QString &text, const QIcon &icon, const QString &menuText,
                                     const QKeySequence &key, QObject *parent, const char *name)
    : AtriumAction(text, icon, menuText, key, parent, name, false)
{
    makeMaster();
}

AtriumComboAction::AtriumComboAction(const QString &text, const QString &menuText, const QKeySequence &key,
                                     QObject *parent, const char *name)
    : AtriumAction(text, menuText, key, parent, name, false)
{
    makeMaster();
}

AtriumComboAction::~AtriumComboAction()
{
    // The master is destroyed after this body has run; its destroyed() signal would otherwise call
    // comboDestroyed() on a command that is already half gone.
    if (m_master)
        disconnect(m_master.get(), nullptr, this, nullptr);
}

void AtriumComboAction::makeMaster()
{
    // The master has no parent and lives exactly as long as the command.
    m_master.reset(createComboBox(nullptr, ""));
    m_master->hide();
}

// The list includes the master. A cleared guard casts to null and is left out, as is a widget
// already too far into its destruction to count as a combo box.
QList<AtriumComboBox *> AtriumComboAction::comboBoxes() const
{
    QList<AtriumComboBox *> alive;
    for (const QPointer<QObject> &combo : m_combos)
        if (auto *aliveCombo = qobject_cast<AtriumComboBox *>(combo.data()))
            alive.append(aliveCombo);
    return alive;
}

AtriumComboBox *AtriumComboAction::createComboBox(QWidget *parent, const char *name)
{
    auto *combo = new AtriumComboBox(parent, name);
    combo->setInsertionPolicy(Q3ComboBox::NoInsertion);
    combo->setFocusPolicy(Qt::NoFocus);
    combo->setMinimumWidth(m_minimumWidth);
    combo->hide();
    combo->setListBox(new AtriumListBox(1, combo));
    combo->setToolTip(toolTip());
    // Items go in before the current index, which needs them to exist. Signals are blocked so that
    // filling the box does not look like a user's choice.
    if (AtriumComboBox *master = m_master.get()) {
        const QSignalBlocker blocker(combo);
        for (int i = 0; i < master->count(); ++i)
            combo->insertItem(icon().pixmap(16, 16), master->text(i));
        combo->setCurrentItem(master->currentItem());
        combo->setDescription(master->description());
        combo->setBadge(master->badgeText(), master->badgeColor());
    }
    m_combos.append(combo);
    connect(combo, &QObject::destroyed, this, &AtriumComboAction::comboDestroyed);
    return combo;
}

// Works only for widget strips; for other containers it returns false and makes nothing.
bool AtriumComboAction::addTo(QWidget *container)
{
    auto *strip = qobject_cast<WidgetStrip *>(container);
    if (!strip)
        return false;
    const QByteArray name = (objectName() + QStringLiteral(":flat")).toLatin1();
    AtriumComboBox *combo = createComboBox(strip, name.constData());
    // Connected for strip boxes only, since the master is never shown and so gets no choice from
    // the user.
    connect(combo, QOverload<int>::of(&Q3ComboBox::activated), this,
            QOverload<int>::of(&AtriumComboAction::activated));
    strip->rowLayout()->addWidget(combo, m_stretch);
    combo->show();
    return true;
}

// Empties the master too, so boxes created afterwards start empty.
void AtriumComboAction::clear()
{
    for (AtriumComboBox *combo : comboBoxes()) {
        const QSignalBlocker blocker(combo);
        combo->clear();
    }
}

// Adding to the master and the strip boxes in one go keeps an index pointing at the same entry in
// each of them.
void AtriumComboAction::insertItem(const QString &text)
{
    for (AtriumComboBox *combo : comboBoxes())
        combo->insertItem(icon().pixmap(16, 16), text);
}

void AtriumComboAction::setCurrentItem(int index)
{
    for (AtriumComboBox *combo : comboBoxes()) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentItem(index);
    }
}

// Read from the master, so the count is right even before the command is added to a strip.
int AtriumComboAction::count() const
{
    return m_master ? m_master->count() : 0;
}

void AtriumComboAction::setVisible(bool visible)
{
    Q3Action::setVisible(visible);
    // The master is excluded: it has no parent, so showing it would open a window of its own.
    for (AtriumComboBox *combo : comboBoxes())
        combo->setVisible(visible && combo != m_master.get());
}

void AtriumComboAction::setToolTip(const QString &text)
{
    // The base method updates only the tool buttons; the combo boxes are kept in a separate list
    // and need the loop below.
    AtriumAction::setToolTip(text);
    for (AtriumComboBox *combo : comboBoxes()) {
        combo->setToolTip(QString());
        combo->setToolTip(text);
    }
}

void AtriumComboAction::setDescription(const QString &text)
{
    for (AtriumComboBox *combo : comboBoxes())
        combo->setDescription(text);
}

void AtriumComboAction::setBadgeText(const QString &text)
{
    for (AtriumComboBox *combo : comboBoxes())
        combo->setBadgeText(text);
}

// Sets the badge drawn by the boxes and leaves the command's menu-text badge alone.
void AtriumComboAction::setBadge(const QString &text, const PaletteColor &colors)
{
    for (AtriumComboBox *combo : comboBoxes())
        combo->setBadge(text, colors);
}

void AtriumComboAction::comboDestroyed()
{
    // sender() is valid only while a signal is being delivered, so this slot must not be called
    // directly.
    QObject *gone = sender();
    m_combos.removeIf([gone](const QPointer<QObject> &combo) { return !combo || combo.data() == gone; });
}
