#pragma once

#include "base/QCheckedFile.h"

// The project dialogs' checked file: before it opens for writing it asks, through the main
// window, before replacing an existing file or creating a missing directory.
class AtriumCheckedFile : public QTx::QCheckedFile
{
public:
    explicit AtriumCheckedFile(const QString &name);
    ~AtriumCheckedFile() override;

    // Opens the file when confirmWrite agrees; with ask, the user may have switched the
    // replacement question off.
    virtual bool openChecked(OpenMode mode, bool ask);
    // True when the file may be opened with the mode: an existing file is replaced only when
    // the user says so, a missing directory is made when the user agrees.
    static bool confirmWrite(const QString &path, OpenMode mode, bool ask);
};
