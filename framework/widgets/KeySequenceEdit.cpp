/*
 * Turns key presses into the text of a shortcut instead of typing characters. The field's text is
 * the only state: each press reads it, appends or removes a chord and writes the whole sequence
 * back.
 */
#include "widgets/KeySequenceEdit.h"

#include <QKeyEvent>
#include <QKeySequence>

KeySequenceEdit::KeySequenceEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

// Swallowed so that composed text from an input method cannot enter the field.
void KeySequenceEdit::inputMethodEvent(QInputMethodEvent *)
{
}

void KeySequenceEdit::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_unknown:
        // A modifier pressed alone is no chord.
        return;
    default:
        break;
    }
    const QKeySequence alone(key);
    // Keys without a portable name that parses back to the same key are ignored, since such a
    // shortcut could not be stored and read again.
    if (QKeySequence(alone.toString(QKeySequence::PortableText), QKeySequence::PortableText) != alone
        || alone.toString(QKeySequence::PortableText).isEmpty())
        return;
    // Escape and Backspace are compared before the modifiers are added, so they edit the field in
    // combination with modifiers too. Backspace turns "Ctrl+K, Ctrl+C" into "Ctrl+K".
    if (key == Qt::Key_Escape) {
        clear();
        return;
    }
    if (key == Qt::Key_Backspace) {
        QStringList parts = text().split(QStringLiteral(", "), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            parts.removeLast();
        setText(parts.join(QStringLiteral(", ")));
        return;
    }
    const bool function = key >= Qt::Key_F1 && key <= Qt::Key_F35;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers != Qt::NoModifier)
        key |= int(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    else if (text().isEmpty() && !function)
        return;
    const QKeySequence chord(key);
    QString sequence = text();
    if (!sequence.isEmpty()) {
        sequence += QStringLiteral(", ");
    } else if (!function) {
        // The first chord needs Ctrl, Alt or Shift unless it is a function key. A keypad digit
        // gets this far because its keypad flag counts as a modifier above, but the mask dropped
        // that flag, so the digit is refused here.
        const QString portable = chord.toString(QKeySequence::PortableText);
        if (!portable.contains(QLatin1String("Ctrl")) && !portable.contains(QLatin1String("Alt"))
            && !portable.contains(QLatin1String("Shift")))
            return;
    }
    sequence += chord.toString(QKeySequence::NativeText);
    // The round trip normalises the text and holds it to the four chords a QKeySequence can store.
    setText(QKeySequence(sequence, QKeySequence::NativeText).toString(QKeySequence::NativeText));
}
