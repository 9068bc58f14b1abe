/*
 * Stores pane sizes as comma-separated text in shell settings and reads them back. The constructor
 * chooses the mode: with ratios, the sizes are kept per perspective and other code must call save
 * and restore; without them, the splitter restores on being shown and saves in its destructor
 * under an empty perspective. The key is built from object names at the first lookup, so those
 * names must be set before then.
 */
#include "shell/AtriumSplitter.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/PropertyClass.h"
#include "shell/HUD.h"
#include "shell/ShellSettings.h"

#include <QDialog>
#include <QEvent>

#include <cmath>

AtriumSplitter::AtriumSplitter(Qt::Orientation orientation, QWidget *parent, const char *name)
    : QSplitter(orientation, parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setOpaqueResize(true);
    setChildrenCollapsible(false);
}

AtriumSplitter::AtriumSplitter(const QList<float> &ratios, Qt::Orientation orientation, QWidget *parent,
                               const char *name)
    : AtriumSplitter(orientation, parent, name)
{
    // Even an empty ratio list selects the per-perspective mode.
    m_ratios = ratios;
    m_perPerspective = true;
}

AtriumSplitter::AtriumSplitter(const QList<float> &ratios, QWidget *parent, const char *name)
    : AtriumSplitter(ratios, Qt::Horizontal, parent, name)
{
}

AtriumSplitter::~AtriumSplitter()
{
    // The panes are still alive at this point, since the base class deletes them later, so their
    // sizes can still be read.
    if (!m_perPerspective)
        saveSizes(QString());
}

QString AtriumSplitter::ownerName() const
{
    QWidget *owner = parentWidget();
    if (!owner)
        return QString();
    // The owner trails one step behind the walk, so when no dialog or HUD stops it, it ends on the
    // topmost widget.
    for (QWidget *widget = owner; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QDialog *>(widget) || dynamic_cast<HUD *>(widget))
            return widget->objectName();
        owner = widget;
    }
    return owner->objectName();
}

QString AtriumSplitter::settingsKey(const QString &perspective) const
{
    if (m_perPerspective)
        return QStringLiteral("Environment/%1/Splitters/%2/%3").arg(ownerName(), objectName(), perspective);
    return QStringLiteral("Environment/%1/Splitters/%2").arg(ownerName(), objectName());
}

PropertyValue *AtriumSplitter::sizesSetting(const QString &perspective)
{
    // A cached setting is reused even if the splitter is renamed or moved later. One that has been
    // destroyed reads as null and is looked up again.
    if (EnvironmentPropertyValue *cached = m_sizesSettings.value(perspective))
        return cached;
    EnvironmentPropertyValue *setting = shellSetting(std::make_unique<PropertyClass>(
        settingsKey(perspective), PropertyClass::String, QString(), QString(), QString(), QString(), QString(), 0));
    if (setting)
        m_sizesSettings.insert(perspective, setting);
    return setting;
}

void AtriumSplitter::saveSizes(const QString &perspective)
{
    PropertyValue *setting = sizesSetting(perspective);
    if (!setting)
        return;
    QStringList parts;
    // Panes of 200 and 600 pixels are stored as "200,600".
    for (int size : sizes())
        parts << QString::number(size);
    setting->setValue(parts.join(u','));
}

void AtriumSplitter::restoreSizes(const QString &perspective)
{
    const QList<int> list = restoredSizes(perspective);
    // With nothing to apply, the splitter keeps the sizes its own layout gave it.
    if (!list.isEmpty())
        setSizes(list);
}

QList<int> AtriumSplitter::restoredSizes(const QString &perspective)
{
    PropertyValue *setting = sizesSetting(perspective);
    const QString text = setting ? setting->getValue() : QString();
    QList<int> list;
    if (!text.isEmpty()) {
        for (const QString &part : text.split(u',', Qt::SkipEmptyParts))
            list << part.toInt();
        return list;
    }
    // With a width of 799 the extent is 800, so ratios of 0.25 and 0.75 give 200 and 600;
    // fractions are cut off.
    const int extent = orientation() == Qt::Vertical ? height() + 1 : width() + 1;
    for (float ratio : m_ratios)
        list << int(std::trunc(extent * double(ratio)));
    return list;
}

bool AtriumSplitter::event(QEvent *event)
{
    // Restoring waits until the show because setSizes reaches only panes that have already been
    // added.
    if (event->type() == QEvent::ShowToParent && !m_perPerspective)
        restoreSizes(QString());
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        bool anyVisible = false;
        // Tests isHidden because it reports a pane's own state, whereas isVisible also depends on
        // its ancestors.
        for (int i = 0; i < count(); ++i)
            if (!widget(i)->isHidden())
                anyVisible = true;
        // A splitter without panes stays. Once hidden, it fails the isVisible test above, so the
        // signal is not repeated.
        if (count() > 0 && !anyVisible) {
            emit allWidgetsHidden();
            hide();
        }
    }
    return QSplitter::event(event);
}
