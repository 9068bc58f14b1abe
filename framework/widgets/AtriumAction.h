#pragma once

#include "widgets/qt3/Q3Action.h"

#include <QList>

// A command of the user-interface definition. An action given a menu suffix joins the
// program-wide list whose suffixes the popup menus show while Control is held.
class AtriumAction : public Q3Action
{
    Q_OBJECT

public:
    explicit AtriumAction(QObject *parent = nullptr, const char *name = nullptr);
    ~AtriumAction() override;

    void setAccel(const QKeySequence &key) override;
    void setMenuText(const QString &text);
    QString menuText() const { return m_menuText; }
    void setMenuSuffix(const QString &suffix);
    QString menuSuffix() const { return m_suffix; }

    static const QList<AtriumAction *> &suffixedActions();

private:
    QString m_menuText;
    QString m_suffix;
};
