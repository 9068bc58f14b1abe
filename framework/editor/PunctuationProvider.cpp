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
