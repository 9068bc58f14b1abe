#pragma once

class QString;

// Anything that shows appended text, such as a text view.
class TextSink
{
public:
    virtual ~TextSink() = default;

    virtual void appendText(const QString &text) = 0;
};
