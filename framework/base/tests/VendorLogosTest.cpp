/*
 * Checks the lookup of a vendor's logo by name and of product names by number. The logo lookup
 * returns a pointer and writes the length through its second argument; logoBytes joins the two
 * into a byte array, so tests can compare pictures by content. Other tests call the lookup
 * directly to check pointer identity and what happens to the length.
 */
#include "base/VendorLogos.h"

#include "base/ProductIdentity.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray logoBytes(const char *vendor)
{
    int length = -1;
    const unsigned char *data = vendorLogo(QString::fromUtf8(vendor), &length);
    if (!data)
        return {};
    return QByteArray(reinterpret_cast<const char *>(data), length);
}

TEST(VendorLogosTest, LookupFindsTheRightPicture)
{
    const QByteArray atmel = logoBytes("atmel");
    const QByteArray maker = logoBytes("velkor");
    const QByteArray ti = logoBytes("texas instruments");
    // Unknown names give empty arrays, and two of those compare equal, so these must hold real
    // pictures before the table uses them.
    ASSERT_FALSE(atmel.isEmpty());
    ASSERT_FALSE(maker.isEmpty());
    ASSERT_FALSE(ti.isEmpty());
    EXPECT_NE(atmel, maker);
    EXPECT_NE(atmel, ti);

    // Case is ignored, but the names differ in how much has to match. "velkor" is accepted as a
    // beginning, so "velkorian boards" finds it, whereas "atmel" and "ti" must be the whole name:
    // "atmel corporation" and "tiny devices" find nothing.
    const struct
    {
        const char *vendor;
        QByteArray expected;
    } cases[] = {
        {"atmel", atmel},
        {"ATMEL", atmel},
        {"AtMeL", atmel},
        {"velkor", maker},
        {"Velkor Ltd", maker},
        {"velkorian boards", maker},
        {"ti", ti},
        {"TI", ti},
        {"tiny devices", {}},
        {"atmel corporation", {}},
        {"", {}},
        {"unknown vendor", {}},
        {"st", logoBytes("stmicroelectronics")},
        {"silabs", logoBytes("silicon labs")},
        {"microsemi", logoBytes("actel")},
        {"arm", logoBytes("keil")},
        {"seeedstudio", logoBytes("seeed studio")},
        {"Ostrand Associates Inc.", logoBytes("ostrand associates")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.vendor);
        EXPECT_EQ(logoBytes(c.vendor), c.expected);
    }
}

TEST(VendorLogosTest, SharedNamesGiveTheSameData)
{
    int a = 0;
    int b = 0;
    EXPECT_EQ(vendorLogo(QStringLiteral("keil"), &a), vendorLogo(QStringLiteral("arm"), &b));
    EXPECT_EQ(a, b);
}

TEST(VendorLogosTest, EveryPictureDecodes)
{
    const char *vendors[] = {"actel", "active-semi", "nxp", "toshiba", "raspberry pi foundation",
                             "seeed studio", "ostrand associates"};
    for (const char *vendor : vendors) {
        SCOPED_TRACE(vendor);
        const QByteArray png = logoBytes(vendor);
        QImage image;
        // An unknown vendor gives an empty array, which does not load, so a name dropped from the
        // lookup fails here too.
        EXPECT_TRUE(image.loadFromData(png, "PNG"));
        EXPECT_FALSE(image.isNull());
    }
}

TEST(VendorLogosTest, GenericIsTheDefaultLogoWithItsLength)
{
    int expectedLength = 0;
    const unsigned char *expected = defaultVendorLogo(&expectedLength);
    int length = -1;
    EXPECT_EQ(vendorLogo(QStringLiteral("Generic"), &length), expected);
    EXPECT_EQ(length, expectedLength);
}

TEST(VendorLogosTest, UnknownVendorLeavesLengthAlone)
{
    // An arbitrary start value shows that a failed lookup does not write the length; callers must
    // test the pointer instead.
    int length = 12345;
    EXPECT_EQ(vendorLogo(QStringLiteral("no such vendor"), &length), nullptr);
    EXPECT_EQ(length, 12345);
}

TEST(VendorLogosTest, FamilyNamesByCode)
{
    // Code 0 returns the full list, and codes 1 to 19 return the single entry at code - 1, so this
    // product, at index 7, has code 8. Other codes give an empty list. The size is asserted first
    // because the indexing below relies on it.
    const QStringList all = familyProductNames(0);
    ASSERT_EQ(all.size(), 19);
    EXPECT_EQ(all.at(7), QString::fromLatin1(productName()));
    EXPECT_EQ(all.count(QString::fromLatin1(productName())), 1);
    QStringList unique = all;
    // removeDuplicates returns how many items it removed, so zero means the names are distinct.
    EXPECT_EQ(unique.removeDuplicates(), 0);

    for (int code = 1; code <= 19; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(familyProductNames(code), QStringList{all.at(code - 1)});
    }
    EXPECT_EQ(familyProductNames(8), QStringList{QString::fromLatin1(productName())});
    for (int code : {-1, 20, 1000}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(familyProductNames(code).isEmpty());
    }
}

} // namespace
