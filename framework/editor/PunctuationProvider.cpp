/*
 * Builds dashes and quoted names from one mode flag that is read on every call, so a mode switch
 * affects only strings made afterwards.
 */
#include "editor/PunctuationProvider.h"

PunctuationProvider::~PunctuationProvider() = default;

PunctuationProvider &PunctuationProvider::instance()
{
    static PunctuationProvider provider;
    return provider;
}

QString PunctuationProvider::dash() const
{
    return typographic ? QString(QChar(0x2014)) : QStringLiteral("--");
}

QString PunctuationProvider::quoted(const QString &text) const
{
    if (typographic)
        return QChar(0x2018) + text + QChar(0x2019);
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}
