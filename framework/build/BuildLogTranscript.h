#pragma once

class QString;
class QWidget;

// The plain-text page of a build log. The shell supplies the IDE's text view through a
// factory; without one the log makes a plain read-only page of its own.
class BuildLogTranscript
{
public:
    virtual ~BuildLogTranscript() = default;

    virtual QWidget *widget() = 0;
    // Appends text as it comes; lines end in "\n".
    virtual void appendText(const QString &text) = 0;
    virtual void clearText() = 0;
    virtual QString text() const = 0;
};

using BuildLogTranscriptFactory = BuildLogTranscript *(*)(QWidget *parent);
