/*
 * Lays out one button per named colour and reports the chosen one twice, first by code and then by
 * name. A button's text is its identity: the colour buttons show only their icon, yet clicked()
 * looks up the code from the text.
 */
#include "widgets/PaletteStrip.h"

#include "widgets/PaletteNames.h"

#include <QIcon>
#include <QPixmap>
#include <QToolButton>

PaletteStrip::PaletteStrip(QWidget *parent, const char *name, int kind, bool withClear)
    : WidgetStrip(parent, name)
{
    setMargin(2);
    setFrameStyle(0);
    setBackgroundMode(PaletteBase);
    // Asking for the names also fills the name table, which the index lookup below depends on.
    const QStringList names = kind == 1 ? chromaticPaletteColorNames() : paletteColorNames();
    const int perRow = kind == 1 ? 10 : 5;
    for (int i = 0; i < names.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setIcon(QIcon(paletteColorPixmap(paletteColorIndex(names.at(i)))));
        button->setText(names.at(i));
        button->setToolTip(names.at(i));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(button, &QToolButton::clicked, this, &PaletteStrip::clicked);
        addWidget(button);
        // Twenty names at ten to a row break after 10 but not after 20, so no empty row is left at
        // the end.
        if ((i + 1) % perRow == 0 && i + 1 < names.size())
            addRow();
    }
    if (withClear) {
        addRow();
        auto *clear = new QToolButton(this);
        clear->setText(QStringLiteral("Clear"));
        clear->setToolTip(QStringLiteral("Clear"));
        clear->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        clear->setAutoRaise(true);
        connect(clear, &QToolButton::clicked, this, &PaletteStrip::clicked);
        addWidget(clear, 100);
    }
}

void PaletteStrip::clicked()
{
    // Null when the slot is called directly and not through a button's signal.
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button)
        return;
    const QString text = button->text();
    emit selected(AtriumLinearGradient::Fill(text == QLatin1String("Clear") ? 0 : paletteColorIndex(text)));
    emit selected(text);
    // The strip is shown in a pop-up, which closes once a colour is chosen.
    if (QWidget *window = button->window())
        window->close();
}
