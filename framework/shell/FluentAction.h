/*
 * Declares a command that can appear as several buttons at once and passes its state on to them.
 * The overridden setters change the base action and, where a button shows the value, refresh the
 * buttons. The slots take the way back, from a button's signals to the command.
 */
#pragma once

#include "widgets/qt3/Q3Action.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>

class QToolButton;

// A ribbon command with the interface of AtriumAction but fewer features: no badge, no window
// focusing, and no texts from the user-interface definition.
class FluentAction : public Q3Action
{
    Q_OBJECT

public:
    explicit FluentAction(QObject *parent = nullptr, const char *name = nullptr, bool toggle = false);
    FluentAction(const QIcon &icon, QObject *parent, const char *name, bool toggle = false);
    FluentAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                 QObject *parent, const char *name, bool toggle = false);
    FluentAction(const QString &text, const QString &menuText, const QKeySequence &key, QObject *parent,
                 const char *name, bool toggle = false);

    void setIconSet(const QIcon &icon) override;
    void setMenuText(const QString &text) override;
    void setToolTip(const QString &text) override;
    void setAccel(const QKeySequence &key) override;
    bool addTo(QWidget *container) override;
    void setOn(bool on) override;
    void setEnabled(bool enabled) override;

    // Fills the argument into the stored menu text and recomposes the visible one; the template
    // itself stays unchanged, so the argument can be replaced repeatedly.
    void setTextArgument(const QString &argument);
    QString argumentText() const { return m_argument; }
    // An empty key removes the secondary key.
    void setSecondaryAccel(const QKeySequence &key);
    QKeySequence secondaryAccel() const { return m_secondaryKey; }
    void setShiftAction(Q3Action *companion) { m_shiftAction = companion; }
    void setUserTag(int tag) { m_userTag = tag; }
    int userTag() const { return m_userTag; }
    void updateButtons();
    // On a FluentPanel the button shows its text beside the icon; other containers are passed on
    // to addTo.
    bool addToPanel(QWidget *container);
    QList<QToolButton *> toolButtons() const;

public slots:
    void activate();
    void toolToggled(bool on);
    void objectDestroyed(QObject *object);

signals:
    void enableChanged();

private:
    void adopt(QToolButton *button, QWidget *container);

    QPointer<Q3Action> m_shiftAction;
    QString m_template;
    QString m_argument;
    // The id of the current item in the shared accelerator, 0 for none.
    int m_secondaryItem = 0;
    int m_userTag = -1;
    QKeySequence m_secondaryKey;
    // Guarded and not owned: the buttons are children of their panels.
    QList<QPointer<QObject>> m_buttons;
};
