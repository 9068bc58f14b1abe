#pragma once

#include <QDomDocument>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class MenuTitle;
class PropertyValue;
class QDomElement;
class QDomNode;
class QMenu;
class QSlider;
class QWidget;
class XmlPP;

// Builds menus, menu bars, tool bars, widget strips and ribbon panels from the user-interface
// definition (atrium.xml) and holds the message catalogue that the definition and the key scheme
// fill. One per process, reached through instance() once the start-up has set it.
class GUIBuilder : public QObject
{
    Q_OBJECT

public:
    struct Template {
        QString key;
        QString name;
        QString expansion;
    };

    // An empty builder; it installs the program's string provider, which reads this builder
    // while it is the published one.
    GUIBuilder();
    ~GUIBuilder() override;

    // The published builder, null before the start-up sets it.
    static GUIBuilder *instance();
    static void setInstance(GUIBuilder *builder);
    // The published builder's text, a null text without a builder or an entry.
    static QString text(const QString &key);

    // Loading the definition and the key scheme into the catalogue; false when a file cannot be
    // read or is not XML.
    bool loadMessageScheme(const QString &path);
    bool loadKeyScheme(const QString &path);
    bool loadDefinition(const QString &path, int flag = 1);
    bool loadKeyboardScheme(const QString &path, int flag = 1);
    // The start-up's key scheme: the user's file when it exists and reads, else the installed
    // one (a user file that does not read is reported as a warning and passed over). False when
    // the scheme that counts cannot be read.
    bool loadStartupKeyScheme(const QString &userFile, const QString &installedFile);

    QString lookupText(const QString &key) const;
    // Enters or replaces one text of the catalogue (the tool definitions add theirs).
    void setCatalogueText(const QString &key, const QString &text) { m_catalogue.insert(key, text); }
    const QMap<QString, QString> &catalogue() const { return m_catalogue; }
    // The definition document (the preprocessor's, shared).
    QDomDocument definition() const;

    bool buildWidget(QWidget *widget, const QString &name);
    bool populateFromDefinition(QWidget *widget, const QString &name);
    QDomElement findDefinition(const QDomNode &node, const QString &name) const;
    void iterateAndPopulate(QWidget *target, const QDomNode &firstNode);
    QStringList elementNames(const QString &tag) const;
    QStringList toolbarNames() const;

    // The name dictionary: program-wide, newest entry first, entries leave with their object.
    static void registerObject(QObject *object);
    static void registerObjectAs(QObject *object, const QString &key);
    static QObject *findObject(const QString &name);

    QString menuPath(QObject *object) const;

    // Property menus.
    void populatePropertyMenu(QWidget *target, PropertyValue *value, const QString &title);
    void addMenuTitle(QWidget *menu, const QString &text);
    void setSliderValue(QSlider *slider, int number);

    const QList<Template> &templates() const { return m_templates; }
    QString templateExpansion(int itemId) const { return m_templatesByItem.value(itemId); }

    // Menus and the file source-control menu made while building.
    QMenu *fileSourceControlMenu() const;

public slots:
    void booleanPropertyToggled(int id);
    void environmentSettingChanged(const QString &key);
    void menuDestroyed(QObject *menu);
    void sliderValueChanged(int number);
    void menuStatusText(int id);
    void templateSelected(int id);

private:
    void recordMenuBarParent(QObject *object, QWidget *target);
    void buildMenuElement(QWidget *target, const QDomElement &element);
    void buildDropdownElement(QWidget *target, const QDomElement &element);
    void buildItemElement(QWidget *target, const QDomElement &element);
    void buildTemplateElement(QWidget *target, const QDomElement &element);
    void buildOptionElement(QWidget *target, const QDomElement &element);
    void placeWidget(QWidget *target, QWidget *widget, const QDomElement &element);

    std::unique_ptr<XmlPP> m_preprocessor;
    QMap<QString, QString> m_catalogue;
    QMap<int, PropertyValue *> m_booleanItems;
    QMap<int, QPointer<QObject>> m_booleanMenus;
    QMap<QSlider *, PropertyValue *> m_sliderValues;
    QMap<QSlider *, QPointer<QObject>> m_sliderTitles;
    QMap<int, QString> m_templatesByItem;
    QList<Template> m_templates;
    QMap<QObject *, QPointer<QObject>> m_menuBarParents;
    bool m_buildingMenuBar = false;
    QPointer<QObject> m_fileVcsMenu;
};

// Enters a widget into the name dictionary under the name as given.
void registerNamedWidget(QWidget *widget, const QString &name);
// The user's own key scheme: the user data directory followed by "/keyboard.xml".
QString userKeyboardFile();
// The text without leading and trailing blanks and line feeds; tabs and carriage returns stay.
QString trimSpacesAndNewlines(const QString &text);
