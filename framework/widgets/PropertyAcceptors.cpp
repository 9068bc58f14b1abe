/*
 * Implements the editors that sit between a property value and the user. A constructor copies the
 * value into its widget, taking choices, bounds, title or help text from the property class where
 * there is one. Edits then stay in the widget until accept() writes them back, so dropping an
 * editor without that call leaves the value as it was. A null value is allowed throughout: the
 * editor starts from a default state and accept() does nothing.
 */
#include "widgets/PropertyAcceptors.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "widgets/FontCombo.h"
#include "widgets/GeometryProperty.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// Uses the class's description as the What's This help; without a value or a class the widget
// keeps its own.
void describe(QWidget *widget, const PropertyValue *value)
{
    if (value && value->propertyClass())
        widget->setWhatsThis(value->propertyClass()->description());
}

} // namespace

BooleanCheckBoxPropertyAcceptor::BooleanCheckBoxPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : QCheckBox(parent)
    , PropertyAcceptorInterface(value)
{
    setChecked(value && value->boolValue());
    describe(this, value);
}

void BooleanCheckBoxPropertyAcceptor::accept()
{
    if (propertyValue())
        propertyValue()->setValue(isChecked());
}

IntegerSpinBoxPropertyAcceptor::IntegerSpinBoxPropertyAcceptor(QWidget *parent, PropertyValue *value, int base)
    : QSpinBox(parent)
    , PropertyAcceptorInterface(value)
{
    setDisplayIntegerBase(base);
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    // The range has to be set before the value, because QSpinBox starts with 0 to 99 and clamps to
    // its range: a stored 500 would otherwise show as 99.
    if (propertyClass && propertyClass->type() == PropertyClass::IntegerRange)
        setRange(propertyClass->minimum(), propertyClass->maximum());
    else if (base == 16)
        setRange(0, std::numeric_limits<int>::max());
    else
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (value)
        setValue(value->intValue());
    describe(this, value);
}

void IntegerSpinBoxPropertyAcceptor::accept()
{
    if (propertyValue())
        propertyValue()->setValue(int(value()));
}

StringLineEditPropertyAcceptor::StringLineEditPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : AtriumLineEdit(parent, "acceptor:flat")
    , PropertyAcceptorInterface(value)
{
    if (value)
        setText(value->value());
    describe(this, value);
}

void StringLineEditPropertyAcceptor::accept()
{
    if (propertyValue())
        propertyValue()->setValue(text());
}

StringListEditPropertyAcceptor::StringListEditPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : QPlainTextEdit(parent)
    , PropertyAcceptorInterface(value)
{
    // One item per line, the reverse of the split in accept(). An item that itself holds a line
    // break comes back as several items.
    if (value)
        setPlainText(value->stringListValue(false).join(u'\n'));
    describe(this, value);
}

void StringListEditPropertyAcceptor::accept()
{
    if (propertyValue())
        setPropertyStringList(propertyValue(), toPlainText().split(u'\n', Qt::SkipEmptyParts));
}

StringComboBoxPropertyAcceptor::StringComboBoxPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : AtriumComboBox(parent, "string-combo-property-acceptor:flat")
    , PropertyAcceptorInterface(value)
{
    const QStringList choices = value && value->propertyClass() ? value->propertyClass()->enumerates() : QStringList();
    insertStringList(choices);
    // A value text that is not among the choices gives -1 and falls back to the first entry, so
    // with choices a and b a stored c shows a, and accept() then stores a.
    const int current = value ? int(choices.lastIndexOf(value->value())) : -1;
    setCurrentItem(current >= 0 ? current : 0);
    describe(this, value);
}

void StringComboBoxPropertyAcceptor::accept()
{
    // An empty box has no choice to offer, so the value is left alone instead of being overwritten
    // with an empty text.
    if (propertyValue() && count() > 0)
        propertyValue()->setValue(currentText());
}

IntegerLineEditPropertyAcceptor::IntegerLineEditPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : QLineEdit(parent)
    , PropertyAcceptorInterface(value)
{
    if (value)
        setText(value->value());
    describe(this, value);
}

void IntegerLineEditPropertyAcceptor::accept()
{
    if (propertyValue())
        propertyValue()->setValue(text());
}

BooleanCheckListItemPropertyAcceptor::BooleanCheckListItemPropertyAcceptor(Q3ListView *parent, const QString &text,
                                                                           PropertyValue *value)
    : AtriumListViewItem(parent, lastTopLevelItem(parent), text)
    , PropertyAcceptorInterface(value)
{
    setCheckable(true);
    setChecked(value && value->boolValue());
}

BooleanCheckListItemPropertyAcceptor::BooleanCheckListItemPropertyAcceptor(Q3ListViewItem *parent, const QString &text,
                                                                           PropertyValue *value)
    : AtriumListViewItem(parent, lastChildItem(parent))
    , PropertyAcceptorInterface(value)
{
    setText(0, text);
    setCheckable(true);
    setChecked(value && value->boolValue());
}

void BooleanCheckListItemPropertyAcceptor::accept()
{
    if (propertyValue())
        propertyValue()->setValue(isChecked());
}

StringRadioButtonGroupPropertyAcceptor::StringRadioButtonGroupPropertyAcceptor(QWidget *parent, PropertyValue *value,
                                                                               int orientation)
    : QGroupBox(value && value->propertyClass() ? value->propertyClass()->title() : QString(), parent)
    , PropertyAcceptorInterface(value)
{
    QBoxLayout *layout = orientation == 1 ? static_cast<QBoxLayout *>(new QHBoxLayout(this))
                                          : static_cast<QBoxLayout *>(new QVBoxLayout(this));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setAlignment(Qt::AlignTop);
    const QStringList choices = value && value->propertyClass() ? value->propertyClass()->enumerates() : QStringList();
    // Radio buttons with the same parent exclude each other, so at most one stays checked. If no
    // choice equals the value text, none is checked.
    for (const QString &choice : choices) {
        auto *button = new QRadioButton(choice, this);
        button->setChecked(value && choice == value->value());
        layout->addWidget(button);
    }
    describe(this, value);
}

void StringRadioButtonGroupPropertyAcceptor::accept()
{
    if (!propertyValue())
        return;
    // The button's text is the choice itself, so it can be stored directly. With no button checked
    // the loop ends without a write and the old value stays.
    for (QRadioButton *button : findChildren<QRadioButton *>())
        if (button->isChecked()) {
            propertyValue()->setValue(button->text());
            return;
        }
}

StringTextEditPropertyAcceptor::StringTextEditPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : QPlainTextEdit(parent)
    , PropertyAcceptorInterface(value)
{
    if (value)
        setPlainText(value->value());
    describe(this, value);
}

void StringTextEditPropertyAcceptor::accept()
{
    // Stores the whole text, line breaks and empty lines included, unlike the list editor, which
    // splits it and drops empty lines.
    if (propertyValue())
        propertyValue()->setValue(toPlainText());
}

PathEditPropertyAcceptor::PathEditPropertyAcceptor(bool directory, int options, const QString &filter,
                                                   const QString &caption, QWidget *parent, PropertyValue *value)
    : QWidget(parent)
    , PropertyAcceptorInterface(value)
    , m_directory(directory)
    , m_filter(filter)
    , m_caption(caption)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_edit = new QLineEdit(this);
    if (value)
        m_edit->setText(value->value());
    // The stretch of 10 gives spare width to the line edit; the buttons have no stretch.
    row->addWidget(m_edit, 10);
    m_browse = new QToolButton(this);
    m_browse->setText(QStringLiteral("Browse"));
    m_browse->setToolTip(QStringLiteral("Browse"));
    row->addWidget(m_browse);
    connect(m_browse, &QToolButton::clicked, this, &PathEditPropertyAcceptor::browse);
    // Only bit 0 is tested, so options 1 and 3 both add the button and 2 does not. Without it
    // m_open stays null, which setEnabled() has to check.
    if (options & 1) {
        m_open = new QToolButton(this);
        m_open->setText(QStringLiteral("Open"));
        m_open->setToolTip(QStringLiteral("Open"));
        row->addWidget(m_open);
        connect(m_open, &QToolButton::clicked, this, &PathEditPropertyAcceptor::open);
    }
    describe(this, value);
}

void PathEditPropertyAcceptor::accept()
{
    if (propertyValue())
        propertyValue()->setValue(m_edit->text());
}

QString PathEditPropertyAcceptor::text() const
{
    return m_edit->text();
}

// Switches the child widgets one by one and leaves the enabled state of this container itself
// untouched.
void PathEditPropertyAcceptor::setEnabled(bool enabled)
{
    m_edit->setEnabled(enabled);
    m_browse->setEnabled(enabled);
    if (m_open)
        m_open->setEnabled(enabled);
}

void PathEditPropertyAcceptor::browse()
{
    QString chosen;
    // A chooser that has been set takes precedence over both file dialogs and gets neither the
    // directory flag nor the filter. The current text is the starting point in all three cases.
    if (m_chooser)
        chosen = m_chooser(this, m_caption, m_edit->text());
    else if (m_directory)
        chosen = QFileDialog::getExistingDirectory(this, m_caption, m_edit->text(), QFileDialog::ShowDirsOnly);
    else
        chosen = QFileDialog::getOpenFileName(this, m_caption, m_edit->text(), m_filter);
    // A cancelled dialog returns an empty string, which must not wipe the path already entered.
    if (!chosen.isEmpty())
        m_edit->setText(chosen);
}

void PathEditPropertyAcceptor::open()
{
    // Sends the text as it stands in the edit, which may not have been accepted into the value
    // yet.
    emit openRequested(m_edit->text());
}

FontComboPropertyAcceptor::FontComboPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : Q3Frame(parent)
    , PropertyAcceptorInterface(value)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // Offers only the installed families that the font database reports as fixed pitch.
    QStringList fixed;
    for (const QString &family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family))
            fixed << family;
    m_family = new FontCombo(fixed, this);
    row->addWidget(m_family, 100);
    m_size = new QSpinBox(this);
    m_size->setRange(6, 36);
    m_size->setSuffix(QStringLiteral(" pt"));
    row->addWidget(m_size);
    // With a value, the Courier font is passed along as the default; without one, the
    // application's default font fills the boxes.
    const QFont font = value ? value->fontValue(QFont(QStringLiteral("Courier New,courier"))) : QFont();
    m_family->setEditText(font.family());
    // pointSize() is -1 for a font sized in pixels, so 10 is used then. The spin box clamps the
    // rest to its range: 40 becomes 36.
    m_size->setValue(font.pointSize() > 0 ? font.pointSize() : 10);
    describe(this, value);
}

void FontComboPropertyAcceptor::accept()
{
    if (!propertyValue())
        return;
    // The font is built anew from family and size alone, so weight or italics of the font read
    // earlier are not carried into it.
    setFontProperty(propertyValue(), QFont(m_family->currentText(), m_size->value()));
}
