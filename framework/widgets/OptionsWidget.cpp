/*
 * Builds a page of options from top to bottom in one vertical layout, from ready widgets or from
 * property values. addPropertyRow() chooses an editor by property type, and the labelled rows pass
 * through addRow(). While a grid is open, addRow() and addWidget() fill its cells using the shared
 * cursor m_row and m_column; otherwise they append an indented line. Headings, separators,
 * stretches and the list, font, path and radio rows go straight to the main layout, even while a
 * grid is open.
 */
#include "widgets/OptionsWidget.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "widgets/PropertyAcceptors.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
void paintOnBase(QWidget *widget)
{
    // The role only selects the palette colour; without auto fill Qt would not paint it.
    widget->setBackgroundRole(QPalette::Base);
    widget->setAutoFillBackground(true);
}

QSpacerItem *indent()
{
    // A new item for each call, since the layout it is added to takes ownership.
    return new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
}
} // namespace

QString optionsRowLabel(const QString &title)
{
    // Only the first letter keeps its case: "Tab Size" becomes "Tab size:" followed by four
    // blanks.
    return title.left(1) + title.mid(1).toLower() + QStringLiteral(":    ");
}

OptionsWidget::OptionsWidget(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(15, 15, 15, 15);
    m_mainLayout->setSpacing(2);
}

void OptionsWidget::addWidget(QWidget *widget, int stretch)
{
    if (!widget)
        return;
    paintOnBase(widget);
    // Column mode fills a row from left to right, with the indent in column 0 and widgets from
    // column 1. After beginColumns(2, false) m_columns is 3, so the second widget (m_column 2, 2 +
    // 1 = 3) ends the row. With the extra column m_columns is 4, and the same widget is followed
    // by an expanding spacer in column 3.
    if (m_columnGrid) {
        if (m_column == 0)
            m_columnGrid->addItem(indent(), m_row, 0);
        ++m_column;
        m_columnGrid->addWidget(widget, m_row, m_column);
        if (m_columns == m_column + 1 + (m_extraColumn ? 1 : 0)) {
            if (m_extraColumn)
                m_columnGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), m_row,
                                      m_column + 1);
            m_column = 0;
            ++m_row;
        }
    } else if (m_rowGrid) {
        // Row mode fills downwards first: with two rows the widgets land at (0,1), (1,1), (0,2),
        // (1,2).
        m_rowGrid->addWidget(widget, m_row, m_column);
        if (++m_row >= m_rows) {
            ++m_column;
            m_row = 0;
        }
    } else {
        auto *row = new QHBoxLayout;
        row->addItem(indent());
        row->addWidget(widget, 0);
        m_mainLayout->addLayout(row, stretch);
    }
}

void OptionsWidget::addRow(QWidget *w1, QWidget *w2, QWidget *w3, QWidget *w4, QWidget *w5)
{
    // Null widgets are skipped by addWidget() and take no cell, so the number of widgets passed
    // decides how far the grid cursor moves.
    if (m_columnGrid || m_rowGrid) {
        for (QWidget *widget : {w1, w2, w3, w4, w5})
            addWidget(widget, 0);
        return;
    }
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addItem(indent());
    // The expanding space follows the unbroken run that starts at the first widget.
    const int run = !w2 ? 1 : !w3 ? 2 : !w4 ? 3 : 5;
    QWidget *widgets[] = {w1, w2, w3, w4, w5};
    for (int i = 0; i < 5; ++i) {
        if (widgets[i]) {
            paintOnBase(widgets[i]);
            row->addWidget(widgets[i], 0);
        }
        // With w1, w2 and w4 given, the run is 2, so the space comes after w2 and pushes w4 to the
        // right edge. With just w1 and w2 the same space keeps both at the left.
        if (i + 1 == run)
            row->addStretch();
    }
    m_mainLayout->addLayout(row, 0);
}

void OptionsWidget::addHeading(const QString &title)
{
    m_mainLayout->addSpacing(15);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(3, 3, 3, 3);
    auto *label = new QLabel(QStringLiteral("  ") + title, frame);
    label->setMargin(0);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    layout->addWidget(label);
    m_mainLayout->addWidget(frame);
}

void OptionsWidget::addStretch()
{
    m_mainLayout->addStretch(100);
}

void OptionsWidget::addSeparator()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_mainLayout->addWidget(line, 0);
}

void OptionsWidget::beginColumns(int columns, bool extraColumn)
{
    m_extraColumn = extraColumn;
    // Counts the indent column and, if asked for, the trailing expanding column along with the
    // widget columns; addWidget() compares against this total to find the end of a row.
    m_columns = columns + (extraColumn ? 2 : 1);
    m_columnGrid = new QGridLayout;
    m_columnGrid->setRowStretch(0, 0);
    m_columnGrid->setRowStretch(1, 10);
    m_columnGrid->setRowStretch(2, 10);
    m_column = 0;
    m_row = 0;
    m_mainLayout->addLayout(m_columnGrid);
}

void OptionsWidget::beginRows(int rows, bool extraColumn)
{
    m_extraColumn = extraColumn;
    m_rows = rows;
    m_rowGrid = new QGridLayout;
    m_rowGrid->setRowStretch(0, 0);
    m_rowGrid->setRowStretch(1, 10);
    // Column 0 belongs to the indent added below, so widgets start in column 1.
    m_column = 1;
    m_row = 0;
    m_mainLayout->addLayout(m_rowGrid);
    m_rowGrid->addItem(indent(), 0, 0);
}

void OptionsWidget::endGrid()
{
    // Only the pointers are dropped; the grid stays in the main layout, which owns it. addWidget()
    // tests the column grid first, so an open one must be ended here before beginRows() can take
    // effect.
    m_columnGrid = nullptr;
    m_rowGrid = nullptr;
}

QGridLayout *OptionsWidget::gridLayout() const
{
    return m_columnGrid ? m_columnGrid : m_rowGrid;
}

QWidget *OptionsWidget::rowLabel(const QString &text)
{
    auto *label = new QLabel(text, this);
    paintOnBase(label);
    return label;
}

void OptionsWidget::addPropertyRow(PropertyValue *value)
{
    // A null value or one without a class adds nothing, as do types the switch does not list. The
    // row builders below rely on this check and use the class untested.
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    if (!propertyClass)
        return;
    switch (propertyClass->type()) {
    case PropertyClass::Boolean:
        addBooleanRow(value);
        break;
    case PropertyClass::IntegerRange:
        addIntegerRangeRow(value);
        break;
    case PropertyClass::String:
    case PropertyClass::FileName:
    case PropertyClass::ProjFileName:
    case PropertyClass::DirPath:
        addStringRow(value);
        break;
    case PropertyClass::StringList:
        addStringListRow(value);
        break;
    case PropertyClass::Enumeration:
        addEnumerationRow(value);
        break;
    case PropertyClass::FixedPitchFont:
        addFontRow(value);
        break;
    default:
        break;
    }
}

void OptionsWidget::addBooleanRow(PropertyValue *value)
{
    addWidget(new BooleanCheckBoxPropertyAcceptor(this, value), 0);
}

void OptionsWidget::addIntegerRangeRow(PropertyValue *value)
{
    const PropertyClass *propertyClass = value->propertyClass();
    auto *spin = new IntegerSpinBoxPropertyAcceptor(this, value, 10);
    if (!propertyClass->specialValueText().isEmpty())
        spin->setSpecialValueText(propertyClass->specialValueText());
    if (!propertyClass->suffix().isEmpty())
        spin->setSuffix(QLatin1Char(' ') + propertyClass->suffix());
    // The third label is created even for an empty suffix, so in a grid an integer row takes three
    // cells, while string and enumeration rows take two and a boolean row one.
    addRow(rowLabel(optionsRowLabel(propertyClass->title())), spin, rowLabel(propertyClass->suffix()));
}

void OptionsWidget::addStringRow(PropertyValue *value)
{
    addRow(rowLabel(optionsRowLabel(value->propertyClass()->title())), new StringLineEditPropertyAcceptor(this, value));
}

void OptionsWidget::addEnumerationRow(PropertyValue *value)
{
    addRow(rowLabel(optionsRowLabel(value->propertyClass()->title())), new StringComboBoxPropertyAcceptor(this, value));
}

void OptionsWidget::addStringListRow(PropertyValue *value)
{
    auto *edit = new StringListEditPropertyAcceptor(this, value);
    paintOnBase(edit);
    // Bypasses addRow(), so the editor gets the full width without an indent and leaves the grid
    // cursor alone.
    m_mainLayout->addWidget(edit);
}

void OptionsWidget::addFontRow(PropertyValue *value)
{
    m_mainLayout->addWidget(new FontComboPropertyAcceptor(this, value));
}

void OptionsWidget::addPathRow(PropertyValue *value, bool directory, int options)
{
    // Not reached from addPropertyRow(), so the caller must pass a value that has a property
    // class. The description serves both as the label above the editor and as an argument to it.
    const QString description = value->propertyClass()->description();
    m_mainLayout->addWidget(rowLabel(description));
    m_mainLayout->addWidget(new PathEditPropertyAcceptor(directory, options, QString(), description, this, value));
}

void OptionsWidget::addRadioButtonRow(PropertyValue *value, int orientation)
{
    m_mainLayout->addWidget(new StringRadioButtonGroupPropertyAcceptor(this, value, orientation));
}
