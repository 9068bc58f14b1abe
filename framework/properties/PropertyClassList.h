#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class Path;
class PropertyClass;
class QDomElement;
class XMLElement;

// The program's property classes, together with the two program-wide macro tables: the system
// macros (facts about the host, the product and its folders) and the global macros that the
// program, packages and scripts set while running. Each program that needs it makes exactly one
// and publishes it with setGlobal.
class PropertyClassList
{
public:
    PropertyClassList();
    ~PropertyClassList();

    PropertyClassList(const PropertyClassList &) = delete;
    PropertyClassList &operator=(const PropertyClassList &) = delete;

    // The program-wide list, or null before the program made one.
    static PropertyClassList *global();
    static void setGlobal(PropertyClassList *list);

    // The classes, in the order they were added; the list owns them.
    const QList<PropertyClass *> &classes() const { return m_classes; }
    int count() const { return m_classes.size(); }
    PropertyClass *at(int index) const { return m_classes.at(index); }
    void append(std::unique_ptr<PropertyClass> propertyClass);

    // A null text when the name is not a system macro.
    QString systemMacro(const QString &name) const;
    // The global value when there is one, otherwise the system value.
    QString globalMacro(const QString &name) const;
    // A non-empty description also lists the macro as a class.
    void defineSystemMacro(const QString &name, const QString &value, const QString &description);
    void defineSystemMacroPath(const QString &name, const Path &path, const QString &description);
    // An empty value removes the name.
    void setGlobalMacro(const QString &name, const QString &value);

    // A copy: macros defined later do not reach a map already handed out.
    QMap<QString, QString> systemMacros() const { return m_systemMacros; }
    const QMap<QString, QString> &globalMacros() const { return m_globalMacros; }
    char leadCharacter() const { return m_leadCharacter; }

    // Replaces each $(Name) and $(Name:default) of the text, looking in the table first, then in
    // the global macros when useGlobal is set, then in the system macros when useSystem is set.
    QString expandMacros(const QMap<QString, QString> &table, const QString &text, bool useGlobal,
                         bool useSystem) const;

    // The one-text forms, on the program-wide list: system macros only, and both tables.
    static QString expandMacros(const QString &text);
    static QString expandAllMacros(const QString &text);
    // The project model's form: both tables after the node's build macros; a text without a
    // lead character comes back untouched.
    static QString expandBuildMacros(const QMap<QString, QString> &buildMacros, const QString &text);

    // Every attribute of the element, expanded against the table only.
    static void expandMacros(QDomElement &element, const QMap<QString, QString> &table);
    // Only the attributes whose value holds the lead character are rewritten, and only when the
    // expansion changed them.
    static void expandMacros(XMLElement *element, const QMap<QString, QString> &table);

private:
    QList<PropertyClass *> m_classes;
    QMap<QString, QString> m_systemMacros;
    QMap<QString, QString> m_globalMacros;
    char m_leadCharacter = '$';
};

// Defines PackagesDir in the program-wide list from the configured folder text (expanded with
// the system macros) and makes sure its targets folder exists.
void definePackagesMacros(const QString &packagesDirectory);

// The definitions every preprocessed XML file starts with; built on first use.
const QMap<QString, QString> &preprocessorDefinitions();
