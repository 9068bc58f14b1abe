/*
 * Builds the list of encoding names from one fixed table, putting the default entry in front and
 * cutting off the groups as the caller asks.
 */
#include "base/TextCodecList.h"

namespace {

// The order here is the order of the returned list, and the text before "~~" is what is left when
// groups are off.
const char *const kCodecs[] = {
    "UTF-8~~Common",         "ISO-8859-1~~ISO",       "ISO-8859-2~~ISO",       "ISO-8859-3~~ISO",
    "ISO-8859-4~~ISO",       "ISO-8859-5~~ISO",       "ISO-8859-6~~ISO",       "ISO-8859-7~~ISO",
    "ISO-8859-8~~ISO",       "ISO-8859-9~~ISO",       "ISO-8859-10~~ISO",      "ISO-8859-13~~ISO",
    "ISO-8859-14~~ISO",      "ISO-8859-15~~ISO",      "ISO-8859-16~~ISO",      "CP 850~~Code Pages",
    "CP 866~~Code Pages",    "CP 874~~Code Pages",    "CP 1250~~Code Pages",   "CP 1251~~Code Pages",
    "CP 1252~~Code Pages",   "CP 1253~~Code Pages",   "CP 1254~~Code Pages",   "CP 1255~~Code Pages",
    "CP 1256~~Code Pages",   "CP 1257~~Code Pages",   "CP 1258~~Code Pages",   "BIG-5~~Eastern",
    "BIG5-HKSCS~~Eastern",   "EUC-JP~~Eastern",       "EUC-KR~~Eastern",       "GB2312~~Eastern",
    "GBK~~Eastern",          "GB18030~~Eastern",      "ISO-2022-JP~~Eastern",  "Shift-JIS~~Eastern",
    "TSCII~~Eastern",        "KOI8-R~~Eastern",       "KOI8-U~~Eastern",       "TIS-620~~Eastern",
    "UTF-16~~Others",        "Apple Roman~~Others",   "HP-Roman8~~Others",
};

} // namespace

QStringList textCodecList(bool withDefault, bool withGroups)
{
    QStringList list;
    if (withDefault)
        list << QStringLiteral("Default~~Common");
    for (const char *entry : kCodecs)
        list << QString::fromLatin1(entry);
    // Section 0 to 0 is the text before the first "~~": "CP 850~~Code Pages" becomes "CP 850".
    // This runs last so that the default entry is cut too.
    if (!withGroups)
        for (QString &entry : list)
            entry = entry.section(QStringLiteral("~~"), 0, 0);
    return list;
}
