/*
 * Shows macros as "name=value" lines in up to three stacked text boxes and writes the global ones
 * back to the environment settings. The constructor fills the boxes once, from the project system,
 * the global macros setting and the property class list. On accept the editable box is read and
 * stored under the same setting it was loaded from, before the base dialog closes.
 */
#include "widgets/MacroDialog.h"

#include "project/ProjectSystem.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "widgets/AtriumFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
const QString globalMacrosName = QStringLiteral("Environment/Macros/Global Macros");

// Looked up anew on each call rather than cached. The result is null when there is no settings
// instance, so both callers test it.
PropertyValue *globalMacrosSetting()
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    return settings ? settings->findSetting(globalMacrosName) : nullptr;
}
} // namespace

QStringList macroAssignmentList(const QMap<QString, QString> &macros)
{
    // Just the key is trimmed; the value keeps its blanks, so key " A " with value " x" becomes
    // "A= x".
    QStringList lines;
    for (auto entry = macros.cbegin(); entry != macros.cend(); ++entry)
        lines << entry.key().trimmed() + QLatin1Char('=') + entry.value();
    return lines;
}

MacroDialog::MacroDialog(QWidget *parent, ProjectElement *node, const QString &configuration)
    : AtriumDialog(parent, "MacrosDialog", true, "Macros Dialog", QSize(400, 200), Qt::WindowFlags(0x3000))
{
    setCaption(QStringLiteral("Macros"));
    auto *header = new QHBoxLayout(headerFrame());
    header->setContentsMargins(10, 10, 10, 10);
    header->setSpacing(0);
    m_header = new QLabel(node ? QStringLiteral("Build, Global and System macros")
                               : QStringLiteral("Global and System macros"),
                          headerFrame());
    header->addWidget(m_header);

    auto *body = new QVBoxLayout(mainFrame());
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(0);
    // Without a node or a project system no build box is made and m_build stays null, so users of
    // buildMacrosEdit() must expect null.
    if (node && projectSystem) {
        QString text;
        const BuildMacroMap macros = projectSystem->buildMacros(node, configuration);
        for (auto entry = macros.cbegin(); entry != macros.cend(); ++entry)
            text += entry.key() + QLatin1Char('=') + entry.value() + QLatin1Char('\n');
        m_build = addBox(body, QStringLiteral("Build macros for ") + projectSystem->nodeName(node) + u':', text, true);
        body->addSpacing(20);
    }
    PropertyValue *global = globalMacrosSetting();
    m_global = addBox(body, QStringLiteral("Global macros:"),
                      global ? global->stringListValue(false).join(QLatin1Char('\n')) : QString(), false);
    body->addSpacing(20);
    const PropertyClassList *list = PropertyClassList::global();
    m_system = addBox(body, QStringLiteral("System macros:"),
                      list ? macroAssignmentList(list->systemMacros()).join(QLatin1Char('\n')) : QString(), true);
    addStandardButtons(0x2101, 0x4202);
}

QString MacroDialog::headerText() const
{
    return m_header->text();
}

QPlainTextEdit *MacroDialog::addBox(QLayout *layout, const QString &label, const QString &text, bool readOnly)
{
    // The layout passed in must be a QVBoxLayout, because the cast result is used directly.
    auto *box = qobject_cast<QVBoxLayout *>(layout);
    box->addWidget(new QLabel(label, mainFrame()));
    box->addSpacing(3);
    auto *edit = new QPlainTextEdit(mainFrame());
    edit->setPlainText(text);
    edit->setReadOnly(readOnly);
    edit->setFrameStyle(QFrame::Box | QFrame::Plain);
    edit->setLineWidth(1);
    // Equal stretch factors make the boxes share spare height evenly.
    box->addWidget(edit, 50);
    return edit;
}

void MacroDialog::accept()
{
    if (PropertyValue *global = globalMacrosSetting()) {
        // Empty lines are dropped, but a line holding only blanks is kept: "A=1", an empty line
        // and "B=2" store two entries.
        const QStringList lines = m_global->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        setPropertyStringList(global, lines);
    }
    AtriumDialog::accept();
}
