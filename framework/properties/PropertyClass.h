#pragma once

#include <QString>
#include <QStringList>

class QColor;
class XMLElement;

// The description of one named, typed property: the texts shown for it, its default value text,
// its type code, allowed values, limits, display order and flags. Values point to their class
// and fall back to its default; lists and editors take everything else from it.
class PropertyClass
{
public:
    // Codes 16 and above are made only in code; XML knows the names up to JavaScript.
    enum Type {
        Boolean = 0,
        Integer = 1,
        IntegerHex = 2,
        IntegerRange = 3,
        String = 4,
        FileName = 5,
        ProjFileName = 6,
        StringList = 7,
        DirPath = 8,
        DirPathList = 9,
        Enumeration = 10,
        Color = 11,
        Font = 12,
        FixedPitchFont = 13,
        Custom = 14,
        JavaScript = 15,
        CommandLine = 16,
        SerialPort = 17,
        FileLocation = 18,
    };

    // A Boolean class given a null default gets "No"; an empty, non-null default stays empty.
    PropertyClass(const QString &name, int type, const QString &page, const QString &group,
                  const QString &title, const QString &description, const QString &defaultValue,
                  int order);
    PropertyClass(const QString &name, int type, qint32 minimum, qint32 maximum, const QString &page,
                  const QString &group, const QString &title, const QString &description,
                  qint32 defaultValue, int order);
    PropertyClass(const QString &name, int type, const QStringList &enumerates, const QString &page,
                  const QString &group, const QString &title, const QString &description,
                  const QString &defaultValue, int order);
    PropertyClass(const QString &name, const QString &page, const QString &group,
                  const QString &title, const QString &description, bool defaultValue, int order);
    // Texts come from the installed text provider, keyed by the name and a suffix.
    PropertyClass(const QString &name, int type, qint32 minimum, qint32 maximum, int order);
    PropertyClass(const QString &name, int type, int order);
    // Reads the attributes of a property-class element; the element is not kept.
    explicit PropertyClass(const XMLElement &element);

    PropertyClass(const PropertyClass &) = delete;
    PropertyClass &operator=(const PropertyClass &) = delete;
    virtual ~PropertyClass();

    virtual QString description() const;
    // A Boolean class without its own list answers "No", "Yes".
    virtual QStringList enumerates() const;

    const QString &name() const { return m_name; }
    const QString &group() const { return m_group; }
    const QString &title() const { return m_title; }
    const QString &suffix() const { return m_suffix; }
    const QString &defaultValue() const { return m_defaultValue; }
    const QString &specialValueText() const { return m_specialValueText; }
    const QString &page() const { return m_page; }
    bool isReadOnly() const { return m_readOnly; }
    bool isPerConfiguration() const { return m_perConfiguration; }
    int type() const { return m_type; }
    const QStringList &families() const { return m_families; }
    bool isEnumerationEditable() const { return m_enumerationEditable; }
    qint32 minimum() const { return m_minimum; }
    qint32 maximum() const { return m_maximum; }
    qint32 order() const { return m_order; }

    void setName(const QString &name);
    void setDescription(const QString &description);
    void setSuffix(const QString &suffix);
    void setDefaultValue(const QString &defaultValue);
    void setSpecialValueText(const QString &text);
    void setReadOnly(bool readOnly);
    void setPerConfiguration(bool perConfiguration);
    void setEnumerationEditable(bool editable);
    // Items of the form value~~family set the families too, when the first item has that form.
    void setEnumerates(const QStringList &list);
    void setGroup(const QString &group);
    void setPage(const QString &page);

    // Lower-case title, description and stored allowed values, for list filters.
    QString searchText() const;

    // "0x" and lower-case hexadecimal digits, as many as the maximum needs.
    static QString hexText(quint32 number, qint32 maximum);
    // The code of a type name the XML readers use ("Boolean" to "JavaScript"); -1 for any other.
    static int typeFromName(const QString &name);

private:
    PropertyClass(const QString &name, int type);
    void normalise();
    void readCatalogue(bool withLimits);

    QString m_name;
    QString m_group;
    QString m_title;
    QString m_description;
    QString m_suffix;
    QString m_defaultValue;
    QString m_specialValueText;
    QString m_page;
    bool m_readOnly = false;
    bool m_perConfiguration = true;
    int m_type = Boolean;
    QStringList m_enumerates;
    QStringList m_families;
    bool m_enumerationEditable = false;
    qint32 m_minimum = 0;
    qint32 m_maximum = 0;
    qint32 m_order = 0;
};

// The list text form: items joined with ";", each ";" and "\" inside an item preceded by "\".
QString joinSemicolonList(const QStringList &list);
QString escapeSemicolonListItem(const QString &item);

// "Automatic" stands for no colour (an invalid one); anything else is a colour name.
QColor colorFromText(const QString &text);
QString colorName(const QColor &color);
