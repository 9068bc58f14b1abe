#pragma once

#include "widgets/AtriumDialog.h"

#include <QStringList>

class QPlainTextEdit;

// The three compiler-setting lists of a CMake project's application target, one editor each,
// one entry per line.
class CMakeListsDialog : public AtriumDialog
{
    Q_OBJECT

public:
    CMakeListsDialog(QWidget *parent, const QStringList &defines, const QStringList &includeDirectories,
                     const QStringList &options);

    QPlainTextEdit *definesEdit() const { return m_defines; }
    QPlainTextEdit *includeDirectoriesEdit() const { return m_includes; }
    QPlainTextEdit *optionsEdit() const { return m_options; }
    // The editors' texts split at line ends, blank lines dropped; spaces are kept.
    QStringList defines() const;
    QStringList includeDirectories() const;
    QStringList options() const;

private:
    QPlainTextEdit *addEditor(const QString &label, const QStringList &entries);

    QPlainTextEdit *m_defines = nullptr;
    QPlainTextEdit *m_includes = nullptr;
    QPlainTextEdit *m_options = nullptr;
};

// The project explorer's command: runs the dialog over the three lists and, when accepted,
// replaces them and answers true so that the caller writes the CMakeLists file.
bool editCMakeListsOptions(QWidget *parent, QStringList *defines, QStringList *includeDirectories,
                           QStringList *options);
