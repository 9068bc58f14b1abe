/*
 * Keeps one parent object for the program's actions and finds actions among its direct children,
 * by object name or by shortcut. Activation emits the action's signal directly, so each path tests
 * for an enabled action first. The rest decodes source-control codes: bits 0x10 and 0x20 are
 * flags, and the remaining bits select the icon and the name.
 */
#include "widgets/Actions.h"

#include "widgets/EmbeddedImages.h"
#include "widgets/qt3/Q3Action.h"

#include <QObject>
#include <QPointer>

namespace {
// The guarded pointer turns null when the parent is destroyed, after which each lookup finds
// nothing.
QPointer<QObject> g_actionParent;

template <typename Match>
Q3Action *findFirst(Match match)
{
    if (!g_actionParent)
        return nullptr;
    for (QObject *child : g_actionParent->children())
        if (auto *action = qobject_cast<Q3Action *>(child); action && match(action))
            return action;
    return nullptr;
}

const char *const kOperationNames[] = {"Commit", "Update", "Revert", "Lock", "Unlock",
                                       "Add", "Remove", "Resolved", "Get"};
} // namespace

void Actions::setParentObject(QObject *parent)
{
    g_actionParent = parent;
}

QObject *Actions::parentObject()
{
    return g_actionParent;
}

void Actions::activate(const QString &name)
{
    if (Q3Action *action = findAction(name); action && action->isEnabled())
        emit action->activated();
}

bool Actions::activateByKey(const QKeySequence &key)
{
    // The enabled test is part of the match, so a disabled action does not hide a later enabled
    // one with the same key. activate() differs: it takes the first action of that name and does
    // nothing if it is disabled.
    Q3Action *action = findFirst([&key](Q3Action *a) { return a->isEnabled() && a->shortcut() == key; });
    if (!action)
        return false;
    emit action->activated();
    return true;
}

Q3Action *Actions::findAction(const QString &name)
{
    return findFirst([&name](Q3Action *a) { return a->objectName() == name; });
}

Q3Action *Actions::findActionByKey(const QKeySequence &key)
{
    return findFirst([&key](Q3Action *a) { return a->shortcut() == key; });
}

int sourceControlBaseOperation(int code)
{
    // For example, 0x31 gives 1 (Update) with both flags set.
    return code & ~0x30;
}

bool isRecursiveOperation(int code)
{
    return code & 0x10;
}

bool isImmediateOperation(int code)
{
    return code & 0x20;
}

QIcon sourceControlOperationIcon(int code)
{
    switch (sourceControlBaseOperation(code)) {
    case 0: return embeddedIcon(EmbeddedImage::Commit);
    case 1: return embeddedIcon(EmbeddedImage::Update);
    case 2: return embeddedIcon(EmbeddedImage::Revert);
    case 5: return embeddedIcon(EmbeddedImage::Add);
    case 6: return embeddedIcon(EmbeddedImage::Remove);
    case 7: return embeddedIcon(EmbeddedImage::Resolved);
    // Codes 3, 4 and 8 have names but no icon here.
    default: return QIcon();
    }
}

QString sourceControlActionName(int code)
{
    // A returned text rather than one shared buffer: callers can keep it.
    QString name = QStringLiteral("SourceControl");
    const int base = sourceControlBaseOperation(code);
    // A base outside the table adds no operation name, but the flag suffixes still follow.
    if (base >= 0 && base <= 8)
        name += QString::fromLatin1(kOperationNames[base]);
    if (isImmediateOperation(code))
        name += QStringLiteral("Immediate");
    if (isRecursiveOperation(code))
        name += QStringLiteral("Recursive");
    return name;
}
