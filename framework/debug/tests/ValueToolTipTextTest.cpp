// The value rows of the tool tips follow the six extended tool-tip settings of the installed
// settings catalogue.
#include "properties/tests/EnvironmentTestSupport.h"

#include "debug/ExpressionValue.h"
#include "debug/ValueToolTipText.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"

#include <algorithm>
#include <cstring>

namespace {

// The keys complete the setting path in radix(). They are not always the row labels: "Unsigned
// Decimal" appears in the tool tip as "Unsigned:".
const char *const radixKeys[] = {"Decimal", "Hexadecimal", "Binary", "Octal", "ASCII", "Unsigned Decimal"};

class ValueToolTipTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends the setup, and the test body is not run, so nothing is set up
        // without a valid user folder.
        ASSERT_TRUE(user.folder.isValid());
        const QString catalogue = QStringLiteral(ATRIUM_SOURCE_DIR "/data/environment.xml");
        StringProvider::install(std::make_unique<CatalogueStringProvider>(catalogue));
        settings.setCatalogueFileName(catalogue);
        settings.defineSettings();
    }

    // Writes all six settings, on for the listed keys and off for the others, so nothing remains
    // from an earlier call; an empty list turns every row off. A failed assertion leaves only this
    // helper, not the test that called it.
    void showOnly(std::initializer_list<const char *> shown)
    {
        for (const char *key : radixKeys) {
            EnvironmentPropertyValue *setting = radix(key);
            ASSERT_NE(setting, nullptr) << key;
            // The keys are compared by their characters, since comparing the pointers would depend
            // on where the literals are stored.
            setting->setValue(std::find_if(shown.begin(), shown.end(), [key](const char *s) {
                                  return std::strcmp(s, key) == 0;
                              }) != shown.end());
        }
    }
    EnvironmentPropertyValue *radix(const char *key)
    {
        return settings.definedSetting(QStringLiteral("Environment/Debugger/Extended Tooltip Display Mode/")
                                       + QLatin1String(key));
    }

    // Declared before the settings, so it is destroyed after them.
    UserFolderScope user;
    EnvironmentSettings settings{false};
};

// The two-argument arg() fills both places in one pass, so a percent sign in the label cannot be
// taken for the second place.
QString row(const char *label, const char *value)
{
    return QStringLiteral("<tr><td align=\"right\"><b>%1&nbsp;</b></td><td>%2</td></tr>")
        .arg(QLatin1String(label), QLatin1String(value));
}

TEST_F(ValueToolTipTextTest, RowsFollowTheSettingsInTheirOrder)
{
    showOnly({});
    EXPECT_FALSE(anyValueToolTipRadixEnabled());
    EXPECT_EQ(valueToolTipText(ExpressionValue(std::uint64_t(65), 1)).toStdString(), "");

    showOnly({"Hexadecimal"});
    EXPECT_TRUE(anyValueToolTipRadixEnabled());
    EXPECT_EQ(valueToolTipText(ExpressionValue(std::uint64_t(65), 1)), row("Hexadecimal:", "0x41"));

    // The keys are listed in reverse to show that the row order does not come from the caller.
    // With a size of 2 bytes, -1 gives 0xffff, sixteen binary digits and 65535 unsigned, while the
    // decimal row keeps the sign.
    showOnly({"Unsigned Decimal", "ASCII", "Octal", "Binary", "Hexadecimal", "Decimal"});
    EXPECT_EQ(valueToolTipText(ExpressionValue(std::int64_t(-1), 2)).toStdString(),
              (row("Decimal:", "-1") + row("Hexadecimal:", "0xffff") + row("Binary:", "0b1111111111111111")
               + row("Octal:", "0177777") + row("ASCII:", "\\uffff") + row("Unsigned:", "65535"))
                  .toStdString());
    showOnly({"ASCII"});
    EXPECT_EQ(valueToolTipText(ExpressionValue(std::uint64_t('z'), 1)), row("ASCII:", "z"));

    // Only the decimal row uses the floating-point format setting.
    showOnly({"Decimal"});
    settings.definedSetting(QStringLiteral("Environment/Debugger/Floating Point Format Display"))
        ->setValue(QStringLiteral("%e"));
    EXPECT_EQ(valueToolTipText(ExpressionValue(2.5, 8)), row("Decimal:", "2.500000e+00"));
}

TEST_F(ValueToolTipTextTest, ARowQuotesNothing)
{
    EXPECT_EQ(tipRow(QStringLiteral("Type:&nbsp;"), QStringLiteral("Vector&lt;int&gt;")).toStdString(),
              "<tr><td align=\"right\"><b>Type:&nbsp;</b></td><td>Vector&lt;int&gt;</td></tr>");
    // Texts that look like placeholders must come out unchanged; filling the places one after the
    // other would replace the "%2" of the label.
    EXPECT_EQ(tipRow(QStringLiteral("%2"), QStringLiteral("%1")).toStdString(),
              "<tr><td align=\"right\"><b>%2</b></td><td>%1</td></tr>");
}

} // namespace
