#pragma once

#include <QSize>
#include <QString>

class PrintInterface;
class QPaintDevice;
class QPrinter;
struct PrintLayout;

// The page set-up the printing settings describe: the page size index (0-29), portrait (0) or
// landscape, and the four margins in millimetres.
struct PrintSettings {
    int pageSize = 0;
    int orientation = 0;
    int leftMargin = 15;
    int rightMargin = 15;
    int topMargin = 15;
    int bottomMargin = 15;
};

// The portrait size in millimetres of page size 0 to 29; an empty size for others.
QSize pageSizeMillimetres(int index);
// "Environment/Printing/..." as far as they are defined; the defaults above stand in for the rest.
PrintSettings printSettingsFromEnvironment();
// Page size after orientation and the body in millimetres and in the device's pixels, the same
// for the preview and for printing.
void fillPrintLayout(PrintLayout &layout, const PrintSettings &settings, QPaintDevice *device);

// Prints every page of the source; false when the printer cannot be painted on.
bool printDocument(PrintInterface *source, QPrinter *printer, const PrintSettings &settings);
// Writes the pages as a PDF file: printed to a new file beside it, then renamed over it, so a
// failed print leaves any earlier file alone.
bool printToPdf(PrintInterface *source, const QString &fileName, const PrintSettings &settings);
