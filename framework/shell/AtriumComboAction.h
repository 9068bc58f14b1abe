/*
 * Declares a command that appears as a drop-down list in each container it is added to. The action
 * owns one combo box outright and follows the combos through guarded pointers, so a copy deleted
 * along with its container leaves no dangling entry. The stretch and minimum width are plain
 * values held here; changing them does not touch a combo by itself.
 */
#pragma once

#include "shell/AtriumAction.h"

#include <QList>
#include <QPointer>

#include <memory>

class AtriumComboBox;
class PaletteColor;

// A command picked from a drop-down list: a hidden master combo box holds the items and every
// widget strip the command is added to gets a synchronised copy.
class AtriumComboAction : public AtriumAction
{
    Q_OBJECT

public:
    explicit AtriumComboAction(QObject *parent = nullptr, const char *name = nullptr);
    AtriumComboAction(const QIcon &icon, QObject *parent, const char *name);
    AtriumComboAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                      QObject *parent, const char *name);
    AtriumComboAction(const QString &text, const QString &menuText, const QKeySequence &key, QObject *parent,
                      const char *name);
    // Declared here but defined elsewhere because the unique_ptr can delete the master only where
    // AtriumComboBox is a complete type, and this header merely forward declares it.
    ~AtriumComboAction() override;

    void setToolTip(const QString &text) override;
    bool addTo(QWidget *container) override;
    void setVisible(bool visible) override;
    virtual void clear();
    virtual void insertItem(const QString &text);
    virtual void setCurrentItem(int index);

    AtriumComboBox *createComboBox(QWidget *parent, const char *name);
    int count() const;
    void setDescription(const QString &text);
    void setBadgeText(const QString &text);
    void setBadge(const QString &text, const PaletteColor &colors);
    void setStretch(int stretch) { m_stretch = stretch; }
    void setMinimumWidth(int width) { m_minimumWidth = width; }
    int stretch() const { return m_stretch; }
    int minimumWidth() const { return m_minimumWidth; }
    // The combos in creation order, the master first.
    QList<AtriumComboBox *> comboBoxes() const;
    AtriumComboBox *master() const { return m_master.get(); }

public slots:
    void comboDestroyed();

signals:
    void activated(int index);

private:
    void makeMaster();

    // An entry turns null once its combo is destroyed, so code that walks the list has to check
    // each one.
    QList<QPointer<QObject>> m_combos;
    std::unique_ptr<AtriumComboBox> m_master;
    int m_stretch = 100;
    int m_minimumWidth = 220;
};
