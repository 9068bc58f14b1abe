// One application object for the whole test program: the job queue needs an event loop and
// actions need the GUI classes, which run here on the offscreen platform.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    }

    void TearDown() override { application.reset(); }

private:
    int argc = 1;
    char name[32] = "build_solution_tests";
    char *argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> application;
};

const auto *environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
