/*
 * Edits one property value in a dialog and hands the result back as text. editProperty picks an
 * editor for the property class, gives it the value, builds the body and runs it; colours and
 * fonts use ready-made dialogs instead. The base class lays out the shared grid, and an editor
 * adds its own widget and reads it back in value(), which accept() checks before the dialog may
 * close. Storing the returned text is left to the caller. The configuration editor works
 * differently: it keeps two name lists and rebuilds its rows from them after a change.
 */
#include "widgets/PropertyEditor.h"

#include "project/ProjectElement.h"
#include "project/ProjectPropertyValue.h"
#include "project/ProjectSystem.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "base/TextFormatting.h"
#include "properties/PropertyTextCheck.h"
#include "properties/PropertyValue.h"
#include "widgets/QPathListEdit.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/CustomListItems.h"
#include "widgets/DisclosurePanel.h"
#include "widgets/DisclosureWidget.h"
#include "widgets/FileSelectorComboBox.h"
#include "widgets/FontDialog.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/TargetSelectionWidget.h"
#include "widgets/qt3/Q3Accel.h"
#include "widgets/qt3/Q3ComboBox.h"
#include "widgets/qt3/Q3ListBox.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <limits>

#include <memory>

// The body is not built here: a virtual call made in a constructor would reach the base version of
// createEditingWidget, which adds nothing. buildBody therefore has to be called once the object is
// complete.
PropertyEditor::PropertyEditor(PropertyValue *value, QWidget *parent, const char *name, const char *settingsName)
    : AtriumDialog(parent, name ? name : "PropertyEditorDialog", true,
                   settingsName ? settingsName : "Property Editor Dialog", QSize(-1, -1), Qt::WindowFlags(0x3000))
    , m_value(value)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Fills the main frame from top to bottom: project rows at 0 and 1, the editing widget from row 2,
// and the optional macros panel at row 10. The value must be set first, because the title, the
// project rows and the macros are read from it once, here.
void PropertyEditor::buildBody()
{
    // An editor that laid out its own body keeps it.
    if (mainFrame()->layout())
        return;
    setCaption(QStringLiteral("Property Editor"));
    const PropertyClass *propertyClass = m_value ? m_value->propertyClass() : nullptr;
    setTitle(propertyClass && !propertyClass->title().isEmpty()
                 ? QStringLiteral("Set %1").arg(propertyClass->title())
                 : QStringLiteral("Set Property"));
    auto *grid = new QGridLayout(mainFrame());
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(8);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 100);
    addProjectRows(grid);
    createEditingWidget(grid, 2);
    if (showsMacros())
        addMacrosPanel(grid);
    addStandardButtons(0x2101, 0x4202);
}

namespace {

QString nodeKindText(ProjectElement *node)
{
    if (node->isSolution())
        return QStringLiteral("Solution");
    if (node->isConfiguration())
        return QStringLiteral("Configuration");
    if (node->isProject())
        return QStringLiteral("Project");
    if (node->isFolder())
        return QStringLiteral("Folder");
    return QStringLiteral("File");
}

// Rows below the editing widget; the editors use rows 2 and 3.
constexpr int macrosRow = 10;

} // namespace

// Only a project value has a node and a configuration to show. For other values, and for null, the
// cast gives null and rows 0 and 1 stay empty, so the editing widget keeps its row number.
void PropertyEditor::addProjectRows(QGridLayout *grid)
{
    auto *projectValue = dynamic_cast<ProjectPropertyValue *>(m_value);
    ProjectElement *node = projectValue ? projectValue->element() : nullptr;
    if (!node)
        return;
    grid->addWidget(new QLabel(nodeKindText(node) + QLatin1Char(':'), mainFrame()), 0, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(node->name(), mainFrame()), 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Configuration:"), mainFrame()), 1, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(projectValue->configuration(), mainFrame()), 1, 1, Qt::AlignLeft);
}

// Lists macros as NAME=value lines: the global ones first, in key order as QMap iterates, then
// those of the project node in the value's configuration. Nothing is merged, so a name defined in
// both sources appears twice.
QStringList PropertyEditor::applicableMacros() const
{
    QStringList lines;
    if (PropertyClassList *classes = PropertyClassList::global()) {
        const QMap<QString, QString> &global = classes->globalMacros();
        for (auto it = global.cbegin(); it != global.cend(); ++it)
            lines << it.key() + QLatin1Char('=') + it.value();
    }
    auto *projectValue = dynamic_cast<ProjectPropertyValue *>(m_value);
    ProjectElement *node = projectValue ? projectValue->element() : nullptr;
    if (node && projectSystem) {
        const BuildMacroMap project = projectSystem->buildMacros(node, projectValue->configuration());
        for (auto it = project.cbegin(); it != project.cend(); ++it)
            lines << it.key() + QLatin1Char('=') + it.value();
    }
    return lines;
}

void PropertyEditor::addMacrosPanel(QGridLayout *grid)
{
    m_macrosPanel = new DisclosurePanel(QStringLiteral("Show Macros"), mainFrame(), "macros-panel");
    auto *label = new QLabel(QStringLiteral("Macros:"), m_macrosPanel->contents());
    auto *list = new QPlainTextEdit(m_macrosPanel->contents());
    list->setObjectName(QStringLiteral("macros-list"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setPlainText(applicableMacros().join(QLatin1Char('\n')));
    m_macrosPanel->contentsLayout()->addWidget(label);
    m_macrosPanel->contentsLayout()->addWidget(list);
    DisclosureWidget *header = m_macrosPanel->disclosureWidget();
    connect(header, &DisclosureWidget::revealed, this, [header] { header->setText(QStringLiteral("Hide Macros")); });
    connect(header, &DisclosureWidget::concealed, this, [header] { header->setText(QStringLiteral("Show Macros")); });
    // Connected after the handler that changes the text, so it runs second and measures the header
    // with its new caption. Concealing has no counterpart: the dialog keeps its height.
    connect(header, &DisclosureWidget::revealed, this, &PropertyEditor::checkSize);
    m_macrosPanel->conceal();
    grid->addWidget(m_macrosPanel, macrosRow, 0, 1, 2);
}

void PropertyEditor::setTitle(const QString &title)
{
    AtriumDialog::setTitle(title);
    titleLabel()->setMinimumWidth(450);
}

// Keeps only the pointer, so the value must stay alive while the editor uses it. Existing widgets
// are not reloaded; the call belongs before buildBody unless a subclass, like
// FloatingPointFormatEditor, overrides it to update them.
void PropertyEditor::setValue(PropertyValue *value)
{
    m_value = value;
}

QString PropertyEditor::value() const
{
    return m_value ? m_value->value() : QString();
}

void PropertyEditor::createEditingWidget(QGridLayout *, int)
{
}

// Grows the dialog but does not shrink it. With a hint of 400 the wanted height is 416: a dialog
// 380 high becomes 416, and one 500 high stays as it is.
void PropertyEditor::checkSize()
{
    const int wanted = minimumSizeHint().height() + 16;
    if (height() < wanted)
        resize(width(), wanted);
}

// Tests the text the widget holds now, through the overridden value(), not the stored one. A
// refused text leaves the dialog open with the reason shown; a value without a class has no rules
// to test against and is accepted as it is.
void PropertyEditor::accept()
{
    const PropertyClass *propertyClass = m_value ? m_value->propertyClass() : nullptr;
    QString reason;
    if (propertyClass && !isAcceptableValueText(propertyClass, value(), &reason)) {
        // Created at the first refusal and reused for later ones, so repeated attempts change the
        // text instead of stacking labels.
        if (!m_refusal) {
            m_refusal = new QLabel(mainFrame());
            m_refusal->setObjectName(QStringLiteral("property-refusal"));
            m_refusal->setWordWrap(true);
            QPalette palette = m_refusal->palette();
            palette.setColor(QPalette::WindowText, Qt::red);
            m_refusal->setPalette(palette);
            // rowCount() is one past the last row, so with the macros panel at row 10 the message
            // lands at row 11, below everything else in the grid.
            if (auto *grid = qobject_cast<QGridLayout *>(mainFrame()->layout()))
                grid->addWidget(m_refusal, grid->rowCount(), 0, 1, 2);
        }
        m_refusal->setText(QStringLiteral("Not accepted: %1").arg(reason));
        m_refusal->show();
        return;
    }
    AtriumDialog::accept();
}

// QSpinBox::value() is the bare number, without the suffix or the special text. A box showing "8
// KB" gives "8", and one showing its special text gives the minimum.
QString IntegerEditor::value() const
{
    return m_spin ? QString::number(m_spin->value()) : PropertyEditor::value();
}

void IntegerEditor::createEditingWidget(QGridLayout *grid, int row)
{
    auto *label = new QLabel(mainFrame());
    const PropertyClass *propertyClass = propertyValue() ? propertyValue()->propertyClass() : nullptr;
    label->setText((propertyClass ? propertyClass->title() : QString()) + u':');
    grid->addWidget(label, row, 0, Qt::AlignLeft);
    m_spin = new QSpinBox(mainFrame());
    m_spin->setMinimumWidth(130);
    // The range has to be in place before setValue, which clamps: with the default range of 0 to
    // 99 a stored 500 would become 99. The limits of an IntegerRange class clamp too, so with 0 to
    // 10 a stored 12 is shown and returned as 10.
    if (propertyClass && propertyClass->type() == PropertyClass::IntegerRange)
        m_spin->setRange(propertyClass->minimum(), propertyClass->maximum());
    else
        m_spin->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (propertyClass && !propertyClass->suffix().isEmpty())
        m_spin->setSuffix(QLatin1Char(' ') + propertyClass->suffix());
    if (propertyClass && !propertyClass->specialValueText().isEmpty())
        m_spin->setSpecialValueText(propertyClass->specialValueText());
    m_spin->setValue(propertyValue() ? propertyValue()->intValue() : 0);
    grid->addWidget(m_spin, row, 1, Qt::AlignLeft);
    m_spin->setFocus(Qt::OtherFocusReason);
    m_spin->selectAll();
    setEditor(m_spin);
}

QStringList StringListPropertyEditor::itemsOf(const QString &text) const
{
    return splitSemicolonList(text, false);
}

QString StringListPropertyEditor::textOf(const QStringList &items) const
{
    return joinSemicolonList(items);
}

QString StringListPropertyEditor::value() const
{
    return m_list ? textOf(m_list->paths()) : PropertyEditor::value();
}

void StringListPropertyEditor::createEditingWidget(QGridLayout *grid, int row)
{
    const PropertyClass *propertyClass = propertyValue() ? propertyValue()->propertyClass() : nullptr;
    auto *label = new QLabel((propertyClass ? propertyClass->title() : QString()) + u':', mainFrame());
    grid->addWidget(label, row, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    m_list = new QPathListEdit(mainFrame());
    m_list->setPaths(itemsOf(propertyValue() ? propertyValue()->value() : QString()));
    grid->addWidget(m_list, row + 1, 0, 1, 2);
    m_list->setFocus(Qt::OtherFocusReason);
    setEditor(m_list);
}

// For the text a;b\;c;;d the items are a, b\;c and d: the second semicolon follows a backslash and
// stays in its item, and the empty piece between the doubled ones is dropped.
QStringList JavaScriptPropertyEditor::itemsOf(const QString &text) const
{
    // Split at semicolons not preceded by a backslash; the escapes stay as written.
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(';') && (i == 0 || text.at(i - 1) != QLatin1Char('\\'))) {
            items << current;
            current.clear();
        } else {
            current += text.at(i);
        }
    }
    // The last piece has no semicolon after it, so the loop has not stored it. When the text ends
    // in a semicolon this adds an empty item, which the next line removes.
    items << current;
    items.removeAll(QString());
    return items;
}

QString JavaScriptPropertyEditor::textOf(const QStringList &items) const
{
    return items.join(QLatin1Char('\n'));
}

// The combos are created here and not in createEditingWidget because setValue, which editProperty
// calls before buildBody, already selects entries in them. No layout exists yet, so the labels
// wait in m_pendingLabels until createEditingWidget places them.
FloatingPointFormatEditor::FloatingPointFormatEditor(PropertyValue *value, QWidget *parent)
    : PropertyEditor(value, parent)
{
    auto *formatLabel = new QLabel(QStringLiteral("Display format:"), mainFrame());
    m_format = new QComboBox(mainFrame());
    m_format->setObjectName(QStringLiteral("format-combo"));
    m_format->addItems({QStringLiteral("General (%g)"), QStringLiteral("Fixed (%f)"), QStringLiteral("Exponential (%e)")});
    auto *precisionLabel = new QLabel(QStringLiteral("Precision:"), mainFrame());
    m_precision = new QComboBox(mainFrame());
    m_precision->setObjectName(QStringLiteral("precision-combo"));
    // Entry i stands for i + 1 digits; setValue relies on this when it turns a precision into an
    // index.
    for (int digits = 1; digits <= 12; ++digits)
        m_precision->addItem(QString::number(digits));
    setEditor(m_format);
    m_pendingLabels = {formatLabel, precisionLabel};
}

void FloatingPointFormatEditor::createEditingWidget(QGridLayout *grid, int row)
{
    grid->addWidget(m_pendingLabels.value(0), row, 0, Qt::AlignLeft);
    grid->addWidget(m_format, row, 1, Qt::AlignLeft);
    grid->addWidget(m_pendingLabels.value(1), row + 1, 0, Qt::AlignLeft);
    grid->addWidget(m_precision, row + 1, 1, Qt::AlignLeft);
}

// Reads the stored format back into the two combos. "%.3f" gives Fixed, and the middle part ".3"
// loses its dot and becomes 3, which is entry 2. Without a readable precision, as in "%g", "%8.3f"
// or a null value, entry 8 is chosen, that is 9 digits.
void FloatingPointFormatEditor::setValue(PropertyValue *value)
{
    PropertyEditor::setValue(value);
    const QString text = value ? value->value() : QString();
    int format = 0;
    if (text.endsWith(QLatin1Char('f')))
        format = 1;
    else if (text.endsWith(QLatin1Char('e')))
        format = 2;
    QString digits = text.size() >= 2 ? text.mid(1, text.size() - 2) : QString();
    if (digits.startsWith(QLatin1Char('.')))
        digits = digits.mid(1);
    bool ok = false;
    const uint number = digits.toUInt(&ok, 10);
    int entry = 8;
    // Limits the precision to what the combo offers: 0 selects entry 0, shown as 1, and 20 is cut
    // to 12, entry 11. The separate case for 0 keeps the index from becoming -1.
    if (ok && !digits.isEmpty())
        entry = number == 0 ? 0 : int(std::min<uint>(number, 12)) - 1;
    m_format->setCurrentIndex(format);
    m_precision->setCurrentIndex(entry);
}

// Fixed with 3 digits gives "%.3f"; the letters must stay in the order of the format entries. The
// clamp keeps the array index valid when no entry is current and currentIndex() is -1.
QString FloatingPointFormatEditor::value() const
{
    static const char letters[] = {'g', 'f', 'e'};
    const int format = std::clamp(m_format->currentIndex(), 0, 2);
    return QStringLiteral("%.") + m_precision->currentText() + QLatin1Char(letters[format]);
}

void PropertyEditor::addTitleLabel(QGridLayout *grid, int row)
{
    const PropertyClass *propertyClass = m_value ? m_value->propertyClass() : nullptr;
    auto *label = new QLabel((propertyClass ? propertyClass->title() : QString()) + u':', mainFrame());
    grid->addWidget(label, row, 0, 1, 2, Qt::AlignLeft);
}

QString StringEditor::value() const
{
    auto *edit = qobject_cast<QLineEdit *>(editor());
    return edit ? edit->text() : PropertyEditor::value();
}

void StringEditor::createEditingWidget(QGridLayout *grid, int row)
{
    addTitleLabel(grid, row);
    auto *edit = new AtriumLineEdit(mainFrame(), "property-edit");
    edit->setMinimumWidth(300);
    edit->setText(propertyValue() ? propertyValue()->value() : QString());
    grid->addWidget(edit, row + 1, 0, 1, 2);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    setEditor(edit);
}

QString EnumerationEditor::value() const
{
    auto *combo = qobject_cast<Q3ComboBox *>(editor());
    return combo ? combo->currentText() : PropertyEditor::value();
}

void EnumerationEditor::createEditingWidget(QGridLayout *grid, int row)
{
    const PropertyClass *propertyClass = propertyValue() ? propertyValue()->propertyClass() : nullptr;
    auto *label = new QLabel((propertyClass ? propertyClass->title() : QString()) + u':', mainFrame());
    grid->addWidget(label, row, 0, Qt::AlignLeft);
    auto *combo = new Q3ComboBox(mainFrame());
    combo->setObjectName(QStringLiteral("enumeration-combo"));
    combo->setMinimumWidth(130);
    if (propertyClass)
        combo->insertStringList(propertyClass->enumerates());
    const bool editable = propertyClass && propertyClass->isEnumerationEditable();
    combo->setEditable(editable);
    if (!editable)
        combo->setFocusPolicy(Qt::NoFocus);
    if (propertyValue() && propertyValue()->intValue() < combo->count())
        combo->setCurrentItem(propertyValue()->intValue());
    // An editable enumeration may hold a text that is not listed. With the entries Low and High
    // and a stored "Custom", the index alone would show a listed entry, so the stored text
    // replaces it. This follows setCurrentItem, which would otherwise overwrite the text; an empty
    // stored text leaves the chosen entry showing.
    if (editable && propertyValue() && combo->currentText() != propertyValue()->value()
        && !propertyValue()->value().isEmpty())
        combo->setEditText(propertyValue()->value());
    grid->addWidget(combo, row, 1, Qt::AlignLeft);
    setEditor(combo);
}

QString ExtendedEnumerationEditor::value() const
{
    auto *chooser = qobject_cast<TargetSelectionWidget *>(editor());
    return chooser ? chooser->selectedText() : PropertyEditor::value();
}

void ExtendedEnumerationEditor::createEditingWidget(QGridLayout *grid, int row)
{
    addTitleLabel(grid, row);
    const PropertyClass *propertyClass = propertyValue() ? propertyValue()->propertyClass() : nullptr;
    auto *chooser = new TargetSelectionWidget(false, false, true,
                                              propertyClass ? propertyClass->enumerates() : QStringList(),
                                              propertyClass ? propertyClass->families() : QStringList(), mainFrame());
    chooser->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    chooser->setMinimumWidth(500);
    chooser->setMaximumVisibleRows(10);
    grid->addWidget(chooser, row + 1, 0, 1, 2, Qt::AlignJustify);
    grid->setRowStretch(row + 1, 100);
    // Qt reports the main Return key and the keypad Enter key as different codes, and the keypad
    // one carries KeypadModifier, so both are registered. They lead to the same slot as a
    // selection in the chooser.
    m_accel = new Q3Accel(this);
    m_accel->insertItem(QKeySequence(Qt::Key_Return));
    m_accel->insertItem(QKeySequence(Qt::KeypadModifier | Qt::Key_Enter));
    connect(m_accel, &Q3Accel::activated, this, &ExtendedEnumerationEditor::accept);
    connect(chooser, &TargetSelectionWidget::selected, this, &ExtendedEnumerationEditor::accept);
    connect(chooser->listBox(), qOverload<int>(&Q3ListBox::highlighted), this,
            &ExtendedEnumerationEditor::listBoxCurrentChanged);
    setEditor(chooser);
    // Filled last, when the editor is registered and the signals are connected:
    // listBoxCurrentChanged finds the chooser through editor() and would drop a highlight that
    // arrived before setEditor.
    fillMatchList(chooser, propertyValue() ? propertyValue()->value() : QString());
}

void ExtendedEnumerationEditor::listBoxCurrentChanged(int index)
{
    if (auto *chooser = qobject_cast<TargetSelectionWidget *>(editor()))
        m_highlighted = chooser->listBox()->text(index).trimmed();
}

QString FileSystemLocationEditor::value() const
{
    auto *selector = qobject_cast<FileSystemLocationSelectorComboBox *>(editor());
    return selector ? selector->text() : PropertyEditor::value();
}

void FileSystemLocationEditor::createEditingWidget(QGridLayout *grid, int row)
{
    auto *selector = new FileSystemLocationSelectorComboBox(propertyValue(), mainFrame());
    selector->setMinimumWidth(480);
    selector->setText(propertyValue() ? propertyValue()->value() : QString());
    // Picking a file completes the dialog at once. The connection follows setText, so filling in
    // the stored text cannot trigger it.
    connect(selector, &FileSelectorComboBox::fileSelected, this, &FileSystemLocationEditor::accept);
    addTitleLabel(grid, row);
    grid->addWidget(selector, row + 1, 0, 1, 2, Qt::AlignLeft);
    selector->setFocus(Qt::OtherFocusReason);
    selector->lineEdit()->selectAll();
    setEditor(selector);
}

QString FilterEditor::value() const
{
    return m_combo ? m_combo->currentText() : PropertyEditor::value();
}

void FilterEditor::createEditingWidget(QGridLayout *grid, int row)
{
    addTitleLabel(grid, row);
    m_combo = new QComboBox(mainFrame());
    // Has to come before setEditText, which has no effect on a combo that is not editable. No
    // entries are added, so the combo starts with the stored text alone.
    m_combo->setEditable(true);
    m_combo->setEditText(propertyValue() ? propertyValue()->value() : QString());
    grid->addWidget(m_combo, row + 1, 0, 1, 2);
    setEditor(m_combo);
}

// Adds the list and its column but no rows. The rows have to be checkable AtriumListViewItem
// objects to count, since value() and doubleClicked pass over other kinds.
void CheckListEditor::createEditingWidget(QGridLayout *grid, int row)
{
    addTitleLabel(grid, row);
    m_list = new AtriumListView(mainFrame(), "property-check-list", {}, AtriumListView::BoxFrame);
    m_list->addColumn(QStringLiteral("Name"));
    m_list->setMinimumSize(300, 200);
    grid->addWidget(m_list, row + 1, 0, 1, 2);
    connect(m_list, qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked), this, &CheckListEditor::doubleClicked);
    connect(m_list, &AtriumListView::checkboxClicked, this, &CheckListEditor::doubleClicked);
    setEditor(m_list);
}

// Joins the first column of the checked rows with semicolons, so A and C checked out of A, B and C
// give "A;C". Nothing checked gives an empty text, not the stored one.
QString CheckListEditor::value() const
{
    QStringList checked;
    if (m_list)
        for (Q3ListViewItem *item : m_list->visibleRows())
            if (auto *row = dynamic_cast<AtriumListViewItem *>(item); row && row->isCheckable() && row->isChecked())
                checked << row->text(0);
    return checked.join(u';');
}

void CheckListEditor::doubleClicked(Q3ListViewItem *item)
{
    if (auto *row = dynamic_cast<AtriumListViewItem *>(item); row && row->isCheckable())
        row->setChecked(!row->isChecked());
}

void ProjectDependencyEditor::createEditingWidget(QGridLayout *grid, int row)
{
    CheckListEditor::createEditingWidget(grid, row);
    m_list->installEventFilter(this);
    auto *buttons = new QHBoxLayout;
    m_earlier = new QPushButton(QStringLiteral("Build &Earlier"), mainFrame());
    m_later = new QPushButton(QStringLiteral("Build &Later"), mainFrame());
    buttons->addStretch();
    buttons->addWidget(m_earlier);
    buttons->addWidget(m_later);
    // Two rows below the label: row 4 when buildBody passes 2, still above the macros panel at row
    // 10.
    grid->addLayout(buttons, row + 2, 0, 1, 2);
    connect(m_earlier, &QPushButton::clicked, this, &ProjectDependencyEditor::buildEarlier);
    connect(m_later, &QPushButton::clicked, this, &ProjectDependencyEditor::buildLater);
    connect(m_list, &Q3ListView::currentChanged, this, &ProjectDependencyEditor::updateButtons);
}

// Moves the current row by exchanging sort groups with the row that holds the neighbouring number;
// -1 is earlier and 1 later. With groups 3 and 4, moving the second row earlier gives it 3, and
// the loop then hands 4 to the former holder of 3. The exchange relies on consecutive groups, one
// for each row.
void ProjectDependencyEditor::move(int direction)
{
    auto *current = dynamic_cast<AtriumListViewItem *>(m_list->currentItem());
    const bool neighbour = current && (direction < 0 ? current->itemAbove() : current->itemBelow());
    if (current && current->isCheckable() && neighbour) {
        const int group = current->sortGroup();
        current->setSortGroup(group + direction);
        for (Q3ListViewItem *item = m_list->firstChild(); item; item = item->nextSibling()) {
            auto *other = dynamic_cast<AtriumListViewItem *>(item);
            if (!other)
                break;
            // The current row already has the new number here, so it must be left out or the
            // search could find it instead of its neighbour.
            if (other != current && other->sortGroup() == group + direction) {
                other->setSortGroup(group);
                break;
            }
        }
    }
    // The current item is still the same one, only in another place, so currentChanged cannot be
    // relied on to refresh the buttons.
    updateButtons();
}

void ProjectDependencyEditor::buildEarlier()
{
    move(-1);
}

void ProjectDependencyEditor::buildLater()
{
    move(1);
}

void ProjectDependencyEditor::updateButtons()
{
    Q3ListViewItem *current = m_list ? m_list->currentItem() : nullptr;
    if (m_earlier)
        m_earlier->setEnabled(current && current->itemAbove());
    if (m_later)
        m_later->setEnabled(current && current->itemBelow());
}

bool ProjectDependencyEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must match exactly, so Ctrl+Alt+Up passes through. Returning true keeps
        // the list from also handling the same key.
        if (key->modifiers() == Qt::AltModifier && key->key() == Qt::Key_Up) {
            buildEarlier();
            return true;
        }
        if (key->modifiers() == Qt::AltModifier && key->key() == Qt::Key_Down) {
            buildLater();
            return true;
        }
    }
    return CheckListEditor::eventFilter(watched, event);
}

namespace {

const QString commonConfigurationName = QStringLiteral("Common");

QPixmap configurationIcon()
{
    return embeddedIcon(EmbeddedImage::Device).pixmap(16, 16);
}

// A row that is not enabled is also made unselectable, which keeps the placeholder and "Common"
// from becoming the target of a removal.
AtriumListViewItem *addConfigurationRow(TitleItemWithButtons *heading, Q3ListViewItem *after, const QString &text,
                                        bool enabled)
{
    auto *row = new AtriumListViewItem(heading, after, text);
    row->setIcon(configurationIcon());
    if (!enabled) {
        row->setEnabled(false);
        row->setSelectable(false);
    }
    return row;
}

// Gives null for a heading without children, and the first row is then added with no predecessor.
Q3ListViewItem *lastChild(Q3ListViewItem *parent)
{
    Q3ListViewItem *last = nullptr;
    for (Q3ListViewItem *child = parent->firstChild(); child; child = child->nextSibling())
        last = child;
    return last;
}

// Button 0 adds and button 1 removes; addSections connects them by the same numbers, so the two
// must change together.
TitleItemWithButtons *addHeading(AtriumListView *list, const QString &text, int sortGroup, const QString &addTip,
                                 const QString &removeTip)
{
    auto *heading = new TitleItemWithButtons(list);
    heading->setText(0, text);
    heading->setSortGroup(sortGroup);
    heading->setSelectable(false);
    heading->button(0)->setToolTip(addTip);
    heading->button(1)->setToolTip(removeTip);
    return heading;
}

} // namespace

void ConfigurationEditor::setConfigurations(const QStringList &publicNames, const QStringList &privateNames)
{
    m_publicNames = publicNames;
    m_privateNames = privateNames;
}

// Rebuilds the whole list from the two name lists. Pointers to rows or headings taken before the
// call are invalid afterwards, so callers look the rows up again.
void ConfigurationEditor::refresh()
{
    if (!m_list)
        return;
    // The headings belong to the list and go with it.
    m_publicHeading = nullptr;
    m_privateHeading = nullptr;
    m_list->clear();
    addSections();
    if (Q3ListViewItem *selected = m_list->selectedItem())
        m_list->setCurrentItem(selected);
}

void ConfigurationEditor::addSections()
{
    if (!m_list)
        return;
    // Queued: the slots rebuild the list, which deletes the button that was clicked.
    m_publicHeading = addHeading(m_list, QStringLiteral("Public Configurations"), 0,
                                 QStringLiteral("Add Public Configuration"),
                                 QStringLiteral("Remove Public Configuration"));
    connect(m_publicHeading->button(0), &QAbstractButton::clicked, this,
            &ConfigurationEditor::createPublicConfiguration, Qt::QueuedConnection);
    connect(m_publicHeading->button(1), &QAbstractButton::clicked, this, &ConfigurationEditor::removeConfiguration,
            Qt::QueuedConnection);
    m_privateHeading = addHeading(m_list, QStringLiteral("Private Configurations"), 1,
                                  QStringLiteral("Add Private Configuration"),
                                  QStringLiteral("Remove Private Configuration"));
    connect(m_privateHeading->button(0), &QAbstractButton::clicked, this,
            &ConfigurationEditor::createPrivateConfiguration, Qt::QueuedConnection);
    connect(m_privateHeading->button(1), &QAbstractButton::clicked, this, &ConfigurationEditor::removeConfiguration,
            Qt::QueuedConnection);

    fillConfigurationSection(m_publicHeading, true);
    if (m_publicHeading->childCount() == 0)
        addConfigurationRow(m_publicHeading, nullptr, QStringLiteral("(None)"), false);
    fillConfigurationSection(m_privateHeading, false);
    if (m_privateHeading->childCount() == 0)
        addConfigurationRow(m_privateHeading, nullptr, QStringLiteral("(None)"), false);
}

void ConfigurationEditor::fillConfigurationSection(TitleItemWithButtons *heading, bool isPublic)
{
    if (!heading)
        return;
    for (const QString &name : isPublic ? m_publicNames : m_privateNames)
        if (name.compare(commonConfigurationName, Qt::CaseInsensitive) != 0)
            addConfigurationRow(heading, lastChild(heading), name, true);
    // The list sorts its rows; the sort group keeps "Common" last.
    if (!isPublic)
        addConfigurationRow(heading, lastChild(heading), commonConfigurationName, false)->setSortGroup(1);
}

void ConfigurationEditor::createConfiguration(bool isPublic)
{
    const QString base = QStringLiteral("New Configuration");
    QString name = base;
    // Tries "New Configuration", then "New Configuration 2", "New Configuration 3" and so on until
    // neither list has the name. Both lists are searched whichever one is to grow, so the new name
    // is unique across the sections, even when case is ignored.
    for (int number = 2; m_publicNames.contains(name, Qt::CaseInsensitive)
                         || m_privateNames.contains(name, Qt::CaseInsensitive); ++number)
        name = QStringLiteral("%1 %2").arg(base).arg(number);
    (isPublic ? m_publicNames : m_privateNames).append(name);
    refresh();
    // The rebuild has replaced both headings and their rows, so the heading is read after
    // refresh() and the new row is found by its text.
    for (Q3ListViewItem *row = (isPublic ? m_publicHeading : m_privateHeading)->firstChild(); row;
         row = row->nextSibling()) {
        if (row->text(0) == name) {
            m_list->setSelected(row, true);
            m_list->setCurrentItem(row);
            break;
        }
    }
}

void ConfigurationEditor::createPublicConfiguration()
{
    createConfiguration(true);
}

void ConfigurationEditor::createPrivateConfiguration()
{
    createConfiguration(false);
}

void ConfigurationEditor::removeConfiguration()
{
    Q3ListViewItem *selected = m_list ? m_list->selectedItem() : nullptr;
    // Headings and the disabled "(None)" and "Common" rows are not configurations to remove.
    if (!selected || !selected->isEnabled() || !selected->parent())
        return;
    const QString name = selected->text(0);
    // Both remove buttons lead to this slot, so the section is taken from the selected row's
    // parent and not from the button.
    QStringList &names = selected->parent() == m_publicHeading ? m_publicNames : m_privateNames;
    names.removeAll(name);
    refresh();
}

void ConfigurationEditor::renameConfiguration()
{
    if (Q3ListViewItem *item = m_list ? m_list->selectedItem() : nullptr) {
        item->setRenameEnabled(0, true);
        item->startRename(0);
    }
}

// Returns true and fills newText only when the user accepts. On cancel, with a null value or for a
// type without an editor it returns false and leaves newText as it was. newText must not be null.
bool editProperty(PropertyValue *value, QWidget *parent, QString *newText)
{
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    if (!propertyClass)
        return false;
    std::unique_ptr<PropertyEditor> editor;
    // The main window has its own editors for some classes, whatever their type.
    if (IAtriumWindow *window = atriumWindow(); window && window->hasPropertyEditor(propertyClass))
        editor.reset(window->createPropertyEditor(propertyClass));
    if (!editor) {
        switch (propertyClass->type()) {
        case PropertyClass::Boolean:
        case PropertyClass::Enumeration:
            if (propertyClass->families().isEmpty())
                editor = std::make_unique<EnumerationEditor>(value, parent);
            else
                editor = std::make_unique<ExtendedEnumerationEditor>(value, parent);
            break;
        case PropertyClass::Integer:
        case PropertyClass::IntegerRange:
            editor = std::make_unique<IntegerEditor>(value, parent);
            break;
        case PropertyClass::StringList:
            editor = std::make_unique<StringListPropertyEditor>(value, parent);
            break;
        case PropertyClass::JavaScript:
            editor = std::make_unique<JavaScriptPropertyEditor>(value, parent);
            break;
        case PropertyClass::IntegerHex:
        case PropertyClass::String:
        case PropertyClass::CommandLine:
            editor = std::make_unique<StringEditor>(value, parent);
            break;
        case PropertyClass::FileName:
        case PropertyClass::ProjFileName:
        case PropertyClass::DirPath:
        case PropertyClass::FileLocation:
            editor = std::make_unique<FileSystemLocationEditor>(value, parent);
            break;
        case PropertyClass::SerialPort:
            editor = std::make_unique<COMPortEditor>(value, parent);
            break;
        case PropertyClass::Color: {
            // A cancelled dialog returns an invalid colour. A chosen one is handed back in the
            // "#rrggbb" form of QColor::name(), without its alpha part.
            const QColor chosen = QColorDialog::getColor(value->colorValue(), parent);
            if (!chosen.isValid())
                return false;
            *newText = chosen.name();
            return true;
        }
        case PropertyClass::Font:
        case PropertyClass::FixedPitchFont: {
            bool ok = false;
            const QFont current = value->fontValue(QFont());
            const QFont chosen = FontDialog::getFont(&ok, &current, propertyClass->type() == PropertyClass::FixedPitchFont, parent);
            if (!ok)
                return false;
            *newText = chosen.toString();
            return true;
        }
        default:
            return false;
        }
    }
    // An editor made by the main window was created from the class alone and gets its value here.
    // The call comes before buildBody, because createEditingWidget fills the widgets from that
    // value.
    editor->setValue(value);
    editor->buildBody();
    const bool accepted = editor->exec() == QDialog::Accepted;
    // The text is read while the editor still exists, since its widgets hold it and the unique_ptr
    // destroys them on return.
    if (accepted)
        *newText = editor->value();
    return accepted;
}
