/*
 * Lets the user edit three string lists as plain text, one entry per line. The constructor fills
 * one editor per list, and the getters split the current text back into lists, so the dialog keeps
 * no lists of its own. editCMakeListsOptions runs it modally and copies the results over the
 * caller's lists only after acceptance.
 */
#include "projectui/CMakeListsDialog.h"

#include "projectui/LogoTitle.h"

#include "properties/PropertyClassList.h"
#include "widgets/AtriumFrame.h"
#include "widgets/PaletteColor.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
QStringList linesOf(const QPlainTextEdit *edit)
{
    // The text "A", an empty line and "B C" gives the two entries "A" and "B C". An entry that
    // itself held a line end would come back as two.
    return edit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

CMakeListsDialog::CMakeListsDialog(QWidget *parent, const QStringList &defines, const QStringList &includeDirectories,
                                   const QStringList &options)
    : AtriumDialog(parent, "CMakeListsDialog", true, "CMake Lists Dialog", QSize(int(600 * 1.618), 600),
                   Qt::WindowFlags(0x3000))
{
    setCaption(QStringLiteral("CMakeLists.txt Options"));
    setColoredTitle(QString(), PaletteColor(62));
    setLogoTitle(titleLabel(), QStringLiteral("Set Compiler Defines, Includes and Options"));
    // The layout must be installed before the first addEditor call, which fetches it from the
    // frame and uses it without a null check.
    auto *body = new QVBoxLayout(mainFrame());
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(0);
    m_defines = addEditor(QStringLiteral("Compiler Defines:"), defines);
    m_includes = addEditor(QStringLiteral("Compiler Include Directories:"), includeDirectories);
    m_options = addEditor(QStringLiteral("Compiler Options:"), options);
    addStandardButtons(0x2101, 0x4202);
}

QPlainTextEdit *CMakeListsDialog::addEditor(const QString &label, const QStringList &entries)
{
    auto *body = qobject_cast<QVBoxLayout *>(mainFrame()->layout());
    body->addWidget(new QLabel(label, mainFrame()));
    body->addSpacing(3);
    auto *edit = new QPlainTextEdit(mainFrame());
    edit->setFrameStyle(QFrame::Box | QFrame::Plain);
    edit->setLineWidth(1);
    edit->setPlainText(entries.join(QLatin1Char('\n')));
    // Each editor gets the same stretch of 50, so the three share the spare height equally.
    body->addWidget(edit, 50);
    body->addSpacing(20);
    return edit;
}

QStringList CMakeListsDialog::defines() const
{
    return linesOf(m_defines);
}

QStringList CMakeListsDialog::includeDirectories() const
{
    return linesOf(m_includes);
}

QStringList CMakeListsDialog::options() const
{
    return linesOf(m_options);
}

bool editCMakeListsOptions(QWidget *parent, QStringList *defines, QStringList *includeDirectories,
                           QStringList *options)
{
    // The lists are read here and written after acceptance, so all three pointers must be
    // non-null. Cancelling leaves them untouched.
    CMakeListsDialog dialog(parent, *defines, *includeDirectories, *options);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *defines = dialog.defines();
    *includeDirectories = dialog.includeDirectories();
    *options = dialog.options();
    return true;
}
