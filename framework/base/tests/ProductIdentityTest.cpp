#include "base/ProductIdentity.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

TEST(ProductIdentityTest, ConstantsHaveTheirTexts)
{
    // Each row holds the getter itself as a function pointer, so the loop below calls it and a
    // further text needs no more than a new row.
    const struct
    {
        const char *name;
        const char *(*get)();
        const char *expected;
    } cases[] = {
        {"productBuildNumber", productBuildNumber, "2019090301"},
        {"productBuildDate", productBuildDate, "2019-09-03"},
        {"productBuildRevision", productBuildRevision, "39946"},
        {"productVersion", productVersion, "4.22"},
        {"productMajorVersionPrefix", productMajorVersionPrefix, "4."},
        {"productMinorVersionText", productMinorVersionText, "22"},
        {"productVersionString", productVersionString, "4.22"},
        {"productReleaseString", productReleaseString, "4.22"},
        {"productVersionWithRevision", productVersionWithRevision, "4.22"},
        {"toolchainName", toolchainName, "zezar-sifive-freedom-tools-v2019.02.0"},
        {"toolchainVersion", toolchainVersion, "7.0.1"},
        {"productName", productName, "Velkor Ambrel"},
        {"productFullName", productFullName, "Velkor Ambrel for RISC-V"},
        {"applicationDisplayName", applicationDisplayName, "Velkor Ambrel for RISC-V"},
        {"productTitle", productTitle, "Velkor Ambrel for RISC-V"},
        {"companyName", companyName, "Velkor"},
        {"productArchitecture", productArchitecture, "ZEZAR"},
        {"productVersionsAttribute", productVersionsAttribute, "amb_versions"},
        {"addressFormat", addressFormat, "%08x"},
        {"defaultCodeSectionName", defaultCodeSectionName, ".text"},
        {"defaultConstSectionName", defaultConstSectionName, ".rodata"},
        {"defaultDataSectionName", defaultDataSectionName, ".data"},
        {"defaultBssSectionName", defaultBssSectionName, ".bss"},
        {"defaultVectorsSectionName", defaultVectorsSectionName, ".vectors"},
        {"defaultIsrSectionName", defaultIsrSectionName, ".text"},
    };
    for (const auto &c : cases) {
        // All rows share one check, so the trace is what tells which getter failed.
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.get(), c.expected);
    }
    EXPECT_EQ(productMajorVersion(), 4);
    EXPECT_EQ(productTargetNumber(), 20);
    EXPECT_EQ(defaultTabWidth(), 8);
    EXPECT_TRUE(requirePackageVersions());
    EXPECT_TRUE(cppSupported());
    EXPECT_EQ(extraAssemblerSuffixes(), nullptr);
}

TEST(ProductIdentityTest, BuiltTextsAreMadeOnceAndShared)
{
    EXPECT_STREQ(productVersionString(), productReleaseString());
    // Compares addresses, not characters: a getter that built its text anew in fresh storage on
    // each call would fail here.
    EXPECT_EQ(productVersionString(), productVersionString());
    EXPECT_EQ(productReleaseString(), productReleaseString());
    EXPECT_EQ(productVersionWithRevision(), productVersionWithRevision());
    // Both texts read 4.22, yet each must have its own storage.
    EXPECT_NE(static_cast<const void *>(productVersionString()),
              static_cast<const void *>(productReleaseString()));
}

TEST(ProductIdentityTest, WebAddressesHaveTheirPaths)
{
    // Just the end of the path is compared, so the host may change without breaking this test.
    EXPECT_TRUE(std::string(defaultPackageListUrl()).ends_with("/zezar/packages"));
    EXPECT_TRUE(std::string(releaseListUrl()).ends_with("/zezar/releases"));
    EXPECT_GT(std::strlen(companyWebSite()), 0u);
}

TEST(ProductIdentityTest, LinkTopicsChooseTheirAddress)
{
    // The expected addresses come from the function under test, so the three inequality checks are
    // needed: without them, a function giving one address for every topic would pass the table.
    const std::string forum = productLinkUrl("support");
    const std::string home = productLinkUrl("anything");
    const std::string packages = productLinkUrl("packages");
    EXPECT_NE(forum, home);
    EXPECT_NE(packages, home);
    EXPECT_NE(packages, forum);
    EXPECT_TRUE(packages.ends_with("redirect.php?packages"));

    // Topics match whole and by case: "support" gives the forum address, while "Support",
    // "supports", an empty topic and a null one fall back to the home address.
    const struct
    {
        const char *topic;
        std::string expected;
    } cases[] = {
        {"faq", forum},         {"suggestion", forum}, {"support", forum},
        {"questionnaire", forum}, {"Support", home},   {"supports", home},
        {"", home},             {nullptr, home},       {"packages", packages},
        {"Packages", home},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.topic ? c.topic : "(null)");
        EXPECT_EQ(productLinkUrl(c.topic), c.expected);
    }
}

TEST(ProductIdentityTest, CopyrightListIsNullTerminated)
{
    const char *const *lines = copyrightTexts();
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(lines[0], nullptr);
    int count = 0;
    // The null entry is the sole end mark, so a list without it would be read past its end.
    while (lines[count])
        ++count;
    EXPECT_GE(count, 1);
}

// Runs body with the given standard stream sent to a temporary file and answers what it wrote.
std::string captureStream(FILE *stream, const std::function<void()> &body)
{
    // Text still buffered from before the call would otherwise be flushed into the capture file.
    std::fflush(stream);
    FILE *capture = std::tmpfile();
    EXPECT_NE(capture, nullptr);
    // Keeps the original destination open under a second descriptor, since the dup2 below closes
    // the stream's own one.
    const int saved = dup(fileno(stream));
    dup2(fileno(capture), fileno(stream));
    body();
    // Must come before the descriptor is restored, or what the body left in the buffer would go to
    // the real stream and be missing from the result.
    std::fflush(stream);
    dup2(saved, fileno(stream));
    close(saved);
    std::string text;
    // The duplicated descriptors share one file offset, which stands at the end of the written
    // text until it is rewound.
    std::rewind(capture);
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, capture)) > 0)
        text.append(buffer, n);
    std::fclose(capture);
    return text;
}

std::string expectedBanner(const char *program)
{
    std::string text = std::string("Velkor Ambrel ") + program + " - Release 4.22\n";
    for (const char *const *line = copyrightTexts(); *line; ++line)
        text += std::string("Copyright (c) ") + *line + "\n";
    return text;
}

TEST(ProductIdentityTest, BannerGoesToStandardError)
{
    std::string out;
    // The captures are nested so that a single call shows both that the banner reaches standard
    // error and that nothing reaches standard output.
    const std::string err = captureStream(stderr, [&] {
        out = captureStream(stdout, [] { printBanner("makeldscript"); });
    });
    EXPECT_EQ(err, expectedBanner("makeldscript"));
    EXPECT_EQ(out, "");
}

TEST(ProductIdentityTest, StdoutBannerGoesToStandardOutput)
{
    std::string err;
    const std::string out = captureStream(stdout, [&] {
        err = captureStream(stderr, [] { printBannerToStdout("Package Maintainer"); });
    });
    EXPECT_EQ(out, expectedBanner("Package Maintainer"));
    EXPECT_EQ(err, "");
}

TEST(ProductIdentityTest, DefaultVendorLogoIsAStablePng)
{
    // Starts at -1 so that a call which leaves the size unset fails the check below.
    int size = -1;
    const unsigned char *data = defaultVendorLogo(&size);
    ASSERT_NE(data, nullptr);
    // Fatal on purpose: the comparison that follows reads eight bytes, the length of the PNG
    // signature.
    ASSERT_GT(size, 8);
    EXPECT_EQ(std::memcmp(data, "\x89PNG\r\n\x1a\n", 8), 0);
    QImage image;
    EXPECT_TRUE(image.loadFromData(data, size, "PNG"));
    EXPECT_FALSE(image.isNull());
    // The size pointer is optional, and a later call returns the same address.
    EXPECT_EQ(defaultVendorLogo(nullptr), data);
}

TEST(ProductIdentityTest, SplashImageIsDrawnWithoutAnApplication)
{
    // QImage, unlike QPixmap, can be used without a QGuiApplication, and this test creates none.
    const QImage image = splashImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 0);
    EXPECT_GT(image.height(), 0);
}

} // namespace
