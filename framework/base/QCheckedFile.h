#pragma once

#include <QFile>

namespace QTx {

// A file that, before it opens for writing, makes sure it neither replaces an existing file nor
// writes into a missing folder without the user's consent. The questions go to a Prompter,
// which a GUI layer installs to show its message boxes; without one, each question takes the
// answer of its box's default button (keep the existing file, create the missing folder).
class QCheckedFile : public QFile
{
public:
    class Prompter
    {
    public:
        virtual ~Prompter();
        // "Warning" box with Yes and No, No the default and the Escape button.
        virtual bool confirmReplace(const QString &fileName) = 0;
        // "Warning" box with Yes (the default) and No (the Escape button).
        virtual bool confirmCreateDirectory(const QString &folder) = 0;
        // "Error" box with an OK button.
        virtual void reportCreateDirectoryFailed(const QString &folder) = 0;
    };

    // The texts of the three boxes.
    static QString warningTitle();
    static QString errorTitle();
    static QString replaceQuestion(const QString &fileName);
    static QString createDirectoryQuestion(const QString &folder);
    static QString createDirectoryFailure(const QString &folder);

    // The program-wide prompter; not owned, may be null.
    static void setPrompter(Prompter *prompter);
    static Prompter *prompter();

    explicit QCheckedFile(const QString &name);
    ~QCheckedFile() override;

    using QFile::open;
    bool open(OpenMode mode) override;

private:
    bool overwriteCheck(OpenMode mode) const;
};

} // namespace QTx
