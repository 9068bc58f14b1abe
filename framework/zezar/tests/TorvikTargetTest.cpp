/*
 * Drives the Torvik binding and the target interface against a fake probe library. The fixture
 * installs that library in a temporary folder and points the helpers' $(AtriumDir) macro at it.
 * Tests then set up the fake through its FakeTorvik_ control functions and check what comes out of
 * TorvikLibrary or ZEZARTorvikTargetInterface. The fake's state belongs to the loaded library, not
 * to the object under test.
 */
#include "TorvikTestSupport.h"

#include "base/HException.h"
#include "zezar/TorvikLibrary.h"
#include "zezar/ZEZARTorvikTargetInterface.h"

#include <gtest/gtest.h>

namespace {

class TorvikTarget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first because the control functions are looked up through this library handle.
        ASSERT_TRUE(install.loaded());
        helpers.installation = install.root();
    }

    FakeTorvikInstallation install;
    InstalledHelpers helpers;
};

TEST_F(TorvikTarget, BindingCallsTheLibraryAndNamesAMissingEntryPoint)
{
    TorvikLibrary library;
    EXPECT_FALSE(library.load(install.root() + QStringLiteral("/bin/missing.so")));
    // Opens the file the fixture already holds loaded, so probes added through the control
    // functions show up in probeList.
    ASSERT_TRUE(library.load(install.libraryPath()));
    install.call<void(std::uint32_t)>("FakeTorvik_AddProbe")(1234);
    install.call<void(std::uint32_t)>("FakeTorvik_AddProbe")(99);
    TorvikLibrary::ProbeInfo records[TorvikLibrary::maximumProbes] = {};
    ASSERT_EQ(library.probeList(records, TorvikLibrary::maximumProbes), 2);
    EXPECT_EQ(records[0].serialNumber, 1234u);
    EXPECT_EQ(records[1].serialNumber, 99u);
    library.unload();
    EXPECT_FALSE(library.isLoaded());
    // After unload the binding must throw rather than call through an entry point that is gone.
    EXPECT_THROW(library.dllVersion(), HException);
}

TEST_F(TorvikTarget, ConnectsReadsAndWritesThroughTheProbe)
{
    ZEZARTorvikTargetInterface target(&helpers);
    install.call<void(std::uint32_t)>("FakeTorvik_AddProbe")(77);
    EXPECT_EQ(target.connectionChoices(), QStringList{QStringLiteral("USB 77")});
    target.connect(QStringLiteral("USB 77"), false);
    ASSERT_TRUE(target.isConnected());
    EXPECT_NE(install.log().find("SelectByUSBSN 77"), std::string::npos) << install.log();

    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_TRUE(target.writeMemory(0x20000010, 4, bytes));
    std::uint8_t back[4] = {};
    EXPECT_TRUE(target.readMemory(0x20000010, 4, back));
    EXPECT_EQ(0, std::memcmp(bytes, back, 4));
    // The bytes went to 0x20000010; this other address has to report failure through the return
    // value.
    EXPECT_FALSE(target.readMemory(0x10000000, 4, back));

    install.call<void(std::uint32_t, std::uint32_t)>("FakeTorvik_SetRegister")(TorvikLibrary::pcRegister, 0x20000100);
    EXPECT_EQ(target.readRegisters(TorvikLibrary::pcRegister), 0x20000100u);
    target.disconnect();
    EXPECT_FALSE(target.isConnected());
}

TEST_F(TorvikTarget, FailedOpenOrCoreConnectLeavesTheTargetDisconnected)
{
    // The first case fails while opening and expects the library's own text in the exception; the
    // second fails at the core connect with -1 and expects a fixed message.
    struct Case
    {
        const char *openError;
        int connectResult;
        const char *message;
    } const cases[] = {{"no probe attached", 0, "no probe attached"}, {"", -1, "Failed to connect to target."}};
    for (const Case &c : cases) {
        // Reset comes before the two setters, since settings left by the previous pass live on in
        // the library.
        install.call<void()>("FakeTorvik_Reset")();
        install.call<void(const char *)>("FakeTorvik_SetOpenError")(c.openError);
        install.call<void(int)>("FakeTorvik_SetConnectResult")(c.connectResult);
        ZEZARTorvikTargetInterface target(&helpers);
        try {
            target.connect(QString(), false);
            // Reached when connect returns without throwing, which the catch block alone would let
            // pass.
            ADD_FAILURE() << c.message;
        } catch (const HException &e) {
            EXPECT_EQ(e.text(), QLatin1String(c.message));
        }
        EXPECT_FALSE(target.isConnected());
    }
}

} // namespace
