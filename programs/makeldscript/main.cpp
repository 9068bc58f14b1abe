#include "MakeLdScript.h"

#include "base/FileSystem.h"
#include "base/HException.h"
#include "properties/PropertyClassList.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// The program-wide list lives exactly as long as main; the memory-map loader expands macros
// through it.
struct GlobalPropertyClasses
{
    GlobalPropertyClasses() { PropertyClassList::setGlobal(&list); }
    ~GlobalPropertyClasses() { PropertyClassList::setGlobal(nullptr); }
    PropertyClassList list;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    GlobalPropertyClasses propertyClasses;
    MakeLdScript makeLdScript;
    QString output;
    try {
        makeLdScript.parseArguments(argc, argv);
        if (makeLdScript.usageWanted()) {
            MakeLdScript::printUsage();
            return 1;
        }
        output = makeLdScript.outputFile();
        makeLdScript.run();
    } catch (const HException &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: %s\n", e.message.c_str());
        // A failed run leaves no script, neither a partial nor a stale one.
        if (!output.isEmpty() && QFileInfo::exists(output))
            removeFile(output);
        return 1;
    }
    return 0;
}
