#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

// A kind of new file that the new-file dialogs offer: texts and icon fixed at construction.
class NewFileTemplate : public QObject
{
    Q_OBJECT

public:
    NewFileTemplate(const QString &name, const QString &title, const QString &description,
                    const QString &extension, const QPixmap &icon, QObject *parent = nullptr);
    ~NewFileTemplate() override;

    virtual QString name() const { return m_name; }
    virtual QString title() const { return m_title; }
    virtual QString description() const { return m_description; }
    virtual QString extension() const { return m_extension; }
    virtual QPixmap icon() const { return m_icon; }

private:
    const QString m_name;
    const QString m_title;
    const QString m_description;
    const QString m_extension;
    const QPixmap m_icon;
};
