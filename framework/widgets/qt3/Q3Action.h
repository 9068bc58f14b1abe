#pragma once

#include <QAction>

// A command that reports its choice as activated() and is told of every widget made for it.
class Q3Action : public QAction
{
    Q_OBJECT

public:
    explicit Q3Action(QObject *parent = nullptr, const char *name = nullptr);
    Q3Action(const QString &menuText, const QKeySequence &accel, QObject *parent, const char *name = nullptr);

    // The Qt 3 virtuals that commands refine; the plain forms keep QAction's behaviour.
    virtual void setIconSet(const QIcon &icon) { setIcon(icon); }
    QIcon iconSet() const { return icon(); }
    virtual void setText(const QString &text) { QAction::setText(text); }
    virtual void setMenuText(const QString &text) { QAction::setText(text); }
    QString menuText() const { return QAction::text(); }
    virtual void setWhatsThis(const QString &text) { QAction::setWhatsThis(text); }
    virtual void setAccel(const QKeySequence &key);
    QKeySequence accel() const { return shortcut(); }
    virtual void setToolTip(const QString &text);
    virtual void setStatusTip(const QString &text);
    virtual void setEnabled(bool enabled);
    virtual void setVisible(bool visible);
    virtual void setOn(bool on) { setChecked(on); }
    bool isOn() const { return isChecked(); }
    void setToggleAction(bool toggle) { setCheckable(toggle); }

    // Puts the action into a tool bar (as a tool button) or a menu; false for other widgets.
    virtual bool addTo(QWidget *widget);

signals:
    void activated();

protected:
    // Called with each widget made for the action and the container that holds it.
    virtual void addedTo(QWidget *actionWidget, QWidget *container);
};
