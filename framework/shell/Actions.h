#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class AtriumAction;
class DeferredAtriumAction;
class QActionGroup;
class Q3Action;

// A command's keys by name: the object name followed by ".primary" or ".secondary".
using KeyMap = QMap<QString, QKeySequence>;

// The global action table: every command of the main window, made once with the main window as
// their parent (the members of the two exclusive groups are children of their group). Commands
// take their texts and keys from the user-interface definition by their object names.
class Actions : public QObject
{
    Q_OBJECT

public:
    static constexpr int argumentCount = 10;
    static constexpr int buildCount = 30;
    static constexpr int sourceControlCount = 57;

    explicit Actions(QObject *parent);
    ~Actions() override;

    // The program's table, null before the main window made it.
    static Actions *instance();

    // The command of that object name made by the table, or null.
    AtriumAction *action(const QString &name) const;
    const QList<AtriumAction *> &actions() const { return m_all; }
    AtriumAction *argumentAction(int digit) const;
    DeferredAtriumAction *buildAction(int number) const;
    AtriumAction *sourceControlAction(int code) const;
    AtriumAction *crashTest() const { return m_crashTest; }
    AtriumAction *crashTest2() const { return m_crashTest2; }
    QActionGroup *outlineViewGroup() const { return m_outlineGroup; }
    QActionGroup *browserTextSizeGroup() const { return m_textSizeGroup; }

    // Lookups on the children of the table's parent (the main window), in child order.
    static void setParentObject(QObject *parent);
    static QObject *parentObject();
    static void activate(const QString &name);
    static bool activateByKey(const QKeySequence &key);
    static Q3Action *findAction(const QString &name);
    static Q3Action *findActionByKey(const QKeySequence &key);

    // The key map of all named commands.
    static QStringList commandNames();
    static QList<Q3Action *> conflictingActions(const QKeySequence &key, bool secondary);
    static void keyMap(KeyMap &map);
    static void currentKeyMap(KeyMap &map) { keyMap(map); }
    static void applyKeyMap(const KeyMap &map);
    static QString checkKeyConflicts();

    // The user's key scheme file. The writer goes through a new file renamed over the old one,
    // so a failed write leaves the old file; false when anything of that fails.
    static bool writeKeyScheme(const QString &path, const KeyMap &map);
    static bool readKeyScheme(const QString &path, KeyMap &map);

private:
    QList<AtriumAction *> m_all;
    QMap<QString, AtriumAction *> m_byName;
    std::array<AtriumAction *, argumentCount> m_arguments{};
    std::array<DeferredAtriumAction *, buildCount> m_build{};
    std::array<AtriumAction *, sourceControlCount> m_sourceControl{};
    AtriumAction *m_crashTest = nullptr;
    AtriumAction *m_crashTest2 = nullptr;
    QActionGroup *m_outlineGroup = nullptr;
    QActionGroup *m_textSizeGroup = nullptr;
};

int sourceControlBaseOperation(int code);
bool isRecursiveOperation(int code);
bool isImmediateOperation(int code);
QIcon sourceControlOperationIcon(int code);
// The object name of the source-control command of the code, for example
// "SourceControlCommitImmediateRecursive".
QString sourceControlActionName(int code);

