#include "RiscvToolchain.h"
#include "SemihostingHost.h"
#include "SimulatedHart.h"

#include "testsupport/TemporaryFolderTest.h"

#include <gtest/gtest.h>

namespace {

const char *const hello = R"(
#include <stdio.h>
int main(void) { printf("hello %d\n", 42); return 3; }
)";

class SimulatorPrograms : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        if (!riscv::toolchainInstalled())
            GTEST_SKIP() << "RISC-V toolchain not installed";
    }
};

TEST_F(SimulatorPrograms, Hello)
{
    const QString source = QString::fromStdString(riscv::writeFile(at("hello.c"), hello));
    const QString elf = at("hello.elf");
    ASSERT_TRUE(riscv::build(riscv::picolibcOptions("rv32imac", "ilp32") + QStringList{"-O2"}, {source}, elf));
    SimulatedHart hart;
    ASSERT_TRUE(hart.load(elf.toStdString()));
    SemihostingHost host(hart.state, hart.core);
    EXPECT_TRUE(host.runToExit(10000000));
    EXPECT_EQ(host.out, "hello 42\n");
    EXPECT_EQ(host.exitCode, 3);
}

} // namespace
