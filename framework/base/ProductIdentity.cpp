#include "base/ProductIdentity.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The null entry ends the loop in printBannerTo, so new lines go before it.
const char *const kCopyrightTexts[] = {
    "2019 Velkor Ltd.",
    nullptr,
};

const char kSupportForumUrl[] = "https://forum.velkor.com/";
const char kPackagesRedirectUrl[] = "https://www.ostrandassociates.com/redirect.php?packages";
const char kProductHomeUrl[] = "https://www.velkor.com/ambrel/";

// The texts made on first use live in fixed buffers and are built only while still empty.
constexpr std::size_t kBufferSize = 1024;

// Static storage starts zeroed, so a zero first byte means the text has not been built yet.
char versionStringBuffer[kBufferSize];
char releaseStringBuffer[kBufferSize];
char versionWithRevisionBuffer[kBufferSize];

// A separate copy of the text productFullName returns; a rename has to change both.
char titleBuffer[] = "Velkor Ambrel for RISC-V";

// A plain drawn emblem, so the product carries no image it did not make itself.
void drawEmblem(QPainter &painter, const QRectF &box)
{
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0.0, QColor(0x1f, 0x4e, 0x8c));
    gradient.setColorAt(1.0, QColor(0x2f, 0x9e, 0xb8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(box);
    const QPointF c = box.center();
    // All offsets derive from the width, so the box is expected to be square, as both callers pass
    // it. For the splash box (30, 40, 120, 120) the centre is (90, 100) and r is 40: the arms
    // start at (50, 73.3) and (130, 73.3), the tip is at (90, 140) and the notch between the arms
    // at (90, 93.3).
    const qreal r = box.width() / 3.0;
    QPolygonF chevron;
    chevron << QPointF(c.x() - r, c.y() - r / 1.5) << QPointF(c.x(), c.y() + r)
            << QPointF(c.x() + r, c.y() - r / 1.5) << QPointF(c.x(), c.y() - r / 6.0);
    painter.setBrush(QColor(0xf4, 0xf6, 0xf8));
    painter.drawPolygon(chevron);
}

QByteArray makeVendorLogo()
{
    QImage image(96, 96, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without the fill the area around the ellipse would be
    // garbage.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter, so that painting is finished before the image is
        // encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Leaves a margin of 4 pixels on each side: 4 + 88 + 4 = 96.
        drawEmblem(painter, QRectF(4, 4, 88, 88));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void printBannerTo(FILE *stream, const char *programName)
{
    // A null program name is printed as an empty text, since passing null to %s is undefined.
    std::fprintf(stream, "%s %s - Release %s\n", productName(), programName ? programName : "",
                 productReleaseString());
    for (const char *const *line = copyrightTexts(); *line; ++line)
        std::fprintf(stream, "Copyright (c) %s\n", *line);
    std::fflush(stream);
}

} // namespace

const char *productBuildNumber() { return "2019090301"; }
const char *productBuildDate() { return "2019-09-03"; }
const char *productBuildRevision() { return "39946"; }
// Written out separately from the major number, prefix and minor text below; a version change has
// to keep all four in step.
const char *productVersion() { return "4.22"; }
int productMajorVersion() { return 4; }
const char *productMajorVersionPrefix() { return "4."; }
const char *productMinorVersionText() { return "22"; }

const char *productVersionString()
{
    if (!versionStringBuffer[0])
        std::snprintf(versionStringBuffer, kBufferSize, "%s%s", productMajorVersionPrefix(),
                      productMinorVersionText());
    return versionStringBuffer;
}

const char *productReleaseString()
{
    if (!releaseStringBuffer[0])
        std::snprintf(releaseStringBuffer, kBufferSize, "%s", productVersionString());
    return releaseStringBuffer;
}

const char *productVersionWithRevision()
{
    if (versionWithRevisionBuffer[0])
        return versionWithRevisionBuffer;
    // Odd minor versions are development builds and carry the revision.
    unsigned minor = 0;
    // At most two digits are read. "22" gives 22, which is even, so the result is "4.22"; "23"
    // would give "4.23-39946". A minor text that does not start with a number also gets the plain
    // form.
    const bool parsed = std::sscanf(productMinorVersionText(), "%2u", &minor) == 1;
    if (parsed && minor % 2 == 1)
        std::snprintf(versionWithRevisionBuffer, kBufferSize, "%s%s-%s", productMajorVersionPrefix(),
                      productMinorVersionText(), productBuildRevision());
    else
        std::snprintf(versionWithRevisionBuffer, kBufferSize, "%s%s", productMajorVersionPrefix(),
                      productMinorVersionText());
    return versionWithRevisionBuffer;
}

const char *toolchainName() { return "zezar-sifive-freedom-tools-v2019.02.0"; }
const char *toolchainVersion() { return "7.0.1"; }

const char *productName() { return "Velkor Ambrel"; }
const char *productFullName() { return "Velkor Ambrel for RISC-V"; }
const char *applicationDisplayName() { return productFullName(); }
const char *productTitle() { return titleBuffer; }
const char *companyName() { return "Velkor"; }
const char *const *copyrightTexts() { return kCopyrightTexts; }

QImage splashImage()
{
    // The lambda runs once, on the first call; later calls return QImage copies that share the
    // same pixels until one is modified.
    static const QImage image = [] {
        QImage picture(480, 300, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 300);
        sky.setColorAt(0.0, QColor(0x0e, 0x22, 0x3d));
        sky.setColorAt(1.0, QColor(0x1b, 0x3f, 0x66));
        // Covers the whole picture, so the uninitialised pixels need no separate fill.
        painter.fillRect(picture.rect(), sky);
        drawEmblem(painter, QRectF(30, 40, 120, 120));
        // The painter would otherwise still be active on the picture while the return value is
        // formed, because locals are destroyed only afterwards.
        painter.end();
        return picture;
    }();
    return image;
}

const char *productArchitecture() { return "ZEZAR"; }
int productTargetNumber() { return 20; }
const char *productVersionsAttribute() { return "amb_versions"; }
bool requirePackageVersions() { return true; }

bool cppSupported() { return true; }
const char *extraAssemblerSuffixes() { return nullptr; }
int defaultTabWidth() { return 8; }
// A printf format for an unsigned int: at least eight lowercase hex digits, zero-padded, so 0x1f
// becomes "0000001f".
const char *addressFormat() { return "%08x"; }
const char *defaultCodeSectionName() { return ".text"; }
const char *defaultConstSectionName() { return ".rodata"; }
const char *defaultDataSectionName() { return ".data"; }
const char *defaultBssSectionName() { return ".bss"; }
const char *defaultVectorsSectionName() { return ".vectors"; }
const char *defaultIsrSectionName() { return ".text"; }

const unsigned char *defaultVendorLogo(int *size)
{
    // Static, so the returned pointer stays valid after the call; a local array would free its
    // bytes on return.
    static const QByteArray png = makeVendorLogo();
    if (size)
        *size = int(png.size());
    return reinterpret_cast<const unsigned char *>(png.constData());
}

const char *companyWebSite() { return "https://www.velkor.com/"; }
const char *defaultPackageListUrl() { return "https://packages.velkor.com/zezar/packages"; }
const char *releaseListUrl() { return "https://packages.velkor.com/zezar/releases"; }

// Matching is exact and case-sensitive. Four topics share the forum address, "packages" has its
// own, and a null or unknown topic falls back to the product's home page, so the result is never
// null.
const char *productLinkUrl(const char *topic)
{
    if (topic) {
        for (const char *name : {"faq", "suggestion", "support", "questionnaire"})
            if (std::strcmp(topic, name) == 0)
                return kSupportForumUrl;
        if (std::strcmp(topic, "packages") == 0)
            return kPackagesRedirectUrl;
    }
    return kProductHomeUrl;
}

// Standard error keeps the banner out of output that is piped or redirected from standard output.
void printBanner(const char *programName) { printBannerTo(stderr, programName); }
void printBannerToStdout(const char *programName) { printBannerTo(stdout, programName); }
