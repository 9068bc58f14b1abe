/*
 * Finds the picture for a vendor name and lists the names of a product family. The lookup ignores
 * case by lowering the given name, then walks the vendor table to the first match. The row's index
 * drives the rest: it selects the colour and bars of a badge that is drawn on first use, encoded
 * as PNG and cached for the life of the program. Rows marked for the default logo bypass drawing
 * and cache.
 */
#include "base/VendorLogos.h"

#include "base/ProductIdentity.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <array>
#include <iterator>

namespace {

// The names must be in lower case, since they are compared with a lowered name. The second one is
// an alternative spelling or null.
struct VendorRow
{
    const char *names[2];
    bool prefix;
    // Rows without a picture of their own use the default vendor logo.
    bool defaultLogo;
};

// Searched in order; the first match decides.
const VendorRow kVendorRows[] = {
    {{"actel", "microsemi"}, false, false},
    {{"active-semi", nullptr}, false, false},
    {{"ambiq micro", nullptr}, false, false},
    {{"analog devices", nullptr}, false, false},
    {{"anglia", nullptr}, false, false},
    {{"atmel", nullptr}, false, false},
    {{"circuitco", nullptr}, false, false},
    {{"diolan", nullptr}, false, false},
    {{"elnico", nullptr}, false, false},
    {{"embedded artists", nullptr}, false, false},
    {{"embest", nullptr}, false, false},
    {{"energy micro", nullptr}, false, false},
    {{"freescale", nullptr}, false, false},
    {{"fujitsu", nullptr}, false, false},
    {{"generic", nullptr}, false, true},
    {{"gigadevice", nullptr}, false, false},
    {{"hitex", nullptr}, false, false},
    {{"holtek", nullptr}, false, false},
    {{"iar", nullptr}, false, false},
    {{"infineon", nullptr}, false, false},
    {{"keil", "arm"}, false, false},
    {{"luminary micro", nullptr}, false, false},
    {{"makingthings", nullptr}, false, false},
    {{"maxim", nullptr}, false, false},
    {{"mindmotion", nullptr}, false, false},
    {{"ngx", nullptr}, false, false},
    {{"nordic semiconductor", nullptr}, false, false},
    {{"nxp", nullptr}, false, false},
    {{"nuvoton", nullptr}, false, false},
    {{"oki", nullptr}, false, false},
    {{"olimex", nullptr}, false, false},
    {{"microchip", nullptr}, false, false},
    {{"revely microsystems", nullptr}, false, false},
    {{"raspberry pi foundation", nullptr}, false, false},
    {{"ostrand associates", nullptr}, true, false},
    {{"seeed studio", "seeedstudio"}, false, false},
    {{"velkor", nullptr}, true, false},
    {{"silicon labs", "silabs"}, false, false},
    {{"silergy", nullptr}, false, false},
    {{"spansion", nullptr}, false, false},
    {{"stmicroelectronics", "st"}, false, false},
    {{"texas instruments", "ti"}, false, false},
    {{"toshiba", nullptr}, false, false},
};

// Also the divisor for the badge hues, so adding a row shifts the colours of existing rows, and
// inserting one in the middle changes the bars of those after it.
constexpr int kRowCount = int(std::size(kVendorRows));

bool rowMatches(const VendorRow &row, const QString &name)
{
    for (const char *candidate : row.names) {
        if (!candidate)
            continue;
        const QLatin1String text(candidate);
        // Prefix rows accept whatever follows the name. The others need the whole text, which
        // keeps short aliases of two letters from matching longer names that begin with them.
        if (row.prefix ? name.startsWith(text) : name == text)
            return true;
    }
    return false;
}

// A plain badge of our own per vendor: a colour and a bar pattern that tell the rows apart.
QByteArray drawLogo(int row)
{
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that painting has ended before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Spreads the rows over the colour circle and stays below 360: with 43 rows, row 7 gets
        // 2520 / 43 = 58 and row 42 gets 351.
        const QColor colour = QColor::fromHsv(row * 360 / kRowCount, 160, 200);
        painter.setPen(QPen(colour.darker(150), 2));
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(2, 2, 60, 28), 6, 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 220));
        // One to five bars, so neighbouring rows differ here as well; row 7 has three. The fifth
        // bar ends at x = 51, inside the badge's right edge at 62.
        const int bars = row % 5 + 1;
        for (int i = 0; i < bars; ++i)
            painter.drawRect(QRectF(10 + i * 9, 9, 5, 14));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A filled entry is not changed again, which keeps the pointers handed out by vendorLogo valid.
// Filling takes no lock, so calls must not overlap between threads.
const QByteArray &logoData(int row)
{
    static std::array<QByteArray, kRowCount> logos;
    if (logos[row].isEmpty())
        logos[row] = drawLogo(row);
    return logos[row];
}

// Ordered by product code with code 8 left out, because that name comes from productName().
const char *const kOtherFamilyNames[] = {
    "Velkor Corvel for ARM",    "Velkor Corvel for AVR",     "Velkor Corvel for MSP430",
    "Velkor Corvel for MAXQ",   "Velkor Corvel for 8051",    "Velkor Corvel for PIC32",
    "Velkor Ambrel for ARM",    "Velkor Ambrel for Cortex-A", "Velkor Ambrel for MIPS",
    "Velkor Ambrel for Xtensa", "Velkor Ambrel for ARC",     "Velkor Ambrel for PowerPC",
    "Velkor Tessel for ARM",    "Velkor Tessel for RISC-V",  "Velkor Tessel for AVR",
    "Velkor Brisk for ARM",     "Velkor Brisk for RISC-V",   "Velkor Brisk for MSP430",
};

constexpr int kOwnProductCode = 8;
constexpr int kFamilySize = 19;
// Keeps table and family size in step: 18 names here plus the program's own make 19.
static_assert(std::size(kOtherFamilyNames) == kFamilySize - 1);

QString familyName(int code)
{
    if (code == kOwnProductCode)
        return QString::fromLatin1(productName());
    // Codes after the gap move down by one more: 7 reads index 6, 9 reads index 7 and 19 reads
    // index 17. The code is not checked here, so callers must pass 1 to 19.
    return QString::fromLatin1(kOtherFamilyNames[code < kOwnProductCode ? code - 1 : code - 2]);
}

} // namespace

const unsigned char *vendorLogo(const QString &vendor, int *length)
{
    const QString name = vendor.toLower();
    for (int row = 0; row < kRowCount; ++row) {
        if (!rowMatches(kVendorRows[row], name))
            continue;
        // The default logo's function receives the length pointer as it is, so it is the one to
        // fill it in.
        if (kVendorRows[row].defaultLogo)
            return defaultVendorLogo(length);
        const QByteArray &png = logoData(row);
        if (length)
            *length = int(png.size());
        return reinterpret_cast<const unsigned char *>(png.constData());
    }
    return nullptr;
}

QStringList familyProductNames(int code)
{
    QStringList names;
    if (code == 0) {
        // Starts at 1 because code 0 stands for the whole family and has no name of its own.
        for (int c = 1; c <= kFamilySize; ++c)
            names.append(familyName(c));
    } else if (code >= 1 && code <= kFamilySize) {
        names.append(familyName(code));
    }
    return names;
}
