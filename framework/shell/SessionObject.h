#pragma once

class QDomDocument;
class QDomElement;
class QString;

// A window that keeps part of its state in session files.
class SessionObject
{
public:
    virtual ~SessionObject();

    // Forgets the session state; called before every load.
    virtual void reset();
    virtual void save(QDomDocument &document, QDomElement &element, const QString &sessionDirectory) = 0;
    // The element is null when the file holds none of the participant's name.
    virtual void load(QDomDocument &document, const QDomElement &element, const QString &sessionDirectory) = 0;
};
