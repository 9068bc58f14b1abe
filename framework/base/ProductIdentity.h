#pragma once

class QImage;

// The product's identity, build numbers and product-wide defaults. Every text has static
// lifetime; callers must neither free nor change it.

// Build identity
const char *productBuildNumber();
const char *productBuildDate();
const char *productBuildRevision();
const char *productVersion();
int productMajorVersion();
const char *productMajorVersionPrefix();
const char *productMinorVersionText();
const char *productVersionString();
const char *productReleaseString();
const char *productVersionWithRevision();
const char *toolchainName();
const char *toolchainVersion();

// Product identity
const char *productName();
const char *productFullName();
const char *applicationDisplayName();
const char *productTitle();
const char *companyName();
// Null-terminated list of copyright holder lines, each shown after the copyright sign.
const char *const *copyrightTexts();
// The splash-screen picture, drawn on first use.
QImage splashImage();
const char *productArchitecture();
int productTargetNumber();
const char *productVersionsAttribute();
bool requirePackageVersions();

// Product defaults
bool cppSupported();
// Extra file suffix treated as assembler source, or null for none.
const char *extraAssemblerSuffixes();
int defaultTabWidth();
const char *addressFormat();
const char *defaultCodeSectionName();
const char *defaultConstSectionName();
const char *defaultDataSectionName();
const char *defaultBssSectionName();
const char *defaultVectorsSectionName();
const char *defaultIsrSectionName();
// PNG bytes of the default vendor logo; its size in bytes goes to size when that is not null.
const unsigned char *defaultVendorLogo(int *size);

// Web addresses
const char *companyWebSite();
const char *defaultPackageListUrl();
const char *releaseListUrl();
const char *productLinkUrl(const char *topic);

// Banners: the product line and the copyright lines, then a flush.
void printBanner(const char *programName);
void printBannerToStdout(const char *programName);
