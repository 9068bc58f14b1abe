#pragma once

#include <QString>

// Tells the editor and the text helpers which punctuation to use. One provider serves the
// whole program; languages refine it.
class PunctuationProvider
{
public:
    virtual ~PunctuationProvider();

    static PunctuationProvider &instance();

    bool isTypographic() const { return typographic; }
    void setTypographic(bool on) { typographic = on; }

    // U+2014 in typographic mode, else "--".
    QString dash() const;
    // The text between left and right single quotes: U+2018/U+2019 in typographic mode, else "'".
    QString quoted(const QString &text) const;

private:
    bool typographic = false;
};
