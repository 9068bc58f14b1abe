/*
 * Lets the user pick a template when a project's own cannot be found, and can reuse the answer for
 * later projects. The handler opens the dialog, whose search field is served by an iterator that
 * filters template names, and passes the selected entry back to its caller. The remembered name
 * and the use-for-all flag belong to the handler, so projects that are to share an answer must go
 * through the same instance.
 */
#include "projectui/ProjectTemplateChooserDialog.h"

#include "base/XMLElement.h"
#include "project/ProjectTemplates.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/ChoiceNarrowingWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TemplateMatchIterator::TemplateMatchIterator(const ProjectTemplates &templates, const QStringList &names)
    : m_templates(templates)
    , m_names(names)
{
}

// Ignores case and accepts a hit in the name or the description; empty input lists every name.
QList<MatchData> TemplateMatchIterator::matches(const QString &typed)
{
    const QString text = typed.toLower();
    QList<MatchData> found;
    for (const QString &name : std::as_const(m_names)) {
        const XMLElement *element = m_templates.findTemplate(name);
        // A name without an element is still listed, with an empty description, and can be found
        // by name only.
        const QString description = element ? element->attributeText("description") : QString();
        if (!text.isEmpty() && !name.toLower().contains(text) && !description.toLower().contains(text))
            continue;
        MatchData match;
        match.text = name;
        match.secondText = description;
        // The marked range refers to the name: typing "led" against "Blink LED" gives position 6
        // and length 3. A hit in the description alone yields -1 and sets no range. Empty text
        // would be found at 0, hence the extra test.
        const qsizetype at = name.toLower().indexOf(text);
        if (!text.isEmpty() && at >= 0) {
            match.position = int(at);
            match.length = int(text.size());
        }
        found << match;
    }
    return found;
}

ProjectTemplateChooserDialog::ProjectTemplateChooserDialog(QWidget *parent, const ProjectTemplates &templates,
                                                           const QString &projectName, const QString &initialSearch,
                                                           const QStringList &templateNames, const QString &headerText)
    : AtriumDialog(parent, "ProjectTemplateChooserDialog", true, "Project Template Chooser Dialog", QSize(600, 400),
                   Qt::WindowFlags(0x3000))
{
    setMinimumSize(600, 400);
    setCaption(QStringLiteral("Project Template Chooser"));
    setFocusPolicy(Qt::StrongFocus);
    auto *header = new QHBoxLayout(headerFrame());
    header->setContentsMargins(10, 10, 10, 10);
    header->setSpacing(0);
    // Tests for null, not empty: a caller can pass an empty, non-null string to get a blank
    // header.
    m_header = new QLabel(headerText.isNull() ? QStringLiteral("Select a template for the project '") + projectName
                                                    + QLatin1Char('\'')
                                              : headerText,
                          headerFrame());
    header->addWidget(m_header);
    auto *body = new QVBoxLayout(mainFrame());
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(5);
    m_chooser = new ChoiceNarrowingWidget(new TemplateMatchIterator(templates, templateNames), mainFrame());
    m_chooser->lineEdit()->setPlaceholderText(QStringLiteral("Search Project Templates"));
    // Enter in the search field accepts the current selection without a click on OK.
    connect(m_chooser->lineEdit(), &QLineEdit::returnPressed, this, &ProjectTemplateChooserDialog::accept);
    body->addWidget(m_chooser);
    body->addSpacing(15);
    m_useForAll = new QCheckBox(QStringLiteral("&Use template for all projects in the solution"), mainFrame());
    // Ticked from the start, so unless the user clears it, one accepted answer covers the later
    // projects too.
    m_useForAll->setChecked(true);
    body->addWidget(m_useForAll);
    auto *buttons = new QHBoxLayout(buttonFrame());
    buttons->setContentsMargins(11, 11, 11, 11);
    buttons->setSpacing(8);
    buttons->addStretch(100);
    m_ok = new QPushButton(QStringLiteral("OK"), buttonFrame());
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), buttonFrame());
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &ProjectTemplateChooserDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &ProjectTemplateChooserDialog::reject);
    m_chooser->setFocus(Qt::OtherFocusReason);
    // Setting an empty text on an empty field emits no change signal, so the unfiltered list is
    // requested directly.
    if (!initialSearch.isEmpty())
        m_chooser->lineEdit()->setText(initialSearch);
    else
        m_chooser->updateMatches(false);
}

QString ProjectTemplateChooserDialog::headerText() const
{
    return m_header->text();
}

QString ProjectTemplateChooserDialog::selectedTemplateEntry() const
{
    AtriumListBox *list = m_chooser->list();
    // The index is negative when nothing is selected; the result is then a null string.
    return list && list->currentItem() >= 0 ? list->currentText() : QString();
}

ProjectWindowTemplateNotFoundErrorHandler::ProjectWindowTemplateNotFoundErrorHandler(QWidget *parent)
    : m_parent(parent)
{
}

bool ProjectWindowTemplateNotFoundErrorHandler::templateNotFound(ProjectTemplates &templates,
                                                                 const QString &projectName, QString &templateName)
{
    // An earlier answer was accepted for all projects, so it is returned without showing the
    // dialog.
    if (m_useForAll) {
        templateName = m_remembered;
        return true;
    }
    // The last choice becomes the initial search, so with the box cleared the next dialog opens
    // narrowed to it.
    ProjectTemplateChooserDialog dialog(m_parent, templates, projectName, m_remembered, templates.templateNames());
    // Cancelling leaves templateName, the remembered name and the flag untouched, so the next
    // project asks again.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    templateName = dialog.selectedTemplateEntry();
    m_remembered = templateName;
    m_useForAll = dialog.useForAllBox()->isChecked();
    return true;
}
