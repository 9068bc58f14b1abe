/*
 * Puts an AtriumLineEdit into an editable QComboBox and forwards the description settings to it; a
 * box made without one ignores them.
 */
#include "widgets/AtriumComboBoxQt4.h"

#include "widgets/AtriumLineEdit.h"
#include "widgets/UserInterfaceText.h"

#include <QKeyEvent>

AtriumComboBoxQt4::AtriumComboBoxQt4(QWidget *parent, const char *name)
    : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

AtriumComboBoxQt4::AtriumComboBoxQt4(bool editable, QWidget *parent, const char *name)
    : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (editable) {
        setEditable(true);
        m_lineEdit = new AtriumLineEdit(this);
        // The combo box takes ownership and deletes the default line edit that setEditable() made.
        setLineEdit(m_lineEdit);
    }
    setMouseTracking(true);
    if (name) {
        const QString description = lookupDescription(objectName());
        if (!description.isNull())
            setDescription(description);
    }
}

void AtriumComboBoxQt4::setDescription(const QString &text)
{
    if (m_lineEdit)
        m_lineEdit->setDescription(text);
}

void AtriumComboBoxQt4::setShowDescriptionWhenFocused(bool show)
{
    if (m_lineEdit)
        m_lineEdit->setShowDescriptionWhenFocused(show);
}

void AtriumComboBoxQt4::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // When the whole text is selected, Return or Enter first drops the selection, then goes to the
    // base class. A partial selection, such as "ab" in "abc", stays.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && lineEdit()
        && lineEdit()->selectedText() == lineEdit()->text() && !lineEdit()->text().isEmpty())
        lineEdit()->deselect();
    QComboBox::keyPressEvent(event);
}
