/*
 * Fills Qt 3 style and plain Qt combo boxes with pixmaps, texts or both, chosen by a mode number
 * that the list versions apply to each item in turn. In the functions that take an index, a
 * negative one means append, and an unknown mode adds nothing. For plain boxes, modes 0 and 2
 * share a helper that also adapts the icon size.
 */
#include "widgets/ComboFilling.h"

#include "widgets/qt3/Q3ComboBox.h"

#include <QComboBox>
#include <QIcon>

void comboInsertItem(Q3ComboBox *box, const PixmapTextItem &item, int mode)
{
    switch (mode) {
    case 0: box->insertItem(item.pixmap); break;
    case 1: box->insertItem(item.text); break;
    case 2: box->insertItem(item.pixmap, item.text); break;
    default: break;
    }
}

void comboInsertItems(Q3ComboBox *box, const QList<PixmapTextItem> &items, int mode)
{
    for (const PixmapTextItem &item : items)
        comboInsertItem(box, item, mode);
}

int comboInsertStringList(Q3ComboBox *box, const QPixmap &pixmap, const QStringList &texts, int index)
{
    if (index < 0)
        index = box->count();
    // Advancing the index keeps the texts in list order: from index 2, three texts land at 2, 3
    // and 4, and 5 is returned.
    for (const QString &text : texts)
        box->insertItem(pixmap, text, index++);
    return index;
}

void comboInsertPixmapText(QComboBox *box, const PixmapTextItem &item, const QString &text, int index)
{
    if (index < 0)
        index = box->count();
    const QSize icon = box->iconSize();
    // A plain combo box scales icons down to its icon size, so a pixmap larger in either direction
    // makes its own size the new one for the whole box.
    if (item.pixmap.width() > icon.width() || item.pixmap.height() > icon.height())
        box->setIconSize(item.pixmap.size());
    box->insertItem(index, QIcon(item.pixmap), text);
}

void comboInsertItem(QComboBox *box, const PixmapTextItem &item, int mode)
{
    switch (mode) {
    case 0: comboInsertPixmapText(box, item, QString(), -1); break;
    case 1: box->addItem(QIcon(), item.text); break;
    case 2: comboInsertPixmapText(box, item, item.text, -1); break;
    default: break;
    }
}

void comboInsertItems(QComboBox *box, const QList<PixmapTextItem> &items, int mode)
{
    for (const PixmapTextItem &item : items)
        comboInsertItem(box, item, mode);
}

void comboInsertStringList(QComboBox *box, const QPixmap &pixmap, const QStringList &texts, int index)
{
    if (index < 0)
        index = box->count();
    for (const QString &text : texts)
        box->insertItem(index++, QIcon(pixmap), text);
}
