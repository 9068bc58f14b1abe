/*
 * Carries the state of one editor as plain values behind Qt properties. Each property pairs a
 * getter and a setter over one member, so code that goes through the meta-object system can read
 * or fill a record by property name. The setters store what they are given, without a range check
 * or a change signal.
 */
#pragma once

#include <QObject>
#include <QString>

// The record of one open editor in a session file; its stored Qt properties are exactly the
// attributes of its element.
class SessionOpenFile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int x READ x WRITE setX)
    Q_PROPERTY(int y READ y WRITE setY)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int selected READ selected WRITE setSelected)
    Q_PROPERTY(QString path READ path WRITE setPath)
    Q_PROPERTY(QString codecName READ codecName WRITE setCodecName)
    Q_PROPERTY(QString windowGroup READ windowGroup WRITE setWindowGroup)
    Q_PROPERTY(int useBinaryEdit READ useBinaryEdit WRITE setUseBinaryEdit)
    Q_PROPERTY(int useTextEdit READ useTextEdit WRITE setUseTextEdit)

public:
    // A new record holds zeros and empty texts except for the codec; a property that is not set
    // afterwards keeps that default.
    SessionOpenFile() = default;

    int x() const { return m_x; }
    void setX(int x) { m_x = x; }
    int y() const { return m_y; }
    void setY(int y) { m_y = y; }
    int top() const { return m_top; }
    void setTop(int top) { m_top = top; }
    int left() const { return m_left; }
    void setLeft(int left) { m_left = left; }
    int selected() const { return m_selected; }
    void setSelected(int selected) { m_selected = selected; }
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    QString codecName() const { return m_codecName; }
    void setCodecName(const QString &name) { m_codecName = name; }
    QString windowGroup() const { return m_windowGroup; }
    void setWindowGroup(const QString &name) { m_windowGroup = name; }
    // An int property, so its text form is a number such as 0 or 1, where a bool would give
    // "false" or "true".
    int useBinaryEdit() const { return m_useBinaryEdit; }
    void setUseBinaryEdit(int use) { m_useBinaryEdit = use; }
    int useTextEdit() const { return m_useTextEdit; }
    void setUseTextEdit(int use) { m_useTextEdit = use; }

private:
    int m_x = 0;
    int m_y = 0;
    int m_top = 0;
    int m_left = 0;
    int m_selected = 0;
    QString m_path;
    // The one text that does not start empty: a record whose codec is never set names Latin1.
    QString m_codecName = QStringLiteral("Latin1");
    QString m_windowGroup;
    int m_useBinaryEdit = 0;
    int m_useTextEdit = 0;
};

// The document type of session files.
QString sessionDocumentType();
