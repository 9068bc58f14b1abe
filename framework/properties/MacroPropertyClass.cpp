/*
 * Describes a macro as a string property whose class name and title are both the reference text,
 * $(Name) for the macro Name.
 */
#include "properties/MacroPropertyClass.h"

namespace {

QString macroReference(const QString &macroName)
{
    return QStringLiteral("$(") + macroName + QLatin1Char(')');
}

} // namespace

// The default is a null text and the order 0 for both kinds; the group depends on the system flag.
MacroPropertyClass::MacroPropertyClass(const QString &macroName, bool system,
                                       const QString &description)
    : PropertyClass(macroReference(macroName), String, QStringLiteral("Properties"),
                    system ? QStringLiteral("System Macro Values")
                           : QStringLiteral("(Build Macro Values)"),
                    macroReference(macroName), description, QString(), 0)
    , m_macroName(macroName)
{
}

MacroPropertyClass::~MacroPropertyClass() = default;
