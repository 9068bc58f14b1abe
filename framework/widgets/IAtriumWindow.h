#pragma once

#include <QObject>
#include <QString>

class QWidget;

// What the widgets need of the main window, which lives above them: the main window implements
// this and registers itself; widgets ask through atriumWindow(), null while there is none.
class IAtriumWindow
{
public:
    virtual ~IAtriumWindow();

    virtual QWidget *widget() = 0;
    virtual bool usesBigPixmaps() const = 0;
    virtual void externalBrowserShowURL(const QString &url) = 0;
    virtual QString buildConfiguration() const = 0;
    virtual void setBuildConfiguration(const QString &name) = 0;
    virtual void closeActiveMenu() = 0;
    virtual void focusWindow(QWidget *window) = 0;
    virtual void updateGUI(QWidget *window) = 0;
    virtual QString currentPerspective() const = 0;
};

IAtriumWindow *atriumWindow();
void setAtriumWindow(IAtriumWindow *window);

// The main window's notifications that widgets follow; the main window emits them.
class AtriumWindowSignals : public QObject
{
    Q_OBJECT

public:
    static AtriumWindowSignals *instance();

signals:
    void pixmapSizeChanged(bool big);
};
