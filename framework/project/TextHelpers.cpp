/*
 * Stateless text conversions for hexadecimal values, byte strings, backup names and numbered
 * names.
 */
#include "project/TextHelpers.h"

QString hexTextForRange(uint64_t value, uint64_t maximum)
{
    // Each shift drops the digits counted so far: a maximum of 0xFF gives 2 digits, so 10 becomes
    // 0x0a.
    int digits = 1;
    while (digits < 8 && (maximum >> (4 * digits)) != 0)
        ++digits;
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

std::string toStdString(const QString &text)
{
    if (text.isEmpty())
        return std::string();
    return text.toLatin1().toStdString();
}

QString backupFileName(const QString &path, int number)
{
    if (number == 1)
        return path + QStringLiteral(".bak");
    return path + QStringLiteral(".bak.") + QString::number(number);
}

QString stripTrailingDigits(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) >= u'0' && text.at(end - 1) <= u'9')
        --end;
    return text.left(end);
}
