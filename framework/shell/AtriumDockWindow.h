#pragma once

#include <QPointer>
#include <QWidget>

class AtriumAction;
class EnvironmentPropertyValue;
class QBoxLayout;
class WidgetStrip;

// The base of every tool window: a caption that becomes the window title, a vertical layout
// for the contents, a toolbar strip made on first use whose visibility is a per-window user
// setting, and the commands Focus, Show, Hide and Toggle named after the window. A dock
// window is a page of a window group; each subclass says, per perspective, which group holds
// it and whether it is shown there.
class AtriumDockWindow : public QWidget
{
    Q_OBJECT

public:
    AtriumDockWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                     const char *objectName, Qt::WindowFlags flags = {});
    AtriumDockWindow(const QString &caption, const QPixmap &pixmap, const QString &name, QWidget *parent,
                     const char *objectName, Qt::WindowFlags flags = {});
    ~AtriumDockWindow() override;

    // The group that holds the window in the perspective by default: "*" marks a tab that is
    // not raised, "^" a raised one, no marker a hidden window.
    virtual QString defaultDockSite(const QString &perspective) const = 0;
    QString defaultDockSiteName(const QString &perspective) const;
    int defaultDockState(const QString &perspective) const;
    static QString dockSiteName(const QString &site);
    static int dockSiteState(const QString &site);

    QString name() const { return m_name; }
    QBoxLayout *boxLayout() const { return m_layout; }
    WidgetStrip *toolbar();
    bool hasToolbar() const { return m_toolbar != nullptr; }
    EnvironmentPropertyValue *toolbarSetting() const;
    AtriumAction *showAction() const { return m_show; }
    AtriumAction *hideAction() const { return m_hide; }
    AtriumAction *focusAction() const { return m_focus; }
    AtriumAction *toggleAction() const { return m_toggle; }
    // Hides or shows the window and sets the Toggle command to match, without its signals.
    void hideQuietly();
    void showQuietly();

public slots:
    void showToolbar();
    void hideToolbar();
    void settingChanged(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void construct(const QString &caption, const QIcon &icon);

    QString m_name;
    QBoxLayout *m_layout = nullptr;
    WidgetStrip *m_toolbar = nullptr;
    QPointer<EnvironmentPropertyValue> m_toolbarSetting;
    AtriumAction *m_show = nullptr;
    AtriumAction *m_hide = nullptr;
    AtriumAction *m_focus = nullptr;
    AtriumAction *m_toggle = nullptr;
};

// The icon of a command or window made from a pixmap: a 16 by 16 pixmap also gets a 22 by 22
// variant (drawn at 4,4 on a transparent canvas) and a copy scaled to 32 by 32.
QIcon dockWindowIcon(const QPixmap &pixmap);
