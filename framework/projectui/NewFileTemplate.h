#pragma once

#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>

class ProjectElement;
class Q3ListViewItem;

// A kind of file the New File dialog offers: its texts and icon, and the making of the file.
class NewFileTemplate : public QObject
{
    Q_OBJECT

public:
    // A template whose category is the null string is not listed.
    NewFileTemplate(QObject *parent, const QString &category, const QString &name, const QString &description,
                    const QString &extension, const QPixmap &icon);
    ~NewFileTemplate() override;

    virtual QString category() const { return m_category; }
    virtual QString name() const { return m_name; }
    virtual QString description() const { return m_description; }
    // Without the dot.
    virtual QString extension() const { return m_extension; }
    virtual QPixmap icon() const { return m_icon; }
    // Makes the empty file, under the explorer row when one is given, and opens it; the new
    // file's element, none outside a project or when the row took no file.
    virtual ProjectElement *create(Q3ListViewItem *target, const QString &path,
                                   const QMap<QString, QString> &substitutions);

private:
    const QString m_category;
    const QString m_name;
    const QString m_description;
    const QString m_extension;
    const QPixmap m_icon;
};
