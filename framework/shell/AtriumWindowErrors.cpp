/*
 * Brings messages to the user through the status bar or a message box. Errors, warnings and notes
 * go to the matching call of the bar, or to showStatusMessage while the window has no bar.
 * displayError stands above them and chooses between bar and box by a setting.
 */
#include "shell/AtriumWindow.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/AtriumStatusBar.h"

namespace {

// 0 sends errors to a message box; any other mode to the status bar.
int errorDisplayMode()
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (const PropertyValue *mode = settings->findSetting(QStringLiteral("Environment/Error Display Mode")))
            return mode->intValue();
    // Without settings or without this one, errors open the message box.
    return 0;
}

constexpr int kOkButton = 1;

} // namespace

void AtriumWindow::showMessage(const QString &text)
{
    if (!m_statusBar) {
        showStatusMessage(text);
        return;
    }
    // An empty text clears the message line, an error shown before included.
    if (text.isEmpty())
        m_statusBar->removeMessage();
    m_statusBar->note(text);
}

void AtriumWindow::showError(const QString &text)
{
    if (m_statusBar)
        m_statusBar->error(text);
    else
        showStatusMessage(text);
}

void AtriumWindow::showWarning(const QString &text)
{
    if (m_statusBar)
        m_statusBar->warning(text);
    else
        showStatusMessage(text);
}

void AtriumWindow::showNote(const QString &text)
{
    if (m_statusBar)
        m_statusBar->note(text);
    else
        showStatusMessage(text);
}

void AtriumWindow::displayError(const QString &text)
{
    // A hidden bar would swallow the error, so the box is used then, whatever the mode.
    if (m_statusBar && m_statusBar->isVisible() && errorDisplayMode() != 0) {
        QString line = text;
        // The bar gets paragraph tags as spaces; the box receives the text unchanged.
        line.replace(QStringLiteral("<p>"), QStringLiteral(" "));
        showError(line);
        return;
    }
    showMessageBox(AtriumMessageBox::Critical, this, QString(), QStringLiteral("Error reported"), text, kOkButton);
}
