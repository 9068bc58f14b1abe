/*
 * Guards writing to a file with up to two questions, one about replacing an existing file and one
 * about creating a missing directory. openChecked runs confirmWrite first and opens the file only
 * when it agrees; confirmWrite is static, so the same questions can be asked about a path without
 * a file object. Both questions go through ask, which uses the main window when there is one and a
 * plain message box otherwise. An answer other than yes stops the write.
 */
#include "projectui/AtriumCheckedFile.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "shell/AtriumWindow.h"
#include "widgets/AtriumMessageBox.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kOkButton = 1;
constexpr int kYesButton = 3;
constexpr int kNoButton = 4;
// These two are flags, OR-ed onto a button number when asking (4 | 0x100 | 0x200 gives 0x304),
// while answers are compared with the bare number.
constexpr int kDefaultButton = 0x100;
constexpr int kEscapeButton = 0x200;

int ask(int type, const QString &caption, const QString &heading, const QString &text, int button1, int button2)
{
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        return window->askQuestion(type, caption, heading, text, button1, button2);
    return showMessageBox(type, nullptr, caption, heading, text, button1, button2);
}

// The user switched the replacement question off in the options.
bool replacementQuestionOff()
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    EnvironmentPropertyValue *value =
        settings ? settings->definedSetting(QStringLiteral("Project Explorer/Confirm File Replacement Warning")) : nullptr;
    // Missing settings or an undefined setting do not count as switched off, so the question is
    // still asked.
    return value && !value->boolValue();
}

} // namespace

AtriumCheckedFile::AtriumCheckedFile(const QString &name)
    : QCheckedFile(name)
{
}

AtriumCheckedFile::~AtriumCheckedFile() = default;

bool AtriumCheckedFile::openChecked(OpenMode mode, bool askFlag)
{
    if (!confirmWrite(fileName(), mode, askFlag))
        return false;
    // The questions are answered; the base's own check would ask them again.
    return QFile::open(mode);
}

bool AtriumCheckedFile::confirmWrite(const QString &path, OpenMode mode, bool askFlag)
{
    if (!(mode & QIODevice::WriteOnly))
        return true;
    // The user's option counts only when askFlag is true; with askFlag false an existing file
    // brings up the question whatever the option says.
    if (QFileInfo::exists(path) && !(askFlag && replacementQuestionOff())) {
        const int answer = ask(AtriumMessageBox::Warning, warningTitle(),
                               QStringLiteral("File '%1' exists").arg(QFileInfo(path).fileName()),
                               replaceQuestion(path), kYesButton, kNoButton | kDefaultButton | kEscapeButton);
        if (answer != kYesButton)
            return false;
    }
    // absolutePath resolves a relative name against the current directory, so the question can
    // show the full directory.
    const QString directory = QFileInfo(path).absolutePath();
    if (QFileInfo(directory).isDir())
        return true;
    const int answer = ask(AtriumMessageBox::Warning, warningTitle(), QStringLiteral("Directory does not exist"),
                           createDirectoryQuestion(directory), kYesButton | kDefaultButton, kNoButton | kEscapeButton);
    if (answer != kYesButton)
        return false;
    // mkpath also creates missing parent directories.
    if (!QDir().mkpath(directory)) {
        ask(AtriumMessageBox::Critical, errorTitle(), QStringLiteral("Can't create directory"),
            createDirectoryFailure(directory), kOkButton | kDefaultButton, 0);
        return false;
    }
    return true;
}
