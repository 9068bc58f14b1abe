/*
 * Turns a list of property values into a form on a grid. buildPropertySheet first collects the
 * group names, then goes through the values again for each group and adds one label and one editor
 * per value. takesPart filters both passes by the same test, so the groups collected match the
 * values placed. makeEditor picks the widget by property type, and a result without an editor
 * means the value takes no row. The widgets are created with the sheet as parent and are freed
 * with it.
 */
#include "widgets/PropertySheet.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "properties/PropertyValueList.h"
#include "widgets/PropertyAcceptors.h"
#include "widgets/TitleLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A null value and a value without a class are both left out, so code behind this test may use
// propertyClass() unchecked.
bool takesPart(const PropertyValue *value, const QString &pageFilter)
{
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    return propertyClass && (pageFilter.isEmpty() || propertyClass->page() == pageFilter);
}

// A null editor tells the caller to skip the value; the alignment matters only when there is an
// editor.
struct Row {
    QWidget *editor = nullptr;
    Qt::Alignment labelAlignment = Qt::AlignRight;
};

// The editor for the value's type, or none for the types without a row.
Row makeEditor(PropertySheet *sheet, PropertyValue *value)
{
    Row row;
    const PropertyClass *propertyClass = value->propertyClass();
    switch (propertyClass->type()) {
    case PropertyClass::Boolean:
        row.editor = new BooleanCheckBoxPropertyAcceptor(sheet, value);
        break;
    case PropertyClass::Integer:
    case PropertyClass::IntegerRange:
        row.editor = new IntegerSpinBoxPropertyAcceptor(sheet, value, 10);
        break;
    case PropertyClass::IntegerHex:
        row.editor = new IntegerSpinBoxPropertyAcceptor(sheet, value, 16);
        break;
    case PropertyClass::String:
    case PropertyClass::FileName:
    case PropertyClass::ProjFileName:
    case PropertyClass::DirPath:
        row.editor = new StringLineEditPropertyAcceptor(sheet, value);
        row.editor->setMinimumWidth(400);
        break;
    case PropertyClass::StringList:
    case PropertyClass::DirPathList: {
        auto *list = new StringListEditPropertyAcceptor(sheet, value);
        list->setFrameStyle(QFrame::Box | QFrame::Plain);
        list->setLineWidth(1);
        list->setMinimumWidth(400);
        row.editor = list;
        // The list editor is several lines tall, so its label is held at the top instead of
        // floating at mid-height.
        row.labelAlignment = Qt::AlignRight | Qt::AlignTop;
        break;
    }
    case PropertyClass::Enumeration:
        if (!propertyClass->enumerates().isEmpty()) {
            row.editor = new StringComboBoxPropertyAcceptor(sheet, value);
        } else {
            // One radio button per enumerate: with none there is only the empty box.
            row.editor = new QWidget(sheet);
            new QVBoxLayout(row.editor);
            row.labelAlignment = Qt::AlignRight | Qt::AlignTop;
        }
        break;
    default:
        break;
    }
    return row;
}

} // namespace

PropertySheet::PropertySheet(QWidget *parent, const char *name)
    : Q3Frame(parent, name)
{
    setBackgroundMode(PaletteBase);
}

// The sheet must not have a layout yet, since a widget takes only one.
void buildPropertySheet(PropertySheet *sheet, const PropertyValueList &values, const QString &pageFilter)
{
    auto *grid = new QGridLayout(sheet);
    grid->setSpacing(5);
    grid->setContentsMargins(10, 10, 10, 10);
    // Column 0 is the indent: a title spans columns 0 and 1, while labels start in column 1, at
    // least 25 pixels further in. Column 2 takes all spare width.
    grid->setColumnMinimumWidth(0, 25);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(2, 100);

    // Groups B, A, B in the list give the titles B, A.
    QStringList groups;
    for (const PropertyValue *value : values)
        if (takesPart(value, pageFilter) && !groups.contains(value->propertyClass()->group()))
            groups << value->propertyClass()->group();

    int row = 0;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        auto *title = new TitleLabel(groups.at(g), sheet, 1.3);
        title->setTextColor(QColor(0, 128, 0));
        grid->addWidget(title, row, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
        ++row;
        for (PropertyValue *value : values) {
            if (!takesPart(value, pageFilter) || value->propertyClass()->group() != groups.at(g))
                continue;
            const Row made = makeEditor(sheet, value);
            // Skipping before the row counter moves leaves no blank line for a type without an
            // editor.
            if (!made.editor)
                continue;
            auto *label = new QLabel(value->propertyClass()->title() + QStringLiteral(":  "), sheet);
            grid->addWidget(label, row, 1, made.labelAlignment);
            grid->addWidget(made.editor, row, 2, Qt::AlignLeft);
            ++row;
        }
        // After the loop, row is already the next group's title row. With a title in row 0 and
        // three editors in rows 1 to 3, row 4 becomes 50 high, and the title's bottom alignment
        // turns that height into a gap above it.
        if (g + 1 < groups.size())
            grid->setRowMinimumHeight(row, 50);
    }
}
