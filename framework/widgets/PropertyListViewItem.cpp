/*
 * Draws one property as a grid row and carries its editing from the first click to the stored
 * value. adorn() puts a line edit, a drop-down button or an edit button on the row according to
 * the property's type. Text from the drop-down list, the chooser or the dialog ends in the
 * two-argument setValue(), which checks it, stores it or marks the editor as refused, and then
 * tells the view. Painting reads the value afresh each time through propertyCellText(), so a
 * repaint is enough to show a change. The row does not own its value.
 */
#include "widgets/PropertyListViewItem.h"

#include "base/TextFormatting.h"
#include "base/TraceLog.h"
#include "project/ProjectPropertyValue.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyTextCheck.h"
#include "properties/PropertyValue.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"
#include "widgets/PropertyEditor.h"
#include "widgets/PropertyListView.h"
#include "widgets/TargetSelectionWidget.h"

#include <QFont>
#include <QPainter>
#include <QSignalBlocker>

namespace {

// Turns a stored font string into text such as "Arial, 10pt, Bold". A string that QFont cannot
// parse is shown unchanged.
QString fontDescription(const QString &text)
{
    QFont font;
    if (!font.fromString(text))
        return text;
    QString shown = QStringLiteral("%1, %2pt").arg(font.family()).arg(font.pointSize());
    // Any weight above Normal is called bold, including the medium and semi-bold ones.
    const bool bold = font.weight() > QFont::Normal;
    const bool italic = font.style() != QFont::StyleNormal;
    if (bold && italic)
        shown += QStringLiteral(", Bold Italic");
    else if (bold)
        shown += QStringLiteral(", Bold");
    else if (italic)
        shown += QStringLiteral(", Italic");
    return shown;
}

bool hasWindowEditor(const PropertyClass *propertyClass)
{
    IAtriumWindow *window = atriumWindow();
    return window && window->hasPropertyEditor(propertyClass);
}

bool usesDropDown(const PropertyClass *propertyClass)
{
    // A class with families is left out and goes to the dialog, even when it is a Boolean or an
    // enumeration.
    return (propertyClass->type() == PropertyClass::Boolean || propertyClass->type() == PropertyClass::Enumeration)
           && propertyClass->families().isEmpty();
}

} // namespace

// Builds the text of the "Value" cell. The caller's storedText is used only without a class or for
// an empty string list; none reports that "None" is a placeholder and not a real value.
QString propertyCellText(const PropertyValue *value, const QString &storedText, bool *none)
{
    if (none)
        *none = false;
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    if (!propertyClass)
        return storedText;
    const int type = propertyClass->type();
    const QString text = value->value();
    if (text.isEmpty()) {
        if (type == PropertyClass::StringList)
            return storedText;
        if (none)
            *none = true;
        return QStringLiteral("None");
    }
    if (type == PropertyClass::Font || type == PropertyClass::FixedPitchFont)
        return fontDescription(text);
    QString shown = text;
    // Line feeds are dropped, not replaced, to keep the cell on one line: "a", line feed, "b"
    // shows as "ab".
    if (type == PropertyClass::String)
        shown.remove(QLatin1Char('\n'));
    const bool integer = type == PropertyClass::Integer || type == PropertyClass::IntegerRange;
    if (integer)
        shown = formatThousands(value->intValue(), false);
    if (!propertyClass->suffix().isEmpty())
        shown += QLatin1Char(' ') + propertyClass->suffix();
    // Comes last so that it replaces the suffix too: 0 with suffix "bytes" and special text
    // "Default" shows "Default", not "0 bytes". Hexadecimal values take part although they skip
    // the digit grouping.
    if ((integer || type == PropertyClass::IntegerHex) && value->intValue() == 0
        && !propertyClass->specialValueText().isEmpty())
        shown = propertyClass->specialValueText();
    return shown;
}

PropertyListViewItem *asPropertyItem(Q3ListViewItem *item)
{
    // The rtti() test is what makes the static_cast valid; headings and null give null.
    return item && item->rtti() == PropertyListViewItem::Rtti ? static_cast<PropertyListViewItem *>(item) : nullptr;
}

PropertyListViewItem::PropertyListViewItem(Q3ListView *parent, Q3ListViewItem *after, PropertyValue *value,
                                           bool showModified)
    : AdornedListViewItem(parent, after)
    , m_value(value)
    , m_showModified(showModified)
{
    invalidateHeight();
}

PropertyListViewItem::PropertyListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, PropertyValue *value,
                                           bool showModified)
    : AdornedListViewItem(parent, after)
    , m_value(value)
    , m_showModified(showModified)
{
    invalidateHeight();
}

PropertyListViewItem::~PropertyListViewItem()
{
    // Only the pointer is dropped; the value belongs to someone else.
    m_value = nullptr;
}

void PropertyListViewItem::setPropertyValue(PropertyValue *value)
{
    // The old value is read here, so it must still exist when a row is given a new one.
    const QString before = m_value ? m_value->value() : QString();
    m_value = value;
    if (before != (value ? value->value() : QString()))
        repaint();
}

void PropertyListViewItem::adorn()
{
    createEditors();
}

void PropertyListViewItem::createEditors()
{
    // A read-only value gets no editor or button at all, so its row can only be looked at.
    if (!m_value || m_value->isReadOnly() || !m_value->propertyClass() || !listView())
        return;
    const PropertyClass *propertyClass = m_value->propertyClass();
    // The main window's own editor is reached only through the edit button.
    if (hasWindowEditor(propertyClass)) {
        createEditButton();
        layoutAdornments();
        return;
    }
    switch (propertyClass->type()) {
    case PropertyClass::IntegerHex:
    case PropertyClass::String:
    case PropertyClass::FileName:
    case PropertyClass::ProjFileName:
    case PropertyClass::DirPath:
    case PropertyClass::FileLocation: {
        createLineEditor();
        // Filling the field must not emit change signals as if the user had typed the text.
        const QSignalBlocker blocker(editor());
        editor()->setText(m_value->value());
        break;
    }
    default:
        if (usesDropDown(propertyClass))
            createDropDownButton();
        else
            createEditButton();
    }
    layoutAdornments();
}

void PropertyListViewItem::editProperty()
{
    if (!m_value || m_value->isReadOnly() || !m_value->propertyClass())
        return;
    if (hasWindowEditor(m_value->propertyClass()) || !usesDropDown(m_value->propertyClass())) {
        editPropertyUsingDialog();
        return;
    }
    // A second call while the list is open closes it, so the same button opens and shuts the list.
    if (choiceList()) {
        closeEditor();
        return;
    }
    showChoiceList(m_value->propertyClass()->enumerates(), m_value->intValue());
}

void PropertyListViewItem::editPropertyUsingDialog()
{
    if (!m_value || m_value->isReadOnly())
        return;
    QString text;
    if (!::editProperty(m_value, listView(), &text))
        return;
    setValue(m_value, text);
    if (editor()) {
        const QSignalBlocker blocker(editor());
        // The field is loaded from the value, not from the dialog's text, so it shows what is
        // really stored even when setValue() refused the text.
        editor()->setText(m_value->value());
    }
}

void PropertyListViewItem::setValue()
{
    if (AtriumListBox *list = choiceList()) {
        // The text is copied out and stored before the list is closed; the chooser below follows
        // the same order.
        const QString chosen = list->currentText();
        setValue(chosen);
        closeEditor();
    }
    if (TargetSelectionWidget *selector = chooser()) {
        const QString chosen = selector->selectedText();
        setValue(chosen);
        closeChooser();
    }
}

void PropertyListViewItem::setValue(const QString &text)
{
    setValue(m_value, text);
}

void PropertyListViewItem::setValue(PropertyValue *value, const QString &text)
{
    if (!value)
        return;
    // A value the class would refuse is never stored; the editor shows the refusal instead.
    QString reason;
    // A non-empty reason is the only sign of refusal, since the result of the check is not used.
    // The check must therefore fill in the reason whenever it rejects a text.
    if (value->isReadOnly())
        reason = QStringLiteral("the property is read-only");
    else
        isAcceptableValueText(value->propertyClass(), text, &reason);
    if (!reason.isEmpty()) {
        // Set before markEditor(), which takes its tool tip from this member.
        m_lastRefusal = reason;
        markEditor(true);
        return;
    }
    m_lastRefusal.clear();
    markEditor(false);
    value->setValue(text);
    repaint();
    // Reached only after the value is stored, so the view is not told of refused text. Views of
    // another class are not told at all.
    if (auto *view = dynamic_cast<PropertyListView *>(listView()))
        view->propertyChanged(m_value);
}

void PropertyListViewItem::markEditor(bool refused)
{
    // Only rows with a line edit can show a refusal; for the others the reason stays in
    // m_lastRefusal.
    if (AtriumLineEdit *edit = editor()) {
        QPalette palette = edit->palette();
        // The normal colour comes from the list, because the edit's own palette may still hold the
        // red of an earlier refusal.
        palette.setColor(QPalette::Text, refused ? QColor(Qt::red) : listView()->palette().color(QPalette::Text));
        edit->setPalette(palette);
        edit->setToolTip(refused ? m_lastRefusal : QString());
    }
}

QString PropertyListViewItem::annotationText(int column, int index) const
{
    const auto *project = dynamic_cast<const ProjectPropertyValue *>(m_value);
    if (column != 1 || !project || !m_showModified)
        return AtriumListViewItem::annotationText(column, index);
    // A project value gets one badge, at index 0, and only when it is set on its own node rather
    // than inherited.
    if (index != 0 || project->isInherited())
        return QString();
    return QStringLiteral("modified");
}

int PropertyListViewItem::width(const QFontMetrics &metrics, const Q3ListView *view, int column) const
{
    const int base = AtriumListViewItem::width(metrics, view, column);
    // Leaves room for the indentation that paintCell() adds to rows under a heading.
    return column == 0 && Q3ListViewItem::parent() ? base + 20 : base;
}

void PropertyListViewItem::setup()
{
    Q3ListViewItem::setup();
}

QString PropertyListViewItem::text(int column) const
{
    // The title is read from the class each time, which is why setText() refuses column 0; that
    // refusal is logged only when the trace bit is on.
    if (column <= 0)
        return m_value && m_value->propertyClass() ? m_value->propertyClass()->title() : QString();
    return Q3ListViewItem::text(column);
}

void PropertyListViewItem::setText(int column, const QString &text)
{
    if (column <= 0) {
        if (traceMask & 2)
            traceLog("warning", TraceLineEnd, "Can't set text of column 0 in PropertyListViewItem::setText()");
        return;
    }
    Q3ListViewItem::setText(column, text);
}

void PropertyListViewItem::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int)
{
    // Column widths may have changed since the last paint, so the editors are placed again first.
    layoutAdornments();
    Q3ListView *view = listView();
    const int rowHeight = height();
    int x = column == 0 && Q3ListViewItem::parent() ? 15 : 4;
    if (view && view->currentItem() == this)
        paintItemSelection(this, painter, palette, QRect(0, 0, width, rowHeight));
    else
        painter->fillRect(0, 0, width, rowHeight, palette.color(QPalette::Base));
    QFont font = itemFont(view, column, false, false, false);
    painter->setFont(font);
    const QPixmap *icon = pixmap(column);
    // Declared outside the block because icon may point to it until the pixmap is drawn.
    QPixmap standard;
    if (!icon && column == 0) {
        standard = embeddedPixmap(EmbeddedImage::Edit);
        icon = &standard;
    }
    if (icon && !icon->isNull()) {
        painter->drawPixmap(x, (rowHeight - icon->height()) / 2, *icon);
        x += icon->width() + 4;
    }
    const QRect area(x, 0, width - x - 1, rowHeight);
    const bool readOnly = m_value && m_value->isReadOnly();
    if (column == 1) {
        bool none = false;
        const QString shown = propertyCellText(m_value, Q3ListViewItem::text(1), &none);
        if (none) {
            // The italic font has to be set before the text is measured, since the badge position
            // depends on the drawn width.
            font.setItalic(true);
            painter->setFont(font);
        }
        if (readOnly)
            painter->setPen(palette.color(QPalette::Mid));
        else if (!none)
            painter->setPen(styleSheetActive ? palette.color(QPalette::Text) : QColor(Qt::black));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
        const int drawn = painter->fontMetrics().horizontalAdvance(shown);
        for (int index = 0; index < 3; ++index) {
            const QString badge = annotationText(1, index);
            if (badge.isEmpty())
                continue;
            QFont small = view ? view->font() : font;
            small.setPointSizeF(small.pointSizeF() * 0.9);
            // The badge follows the text with a gap of 8: text 40 wide starting at 4 puts it at
            // 52. With no text the first badge starts where the text would have.
            const int left = index == 0 && drawn == 0 ? x : x + drawn + 8;
            paintBadge(PaletteColor(0xF29), painter, badge, small, QRect(left, 0, width - left, rowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, 4, 1, 4, -1, 0);
            // At most one badge is painted, the first that is not empty.
            break;
        }
    } else {
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text(column));
    }
    // The grid lines come last so that the selection and the background do not cover them.
    painter->setPen(gridLineColor(palette));
    painter->drawLine(-99, rowHeight - 1, width, rowHeight - 1);
    if (column > 0)
        painter->drawLine(0, 0, 0, rowHeight - 1);
}
