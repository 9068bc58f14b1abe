#pragma once

#include <QString>
#include <QStringList>

// PNG data of the logo shown beside a device or board vendor, or null when the vendor has
// none. The length in bytes goes to length only when a picture is returned. The data stays
// valid for the life of the program.
const unsigned char *vendorLogo(const QString &vendor, int *length);

// The names of the product family by product code: all 19 for code 0, one for codes 1 to 19,
// none otherwise.
QStringList familyProductNames(int code);
