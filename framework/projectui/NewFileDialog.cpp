/*
 * Turns a chosen template, a name and a folder into one path and hands it to the template's
 * create(). The caller registers templates with addTemplate() first, then calls
 * fillTemplateList(), which builds the rows and runs the dialog. A map from row to template ties
 * the list to the description, to the current template and to accept(). Edits of the name or
 * location re-evaluate the OK button, and accept() tests that same button, so its enabled state is
 * the one gate for a file name.
 */
#include "projectui/NewFileDialog.h"

#include "project/ProjectSystem.h"
#include "projectui/NewFileTemplate.h"
#include "projectui/ProjectItem.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "shell/AtriumWindow.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/FileSelectorComboBox.h"
#include "widgets/Validators.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Must equal the row text that fillTemplateList() composes from name and extension; if either
// changes, the first row becomes current instead.
const QString preferredRow = QStringLiteral("C File (.c)");

// The row is not consulted: the project system comes from the main window, and is null when there
// is none, so callers must test it.
ProjectSystem *systemOf(const Q3ListViewItem *)
{
    AtriumWindow *window = AtriumWindow::mainWindow();
    return window ? window->projectSystem() : nullptr;
}

} // namespace

NewFileDialog::NewFileDialog(QWidget *parent, Q3ListViewItem *target)
    : AtriumDialog(parent, nullptr, true, "New File Dialog", QSize(600, 400), Qt::WindowFlags(0x3000))
    , m_target(target)
{
    setCaption(QStringLiteral("New File"));
    ProjectItem *item = ProjectItem::from(target);
    ProjectSystem *system = systemOf(target);
    if (item && item->element() && system)
        setTitle(QStringLiteral("New File in ") + system->nodeName(item->element()));
    else
        setTitle(QStringLiteral("New File"));

    mainFrame()->setBackgroundRole(QPalette::Base);
    mainFrame()->setAutoFillBackground(true);
    auto *body = new QVBoxLayout(mainFrame());
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(5);
    auto *templatesLabel = new QLabel(QStringLiteral("&Templates:"), mainFrame());
    body->addWidget(templatesLabel);
    m_list = new AtriumListView(mainFrame(), "new-file-template-list");
    m_list->addColumn(QString());
    m_list->header()->hide();
    m_list->setAllColumnsShowFocus(true);
    m_list->setItemMargin(4);
    m_list->setResizeMode(Q3ListView::LastColumn);
    m_list->setRootIsDecorated(false);
    // Rows keep the order the templates were added in.
    m_list->setSorting(-1);
    templatesLabel->setBuddy(m_list);
    connect(m_list, &Q3ListView::currentChanged, this, &NewFileDialog::currentChanged);
    body->addWidget(m_list, 100);
    body->addSpacing(5);
    m_description = new QLabel(mainFrame());
    m_description->setIndent(5);
    body->addWidget(m_description);
    body->addSpacing(15);
    auto *grid = new QGridLayout();
    grid->setSpacing(4);
    auto *nameLabel = new QLabel(QStringLiteral("&Name:  "), mainFrame());
    m_name = new AtriumLineEdit(mainFrame(), "new-file-name-edit:flat");
    m_name->setDescription(QStringLiteral("Enter File Name"));
    m_name->setShowDescriptionWhenFocused(true);
    m_name->setValidator(new FileNameValidator(m_name));
    nameLabel->setBuddy(m_name);
    auto *locationLabel = new QLabel(QStringLiteral("&Location:  "), mainFrame());
    m_location = new FileSelectorComboBox(FileSelectorComboBox::Directory, mainFrame(), "new-project-location:flat");
    m_location->lineEdit()->setDescription(QStringLiteral("Enter File Location"));
    locationLabel->setBuddy(m_location->lineEdit());
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(locationLabel, 1, 0);
    grid->addWidget(m_location, 1, 1);
    body->addLayout(grid);
    body->addSpacing(6);

    auto *buttons = new QHBoxLayout(buttonFrame());
    buttons->setContentsMargins(11, 11, 11, 11);
    buttons->setSpacing(8);
    buttons->addStretch(100);
    m_ok = new QPushButton(QStringLiteral("OK"), buttonFrame());
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttonFrame());
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    connect(m_ok, &QPushButton::clicked, this, &NewFileDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &NewFileDialog::reject);

    // Connected before the location is filled in below. The direct textChanged() call then sets OK
    // for the starting state, disabled because the name is still empty, whether or not setText()
    // emitted a signal.
    connect(m_name, &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    connect(m_location->lineEdit(), &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    m_location->setText(QDir::cleanPath(defaultLocation()));
    textChanged();
    m_name->setFocus(Qt::OtherFocusReason);
}

NewFileDialog::~NewFileDialog() = default;

// Tries the target's project directory, then the directory of the target's own path when it
// belongs to no project, then the user's solution directory setting. A null string means that none
// applied, and the location starts empty.
QString NewFileDialog::defaultLocation() const
{
    ProjectItem *item = ProjectItem::from(m_target);
    ProjectSystem *system = systemOf(m_target);
    if (item && item->element() && system) {
        if (ProjectElement *project = system->projectOf(item->element()))
            return system->projectDirectory(project);
        return QFileInfo(item->element()->path().toString()).absolutePath();
    }
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    EnvironmentPropertyValue *value =
        settings ? settings->definedSetting(QStringLiteral("Environment/General/Solution Directory")) : nullptr;
    return value ? value->value() : QString();
}

void NewFileDialog::addTemplate(NewFileTemplate *entry)
{
    if (entry)
        m_templates.append(entry);
}

// Returns what the modal run returns. Rows are appended on each call without clearing the list, so
// it is meant to be called once per dialog.
int NewFileDialog::fillTemplateList()
{
    // Passed as the row to insert after, so each new row lands below the previous one; null for
    // the first.
    Q3ListViewItem *last = nullptr;
    Q3ListViewItem *preferred = nullptr;
    for (NewFileTemplate *entry : std::as_const(m_templates)) {
        // Only a null category hides a template; an empty but non-null one is still listed.
        if (entry->category().isNull())
            continue;
        // Name "C File" with extension "c" gives "C File (.c)"; an empty extension leaves the name
        // alone.
        const QString text = entry->extension().isEmpty()
                                 ? entry->name()
                                 : entry->name() + QStringLiteral(" (.") + entry->extension() + QLatin1Char(')');
        auto *row = new AtriumListViewItem(m_list, last, text);
        row->setPixmap(0, entry->icon());
        m_itemMap.insert(row, entry);
        if (!preferred && text == preferredRow)
            preferred = row;
        last = row;
    }
    // With no rows this is null and nothing is selected, so accept() finds no template and
    // returns. The direct currentChanged() call fills in the description without relying on the
    // list to emit its signal.
    if (Q3ListViewItem *current = preferred ? preferred : m_list->firstChild()) {
        m_list->setCurrentItem(current);
        m_list->setSelected(current, true);
        currentChanged(current);
    }
    AtriumWindow *window = AtriumWindow::mainWindow();
    return window ? window->runModal(this) : exec();
}

NewFileTemplate *NewFileDialog::currentTemplate() const
{
    return m_itemMap.value(m_list->currentItem(), nullptr);
}

void NewFileDialog::currentChanged(Q3ListViewItem *row)
{
    if (row)
        if (NewFileTemplate *entry = m_itemMap.value(row, nullptr))
            m_description->setText(entry->description());
    textChanged();
}

// OK needs a name that is more than spaces and that the validator calls Acceptable; Intermediate
// is not enough. validate() takes its arguments by non-const reference and may alter them, hence
// the local copies.
void NewFileDialog::textChanged()
{
    QString name = m_name->text();
    int position = 0;
    const QValidator *validator = m_name->validator();
    m_ok->setEnabled(!name.trimmed().isEmpty()
                     && (!validator || validator->validate(name, position) == QValidator::Acceptable));
}

// The dialog closes before the file is made, so a question about replacing a file, or the editor
// that opens, comes up after it has gone.
void NewFileDialog::accept()
{
    NewFileTemplate *entry = currentTemplate();
    // OK stays disabled for a bad name; a press of Return must not get past that either.
    if (!entry || !m_ok->isEnabled())
        return;
    // The geometry is remembered only when the dialog is cancelled.
    QDialog::accept();
    // "main" with extension "c" becomes "main.c", while "notes.txt" already has a dot and stays as
    // typed, whatever the template's extension.
    QString name = m_name->text().trimmed();
    if (!name.contains(QLatin1Char('.')))
        name += QLatin1Char('.') + entry->extension();
    m_createdPath = m_location->text() + QLatin1Char('/') + name;
    entry->create(m_target, m_createdPath, QMap<QString, QString>());
}
