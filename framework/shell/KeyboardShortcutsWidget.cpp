/*
 * Lets the user view and change command keys, working directly on the live actions: an assignment
 * or removal takes effect at once, and the key scheme file is written only in the destructor, if
 * the modified flag is set. Selecting a row or typing a sequence refreshes the dependent fields,
 * and both paths end in updateAssign(), which decides whether Assign is available. That button's
 * enabled state also serves canLeave() as the sign of a captured but unassigned sequence. The
 * controls don't exist until initializeWidget() has run.
 */
#include "shell/KeyboardShortcutsWidget.h"

#include "base/Directories.h"
#include "base/TraceLog.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/GUIBuilder.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/KeySequenceEdit.h"
#include "widgets/PropertyAcceptors.h"
#include "widgets/qt3/Q3ListViewItem.h"

#include <QBoxLayout>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The one answer that lets a reset or a discard go ahead; anything else the message box returns
// counts as a refusal.
constexpr int kYes = 3;
constexpr int kNoDefaultEscape = 4 | 0x100 | 0x200;

// Joins both key sequences of an action for display: Ctrl+S with a secondary F2 gives "Ctrl+S or
// F2", while a secondary F2 alone gives just "F2". A null action gives empty text, which
// actionChanged() relies on when nothing is selected.
QString shortcutText(Q3Action *action)
{
    if (!action)
        return QString();
    QString text = action->accel().toString(QKeySequence::NativeText);
    if (auto *atrium = qobject_cast<AtriumAction *>(action); atrium && !atrium->secondaryAccel().isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1String(" or ");
        text += atrium->secondaryAccel().toString(QKeySequence::NativeText);
    }
    return text;
}

} // namespace

KeyboardShortcutsWidget::KeyboardShortcutsWidget(QWidget *parent)
    : QWidget(parent)
{
    initialised = false;
}

KeyboardShortcutsWidget::~KeyboardShortcutsWidget()
{
    if (!modified)
        return;
    KeyMap map;
    // Taken from the live actions, so the saved map holds the keys as they stand when the page is
    // destroyed.
    Actions::currentKeyMap(map);
    // The running session keeps its keys even when the file cannot be written; the old file
    // stays, and the log says why the next start will not have the new keys.
    const QString file = userKeyboardFile();
    // The write is attempted whatever the trace mask says; the mask only decides whether a failure
    // is logged.
    if (!Actions::writeKeyScheme(file, map) && (traceMask & 2u))
        traceLog("warning", TraceLineEnd, "%s",
                 QStringLiteral("KeyboardShortcutsWidget: can't write '%1'").arg(file).toUtf8().constData());
}

QString KeyboardShortcutsWidget::installedKeySchemeFile()
{
    return installationDirectory() + QStringLiteral("/bin/keyboard.xml");
}

void KeyboardShortcutsWidget::initializeWidget()
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);

    auto *resetRow = new QHBoxLayout;
    resetRow->addStretch();
    auto *reset = new QPushButton(QStringLiteral("R&eset"), this);
    reset->setToolTip(QStringLiteral("Reset keyboard mappings to default values"));
    connect(reset, &QPushButton::clicked, this, &KeyboardShortcutsWidget::resetClicked);
    resetRow->addWidget(reset);
    layout->addLayout(resetRow);

    m_list = new QListWidget(this);
    auto *commandsLabel = new QLabel(QStringLiteral("&Commands containing:"), this);
    commandsLabel->setBuddy(m_list);
    layout->addWidget(commandsLabel);
    layout->addWidget(m_list);
    // actionChanged() uses controls that are created further down, so no row may become selected
    // before this method reaches its end.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &KeyboardShortcutsWidget::actionChanged);
    QStringList names = Actions::commandNames();
    names.sort(Qt::CaseSensitive);
    for (const QString &name : names)
        if (!name.startsWith(QLatin1Char('(')))
            m_list->addItem(name);

    layout->addSpacing(3);
    m_current = new QLineEdit(this);
    m_current->setReadOnly(true);
    m_currentLabel = new QLabel(QStringLiteral("Shor&tcut for selected command:"), this);
    m_currentLabel->setBuddy(m_current);
    layout->addWidget(m_currentLabel);
    auto *currentRow = new QHBoxLayout;
    currentRow->addWidget(m_current);
    currentRow->addSpacing(5);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_remove->setToolTip(QStringLiteral("Remove keyboard mapping"));
    connect(m_remove, &QPushButton::clicked, this, &KeyboardShortcutsWidget::removeClicked);
    currentRow->addWidget(m_remove);
    layout->addLayout(currentRow);

    layout->addSpacing(3);
    m_capture = new KeySequenceEdit(this);
    m_pressLabel = new QLabel(QStringLiteral("&Press shortcut keys:"), this);
    m_pressLabel->setBuddy(m_capture);
    layout->addWidget(m_pressLabel);
    auto *captureRow = new QHBoxLayout;
    captureRow->addWidget(m_capture);
    captureRow->addSpacing(5);
    m_assign = new QPushButton(QStringLiteral("A&ssign"), this);
    m_assign->setToolTip(QStringLiteral("Assign shortcut to command"));
    connect(m_capture, &QLineEdit::textChanged, this, &KeyboardShortcutsWidget::keySequenceChanged);
    connect(m_assign, &QPushButton::clicked, this, &KeyboardShortcutsWidget::assignClicked);
    captureRow->addWidget(m_assign);
    layout->addLayout(captureRow);

    layout->addSpacing(3);
    m_usedBy = new QLineEdit(this);
    m_usedBy->setReadOnly(true);
    m_usedByLabel = new QLabel(QStringLiteral("Shortcut c&urrently used by:"), this);
    m_usedByLabel->setBuddy(m_usedBy);
    layout->addWidget(m_usedByLabel);
    layout->addWidget(m_usedBy);

    // Nothing is selected or captured yet, so these two calls put the fields and buttons into
    // their disabled starting state.
    actionChanged();
    keySequenceChanged(QString());
}

// Looks the action up by the row's text, so rows must carry the exact command name. The result is
// null without a selection and may be null for a name that finds no action, so callers check it.
Q3Action *KeyboardShortcutsWidget::selectedAction() const
{
    if (!m_list)
        return nullptr;
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : Actions::findAction(selected.first()->text());
}

void KeyboardShortcutsWidget::actionChanged()
{
    if (!m_list)
        return;
    // Kept apart from hasShortcut because a command without keys must still accept a new sequence,
    // while there is nothing to show or remove for it.
    const bool rowSelected = !m_list->selectedItems().isEmpty();
    m_current->setText(shortcutText(selectedAction()));
    const bool hasShortcut = rowSelected && !m_current->text().isEmpty();
    m_currentLabel->setEnabled(hasShortcut);
    m_current->setEnabled(hasShortcut);
    m_remove->setEnabled(hasShortcut);
    m_pressLabel->setEnabled(rowSelected);
    m_capture->setEnabled(rowSelected);
    updateAssign();
}

void KeyboardShortcutsWidget::keySequenceChanged(const QString &text)
{
    if (!m_list)
        return;
    if (text.isEmpty()) {
        m_usedBy->clear();
    } else {
        // Native text is parsed here and in assignClicked(), so the conflicts shown are looked up
        // for the same sequence that Assign would set.
        const QKeySequence key(text, QKeySequence::NativeText);
        QStringList names;
        // The first lookup covers main keys and the second covers secondary keys, as
        // assignClicked() shows by what it clears for each. An action returned by both is named
        // twice.
        for (Q3Action *action : Actions::conflictingActions(key, false) + Actions::conflictingActions(key, true))
            names.append(action->objectName());
        m_usedBy->setText(names.join(QLatin1String(", ")));
    }
    const bool used = !m_usedBy->text().isEmpty();
    m_usedByLabel->setEnabled(used);
    m_usedBy->setEnabled(used);
    updateAssign();
}

void KeyboardShortcutsWidget::updateAssign()
{
    const bool rowSelected = !m_list->selectedItems().isEmpty();
    // The texts are compared so that a sequence already shown as the command's whole shortcut
    // can't be assigned again.
    m_assign->setEnabled(rowSelected && !m_capture->text().isEmpty() && m_capture->text() != m_current->text());
}

void KeyboardShortcutsWidget::removeClicked()
{
    Q3Action *action = selectedAction();
    if (!action)
        return;
    action->setAccel(QKeySequence());
    actionChanged();
    // Clearing a filled field emits textChanged, so keySequenceChanged() runs and empties the
    // used-by field as well.
    m_capture->clear();
    modified = true;
}

void KeyboardShortcutsWidget::assignClicked()
{
    Q3Action *action = selectedAction();
    if (!action || m_capture->text().isEmpty())
        return;
    const QKeySequence key(m_capture->text(), QKeySequence::NativeText);
    // Other holders lose the sequence before the selected action gets it. Done the other way
    // round, this loop could find the selected action itself and strip the key just assigned.
    for (Q3Action *other : Actions::conflictingActions(key, false))
        other->setAccel(QKeySequence());
    // Secondary keys belong to AtriumAction, so a plain Q3Action is passed over by the cast.
    for (Q3Action *other : Actions::conflictingActions(key, true))
        if (auto *atrium = qobject_cast<AtriumAction *>(other))
            atrium->setSecondaryAccel(QKeySequence());
    action->setAccel(key);
    actionChanged();
    m_capture->clear();
    modified = true;
}

void KeyboardShortcutsWidget::resetClicked()
{
    const int answer = showMessageBox(2, this, QStringLiteral("Warning"), QString(),
                                      QStringLiteral("Keyboard mappings will reset to their default values.\n\n"
                                                     "Do you want to continue?"),
                                      kYes, kNoDefaultEscape);
    if (answer != kYes)
        return;
    KeyMap map;
    // The installed scheme is read before anything is changed, so if that fails, the user's file
    // and the current keys stay as they were.
    if (!Actions::readKeyScheme(installedKeySchemeFile(), map))
        return;
    QFile::remove(userKeyboardFile());
    Actions::applyKeyMap(map);
    actionChanged();
    // The keys now match the installed scheme; with the flag left set, the destructor would write
    // the user's file again right after its removal.
    modified = false;
}

void KeyboardShortcutsWidget::checkClicked()
{
    const QString report = Actions::checkKeyConflicts();
    if (!report.isEmpty())
        showMessageBox(2, this, QStringLiteral("Keymap Check"), QString(), report, 1);
    else
        showMessageBox(1, this, QStringLiteral("Keymap Check"), QString(), QStringLiteral("No conflicts found"), 1);
}

bool KeyboardShortcutsWidget::canLeave()
{
    // Before initializeWidget() there is no button and so nothing to lose. Afterwards an enabled
    // Assign means that a row is selected and a differing sequence is waiting.
    if (!m_assign || !m_assign->isEnabled())
        return true;
    const int answer = showMessageBox(2, this, QStringLiteral("Warning"), QString(),
                                      QStringLiteral("Keyboard shortcut has not been assigned.\n\n"
                                                     "Do you want to discard shortcut and continue?"),
                                      kYes, kNoDefaultEscape);
    if (answer != kYes)
        return false;
    // Emptying the field also disables Assign through keySequenceChanged(), so a second call
    // doesn't ask again.
    m_capture->clear();
    return true;
}

void KeyboardShortcutsWidget::applyFilter(const QString &filter)
{
    if (!m_list)
        return;
    // A row stays visible when it contains every word, in whatever order and case. The filter
    // "file op" keeps "OpenFile" but hides "FileClose", which lacks "op". An empty or blank filter
    // yields no words and shows all rows.
    const QStringList words = filter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *row = m_list->item(i);
        bool visible = true;
        for (const QString &word : words)
            if (!row->text().contains(word, Qt::CaseInsensitive))
                visible = false;
        row->setHidden(!visible);
    }
}

// Recurses once per level of the tree and loops over siblings; a row without children passes null,
// which ends the recursion. Results are appended, so entries already in the list are kept.
void collectAcceptorItems(Q3ListViewItem *first, QList<PropertyAcceptorInterface *> &acceptors)
{
    for (Q3ListViewItem *row = first; row; row = row->nextSibling()) {
        collectAcceptorItems(row->firstChild(), acceptors);
        // The acceptor interface is found by a run-time cross cast, so rows that don't implement
        // it are skipped, though their children have still been searched.
        if (auto *acceptor = dynamic_cast<PropertyAcceptorInterface *>(row))
            acceptors.append(acceptor);
    }
}
