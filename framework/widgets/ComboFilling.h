#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class Q3ComboBox;
class QComboBox;

// A pixmap and a text to put into a combo box.
struct PixmapTextItem {
    QPixmap pixmap;
    QString text;
};

// Modes of the filling functions: 0 the pixmap alone, 1 the text alone, 2 both.
void comboInsertItem(Q3ComboBox *box, const PixmapTextItem &item, int mode);
void comboInsertItems(Q3ComboBox *box, const QList<PixmapTextItem> &items, int mode);
// Returns the index after the last inserted item.
int comboInsertStringList(Q3ComboBox *box, const QPixmap &pixmap, const QStringList &texts, int index);
void comboInsertPixmapText(QComboBox *box, const PixmapTextItem &item, const QString &text, int index);
void comboInsertItem(QComboBox *box, const PixmapTextItem &item, int mode);
void comboInsertItems(QComboBox *box, const QList<PixmapTextItem> &items, int mode);
void comboInsertStringList(QComboBox *box, const QPixmap &pixmap, const QStringList &texts, int index);
