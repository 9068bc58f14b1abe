#pragma once

#include <QHash>
#include <QString>

// The user-interface builder's text catalogue: captions and descriptions keyed by object name
// and suffix. The shell fills it from the user-interface definition; widgets only read it.
class GUIBuilder
{
public:
    // The program's builder, made on first use.
    static GUIBuilder *instance();

    void setText(const QString &key, const QString &text) { m_texts.insert(key, text); }
    void clearTexts() { m_texts.clear(); }
    // The text under the key, or a null text; never inserts.
    QString lookupText(const QString &key) const;

private:
    QHash<QString, QString> m_texts;
};

// The key of an object name's caption or description: the name up to its first ":" followed
// by the suffix.
QString objectTextKey(const QString &objectName, const QString &suffix);
// The description text of an object name, or a null text.
QString lookupDescription(const QString &objectName);
