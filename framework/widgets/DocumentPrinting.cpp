/*
 * Turns stored print settings into page geometry and drives a page source through a print job.
 * printToPdf() sets up a PDF printer and calls printDocument(), which sizes the sheet, fills a
 * PrintLayout and takes the source through setUpPrinting(), beginPrinting(), a printPage() for
 * each page and endPrinting(). Margins stay out of the printer's own page layout and are carried
 * by the body rectangle instead.
 */
#include "widgets/DocumentPrinting.h"

#include "base/FileSystem.h"
#include "properties/PropertyValue.h"
#include "widgets/PrintPreview.h"
#include "widgets/SettingLookup.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace {

// Width, then height, in millimetres. The position is the stored page size index, so the order
// must not change.
const QSize kPageSizes[30] = {
    {210, 297},  {176, 250}, {215, 279},  {215, 355},  {190, 254}, {841, 1189}, {594, 841},  {420, 594},
    {297, 420},  {148, 210}, {105, 148},  {74, 105},   {52, 74},   {37, 52},    {1000, 1414}, {707, 1000},
    {31, 44},    {500, 707}, {353, 500},  {250, 353},  {125, 176}, {88, 125},   {62, 88},    {44, 62},
    {163, 229},  {105, 241}, {110, 220},  {210, 330},  {432, 279}, {279, 432},
};

int settingInt(const char *name, int fallback)
{
    const PropertyValue *value = environmentSetting(QString::fromLatin1(name));
    // A missing or empty setting falls back, while a stored 0 still counts as a value.
    return value && !value->value().isEmpty() ? value->intValue() : fallback;
}

} // namespace

QSize pageSizeMillimetres(int index)
{
    return index >= 0 && index < 30 ? kPageSizes[index] : QSize();
}

PrintSettings printSettingsFromEnvironment()
{
    PrintSettings settings;
    settings.pageSize = settingInt("Environment/Printing/Page Size", settings.pageSize);
    settings.orientation = settingInt("Environment/Printing/Orientation", settings.orientation);
    settings.leftMargin = settingInt("Environment/Printing/Left Margin", settings.leftMargin);
    settings.rightMargin = settingInt("Environment/Printing/Right Margin", settings.rightMargin);
    settings.topMargin = settingInt("Environment/Printing/Top Margin", settings.topMargin);
    settings.bottomMargin = settingInt("Environment/Printing/Bottom Margin", settings.bottomMargin);
    return settings;
}

void fillPrintLayout(PrintLayout &layout, const PrintSettings &settings, QPaintDevice *device)
{
    QSize page = pageSizeMillimetres(settings.pageSize);
    // A stored index outside the table prints on A4 rather than on nothing.
    if (page.isEmpty())
        page = kPageSizes[0];
    if (settings.orientation != 0)
        page.transpose();
    const int w = page.width(), h = page.height();
    const int l = settings.leftMargin, r = settings.rightMargin, t = settings.topMargin, b = settings.bottomMargin;
    layout.pageWidth = w;
    layout.pageHeight = h;
    layout.metrics = device;
    // QRect corners are inclusive, hence the -1. A4 with margins of 15 gives (15, 15) to (194,
    // 281), which is 180 by 267 mm.
    layout.bodyMm = QRect(QPoint(l, t), QPoint(l + w - l - r - 1, t + h - t - b - 1));
    const double dpiX = device ? device->logicalDpiX() : 96.0;
    const double dpiY = device ? device->logicalDpiY() : 96.0;
    // An inch is 25.4 mm. At 96 dpi a 15 mm margin is 56.69, cut to 56 pixels, and a 180 mm body
    // is 680 pixels wide.
    const int left = int(l * dpiX / 25.4);
    const int top = int(t * dpiY / 25.4);
    const int width = int((w - l - r) * dpiX / 25.4);
    const int height = int((h - t - b) * dpiY / 25.4);
    layout.bodyPixels = QRect(QPoint(left, top), QPoint(left + width - 1, top + height - 1));
}

bool printDocument(PrintInterface *source, QPrinter *printer, const PrintSettings &settings)
{
    if (!source || !printer)
        return false;
    QSize page = pageSizeMillimetres(settings.pageSize);
    if (page.isEmpty())
        page = kPageSizes[0];
    if (settings.orientation != 0)
        page.transpose();
    // The body rectangle carries the margins; the printer paints on the whole sheet.
    printer->setFullPage(true);
    // The size was already turned above, so the orientation stays Portrait; Landscape would turn
    // it again.
    printer->setPageLayout(QPageLayout(QPageSize(QSizeF(page), QPageSize::Millimeter), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    PrintLayout layout;
    layout.printer = source;
    layout.painter = &painter;
    fillPrintLayout(layout, settings, printer);
    // The source gets the finished layout before it is asked for its page count, which may depend
    // on it.
    source->setUpPrinting(layout);
    source->beginPrinting(layout);
    const int count = source->pageCount();
    bool ok = true;
    for (int index = 0; index < count && ok; ++index) {
        // The printer starts with a page open, so only the later pages ask for a new one.
        if (index > 0)
            ok = printer->newPage();
        if (!ok)
            break;
        painter.save();
        // Moves the origin to the body's corner, so the source draws from (0, 0); save and restore
        // keep the shifts from adding up.
        painter.translate(layout.bodyPixels.topLeft());
        source->printPage(index);
        painter.restore();
    }
    source->endPrinting();
    // end() stands first so that it runs even after a failed page.
    return painter.end() && ok;
}

bool printToPdf(PrintInterface *source, const QString &fileName, const PrintSettings &settings)
{
    const QString written = fileName + QStringLiteral(".new");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(written);
    // The existence check catches a job that reported success but left no file.
    if (!printDocument(source, &printer, settings) || !QFile::exists(written)) {
        QFile::remove(written);
        return false;
    }
    if (!renameFile(written, fileName, true)) {
        QFile::remove(written);
        return false;
    }
    return true;
}
