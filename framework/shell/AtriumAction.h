#pragma once

#include "widgets/qt3/Q3Action.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>

class QPixmap;
class QToolButton;

// The IDE's command: a Qt 3-support action with a menu-text template filled from an argument,
// a badge, a secondary key, a shift-click companion and the tool buttons it made itself. A
// command built from a name only takes its texts and keys from the user-interface definition.
class AtriumAction : public Q3Action
{
    Q_OBJECT

public:
    explicit AtriumAction(QObject *parent = nullptr, const char *name = nullptr, bool toggle = false);
    AtriumAction(const QIcon &icon, QObject *parent, const char *name, bool toggle = false);
    AtriumAction(const QPixmap &pixmap, QObject *parent, const char *name, bool toggle = false);
    AtriumAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                 QObject *parent, const char *name, bool toggle = false);
    AtriumAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                 const QKeySequence &secondaryKey, QObject *parent, const char *name, bool toggle = false);
    AtriumAction(const QString &text, const QString &menuText, const QKeySequence &key, QObject *parent,
                 const char *name, bool toggle = false);
    AtriumAction(const QString &text, const QString &menuText, const QKeySequence &key,
                 const QKeySequence &secondaryKey, QObject *parent, const char *name, bool toggle = false);
    AtriumAction(const QString &text, const QPixmap &pixmap, const QString &menuText, const QKeySequence &key,
                 QObject *parent, const char *name, bool toggle = false);
    AtriumAction(const QString &text, const QPixmap &pixmap, const QString &menuText, const QKeySequence &key,
                 const QKeySequence &secondaryKey, QObject *parent, const char *name, bool toggle = false);
    ~AtriumAction() override;

    // The Qt 3 virtuals, in slot order.
    void setIconSet(const QIcon &icon) override;
    void setText(const QString &text) override;
    void setMenuText(const QString &text) override;
    void setToolTip(const QString &text) override;
    void setAccel(const QKeySequence &key) override;
    bool addTo(QWidget *container) override;
    void setOn(bool on) override;
    void setEnabled(bool enabled) override;

    // The descriptive text that buttons show; menus show the menu text, or this text without one.
    QString text() const { return m_text; }
    QString menuText() const { return m_shownMenuText; }
    QString menuTextTemplate() const { return m_template; }

    void setTextArgument(const QString &argument);
    QString argumentText() const { return m_argument; }
    void setBadge(const QString &badge);
    QString badge() const { return m_badge; }
    // A position the owner gives the command, such as the editor an editor-selection command
    // activates.
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    // Applies the definition entries named by the object name (".text", ".menu", ...).
    void applyDefinition(const char *name);

    void setSecondaryAccel(const QKeySequence &key);
    QKeySequence secondaryAccel() const { return m_secondaryKey; }
    void setAlternateKey(const QKeySequence &key) { setSecondaryAccel(key); }
    QKeySequence alternateKey() const { return m_secondaryKey; }

    void setShiftAction(Q3Action *companion) { m_shiftAction = companion; }
    void setShiftClickAction(Q3Action *companion) { setShiftAction(companion); }
    Q3Action *shiftAction() const { return m_shiftAction; }
    void setFocusWindowOnActivate() { m_focusWindow = true; }
    void setFocusOwnerOnActivate() { setFocusWindowOnActivate(); }
    bool focusesWindowOnActivate() const { return m_focusWindow; }
    void setUserTag(int tag) { m_userTag = tag; }
    int userTag() const { return m_userTag; }

    void updateButtons();
    // A labelled button in a ribbon panel or widget strip; null for other containers.
    QToolButton *addToStrip(QWidget *container, bool big);
    QList<QToolButton *> toolButtons() const;

    // The commands that ever had a badge, in the order of their first badge.
    static const QList<AtriumAction *> &badgedActions();

public slots:
    void activate();
    void toolToggled(bool on);
    void objectDestroyed(QObject *object);

signals:
    void enableChanged();

protected:
    // Sets the menu text shown, without touching the template.
    void setShownMenuText(const QString &text);
    void registerWithBuilder();
    // The button set-up that every made button shares: connections and the button list.
    void adoptButton(QToolButton *button, QWidget *container);

private:
    void buildFromTexts(const QString &text, const QString &menuText, const QKeySequence &key);

    QPointer<Q3Action> m_shiftAction;
    QString m_template;
    QString m_argument;
    int m_secondaryItem = 0;
    QPointer<QObject> m_connectedAccelerator;
    int m_userTag = -1;
    bool m_focusWindow = false;
    QKeySequence m_secondaryKey;
    // Guarded as plain objects: a widget announces its destruction while its guards still
    // hold it, and only an object guard can be read then without a wrong-type cast.
    QList<QPointer<QObject>> m_buttons;
    QString m_badge;
    int m_index = 0;
    QString m_text;
    QString m_shownMenuText;
};

// The menu text of a template: "%1" replaced by a blank and the argument, or by nothing for an
// empty argument; a template without "%1" stays as it is.
QString composeMenuText(const QString &menuTemplate, const QString &argument);

// Shows or hides the badges of every badged command in its menu text.
void showActionBadges(bool on);
