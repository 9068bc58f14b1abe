// Environment settings shown directly in popup menus.
#include "shell/GUIBuilder.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "shell/AtriumWindow.h"
#include "shell/CodeTemplateTarget.h"
#include "widgets/AtriumSlider.h"
#include "widgets/MenuTitle.h"
#include "widgets/qt3/Q3PopupMenu.h"
#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QActionGroup>
#include <QSlider>
#include <QToolButton>

int guiBuilderItemId();

namespace {

// Adding an action to a widget does not transfer ownership, so an action still without a parent is
// given the menu, which then deletes it.
void addWidgetItem(QWidget *menu, QWidget *widget)
{
    auto *action = new QTx::SingleWidgetAction(widget);
    if (!action->parent())
        action->setParent(menu);
    menu->addAction(action);
}

} // namespace

// Adds nothing for an empty text or a target that is not a Q3PopupMenu, so callers need not check
// either.
void GUIBuilder::addMenuTitle(QWidget *menu, const QString &text)
{
    if (text.isEmpty() || !qobject_cast<Q3PopupMenu *>(menu))
        return;
    auto *title = new MenuTitle(text, menu);
    title->setBackgroundRole(QPalette::Base);
    addWidgetItem(menu, title);
}

// Picks the presentation by property type: an untitled boolean becomes one checkable item, an
// enumeration or titled boolean lists the actions of its group, and an integer range becomes a
// slider. The first and last need a Q3PopupMenu; other types add nothing. The maps filled here
// lead the later handlers back to the property.
void GUIBuilder::populatePropertyMenu(QWidget *target, PropertyValue *value, const QString &title)
{
    if (!value || !value->propertyClass())
        return;
    PropertyClass *propertyClass = value->propertyClass();
    const int type = propertyClass->type();
    auto *popup = qobject_cast<Q3PopupMenu *>(target);

    // Has to precede the group branch, which accepts booleans too.
    if (type == PropertyClass::Boolean && title.isEmpty()) {
        if (!popup)
            return;
        const int id = popup->insertItem(propertyClass->title(), guiBuilderItemId());
        m_booleanItems.insert(id, value);
        m_booleanMenus.insert(id, QPointer<QObject>(popup));
        // Several booleans can share a popup; the unique connection keeps menuDestroyed() from
        // running once for each.
        connect(popup, &QObject::destroyed, this, &GUIBuilder::menuDestroyed, Qt::UniqueConnection);
        QAction *item = popup->findActionForId(id);
        item->setCheckable(true);
        item->setChecked(value->boolValue());
        connect(item, &QAction::triggered, this, [this, id] { booleanPropertyToggled(id); });
        connect(item, &QAction::hovered, this, [this, id] { menuStatusText(id); });
        return;
    }
    if (type == PropertyClass::Enumeration || type == PropertyClass::Boolean) {
        QActionGroup *group = value->actionGroup();
        if (!group)
            return;
        if (!title.isEmpty())
            addMenuTitle(target, title);
        target->addActions(group->actions());
        return;
    }
    if (type == PropertyClass::IntegerRange && popup) {
        MenuTitle *titleRow = nullptr;
        if (!title.isEmpty()) {
            titleRow = new MenuTitle(title, popup);
            titleRow->setBackgroundRole(QPalette::Base);
            addWidgetItem(popup, titleRow);
        }
        auto *strip = new AtriumSlider(popup);
        strip->setMargin(2);
        QSlider *slider = strip->slider();
        slider->setMinimumSize(100, 20);
        slider->setOrientation(Qt::Horizontal);
        // The range is set before the value because QSlider clamps to its current range: against
        // the default maximum of 99, a stored 150 would become 99. The value is set before
        // valueChanged is connected, so building the menu does not write the property.
        slider->setRange(propertyClass->minimum(), propertyClass->maximum());
        slider->setPageStep(5);
        slider->setValue(value->intValue());
        strip->increaseButton()->setToolTip(QStringLiteral("More threads (better performance)"));
        strip->decreaseButton()->setToolTip(QStringLiteral("Fewer threads (better response)"));
        connect(slider, &QSlider::valueChanged, this, &GUIBuilder::sliderValueChanged);
        addWidgetItem(popup, strip);
        m_sliderValues.insert(slider, value);
        if (titleRow)
            m_sliderTitles.insert(slider, titleRow);
        // A rebuilt context menu destroys its slider; its entries go with it.
        connect(slider, &QObject::destroyed, this, [this, slider] {
            m_sliderValues.remove(slider);
            m_sliderTitles.remove(slider);
        });
    }
}

// Inverts the stored value without consulting the item's check mark: a property holding true
// becomes false whatever the menu showed.
void GUIBuilder::booleanPropertyToggled(int id)
{
    if (PropertyValue *value = m_booleanItems.value(id))
        value->setValue(!value->boolValue());
}

void GUIBuilder::menuStatusText(int id)
{
    PropertyValue *value = m_booleanItems.value(id);
    if (!value || !value->propertyClass())
        return;
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        window->showStatusMessage(value->propertyClass()->description());
}

// QPointers to an object already read null when its destroyed signal is emitted, so the isNull()
// test finds the entries. environmentSettingChanged() passes over ids without a menu.
void GUIBuilder::menuDestroyed(QObject *menu)
{
    for (auto it = m_booleanMenus.begin(); it != m_booleanMenus.end(); ++it)
        if (it.value().data() == menu || it.value().isNull())
            it.value() = nullptr;
}

// Booleans are matched by property name; the sliders are all reread from their properties whatever
// the key.
void GUIBuilder::environmentSettingChanged(const QString &key)
{
    for (auto it = m_booleanItems.constBegin(); it != m_booleanItems.constEnd(); ++it) {
        PropertyValue *value = it.value();
        if (!value->propertyClass() || value->propertyClass()->name() != key)
            continue;
        auto *menu = qobject_cast<Q3PopupMenu *>(m_booleanMenus.value(it.key()).data());
        if (!menu)
            continue;
        if (QAction *item = menu->findActionForId(it.key())) {
            item->setCheckable(true);
            item->setChecked(value->boolValue());
        }
    }
    const QList<QSlider *> sliders = m_sliderValues.keys();
    for (QSlider *slider : sliders)
        setSliderValue(slider, m_sliderValues.value(slider)->intValue());
}

// Depends on sender(), so it has to run as a slot of the slider's signal.
void GUIBuilder::sliderValueChanged(int number)
{
    if (auto *slider = qobject_cast<QSlider *>(sender()))
        setSliderValue(slider, number);
}

void GUIBuilder::setSliderValue(QSlider *slider, int number)
{
    PropertyValue *value = m_sliderValues.value(slider);
    if (!value)
        return;
    {
        // Without the blocker, setValue() would emit valueChanged and re-enter this method through
        // sliderValueChanged() before the property is written.
        const QSignalBlocker blocker(slider);
        slider->setValue(number);
    }
    value->setValue(number);
    if (auto *title = qobject_cast<MenuTitle *>(m_sliderTitles.value(slider).data()))
        title->setBadgeText(QString::number(number));
}

// Does nothing without a main window or an active target. An id missing from the map passes on a
// default-constructed value.
void GUIBuilder::templateSelected(int id)
{
    AtriumWindow *window = AtriumWindow::mainWindow();
    CodeTemplateTarget *editor = window ? window->activeTemplateTarget() : nullptr;
    if (!editor)
        return;
    editor->insertTemplate(m_templatesByItem.value(id));
}
