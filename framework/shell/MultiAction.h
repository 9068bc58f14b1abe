#pragma once

#include "shell/AtriumAction.h"

#include <QList>
#include <QPointer>

// One command standing for the first enabled of several: it looks, keys and enables like the
// selected member and runs it.
class MultiAction : public AtriumAction
{
    Q_OBJECT

public:
    MultiAction(QObject *parent, const char *name);
    MultiAction(QObject *parent, const char *name, AtriumAction *firstMember);

    void addAction(AtriumAction *member);
    void setPreferredAction(AtriumAction *member);
    void selectAction(AtriumAction *member);
    AtriumAction *selectedAction() const { return m_selected; }
    AtriumAction *preferredAction() const { return m_preferred; }
    QList<AtriumAction *> members() const;

public slots:
    void activateSelected();
    void actionEnableChanged();

private:
    QPointer<AtriumAction> m_selected;
    QPointer<AtriumAction> m_preferred;
    QList<QPointer<AtriumAction>> m_members;
};
