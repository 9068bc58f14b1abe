#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSplitter>

class EnvironmentPropertyValue;
class PropertyValue;

// The splitter of the docking shell. It keeps its pane sizes in a setting named after its
// owner (the nearest dialog or HUD above it, else its top-level window) and itself: either one
// set per perspective, saved and restored by the main window's perspective switch, or one set
// restored when first shown and saved when destroyed. It hides itself, and says so, when all
// of its panes are hidden.
class AtriumSplitter : public QSplitter
{
    Q_OBJECT

public:
    AtriumSplitter(Qt::Orientation orientation, QWidget *parent = nullptr, const char *name = nullptr);
    AtriumSplitter(const QList<float> &ratios, Qt::Orientation orientation, QWidget *parent = nullptr,
                   const char *name = nullptr);
    AtriumSplitter(const QList<float> &ratios, QWidget *parent = nullptr, const char *name = nullptr);
    ~AtriumSplitter() override;

    bool isPerPerspective() const { return m_perPerspective; }
    QList<float> defaultRatios() const { return m_ratios; }
    // The setting of the perspective (ignored by a splitter that is not per perspective).
    PropertyValue *sizesSetting(const QString &perspective);
    QString settingsKey(const QString &perspective) const;
    void saveSizes(const QString &perspective);
    void restoreSizes(const QString &perspective);
    // The sizes that restoring applies: the saved ones, else the default ratios of the
    // current extent; empty when there are neither.
    QList<int> restoredSizes(const QString &perspective);

signals:
    void allWidgetsHidden();

protected:
    bool event(QEvent *event) override;

private:
    QString ownerName() const;

    // Guarded: the settings registry may go before the splitter.
    QMap<QString, QPointer<EnvironmentPropertyValue>> m_sizesSettings;
    QList<float> m_ratios;
    bool m_perPerspective = false;
};
