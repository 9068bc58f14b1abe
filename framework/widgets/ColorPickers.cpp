/*
 * Keeps a table of 40 standard colours and offers it through a swatch grid in the drop-down menu
 * of a colour button. The table fills itself on first access through the lookup functions. A
 * clicked swatch reports to ColorGrid::setColor(), which marks the match and signals
 * ColorToolButton::setColor(); the "Automatic" entry and the colour dialog end there as well. An
 * invalid QColor stands for the automatic choice throughout. The grid and the button call each
 * other, and the button's test for an unchanged colour ends that loop.
 */
#include "widgets/ColorPickers.h"

#include "widgets/AtriumPopupMenu.h"
#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolBar>

#include <array>

namespace {
std::array<QColor, 40> g_standard;
QMap<QString, QColor> g_names;
bool g_standardFilled = false;

struct StandardEntry {
    const char *name;
    int r, g, b;
};
// The position is the index that standardColor() takes and also the order of the swatches, eight
// to a row.
const StandardEntry kStandard[40] = {
    {"Black", 0, 0, 0},          {"Brown", 153, 51, 0},        {"Olive Green", 51, 51, 0},
    {"Dark Green", 0, 51, 0},    {"Dark Teal", 0, 51, 102},    {"Dark Blue", 0, 0, 128},
    {"Indigo", 51, 51, 153},     {"Gray-80%", 51, 51, 51},     {"Dark Red", 128, 0, 0},
    {"Orange", 255, 102, 0},     {"Dark Yellow", 128, 128, 0}, {"Green", 0, 128, 0},
    {"Teal", 0, 128, 128},       {"Blue", 0, 0, 255},          {"Blue-Gray", 102, 102, 153},
    {"Grey-50%", 128, 128, 128}, {"Red", 255, 0, 0},           {"Light Orange", 255, 153, 0},
    {"Lime", 153, 204, 0},       {"Sea Green", 51, 153, 102},  {"Aqua", 51, 204, 204},
    {"Light Blue", 51, 102, 255}, {"Violet", 128, 0, 128},     {"Gray-40%", 153, 153, 153},
    {"Pink", 255, 0, 255},       {"Gold", 255, 204, 0},        {"Yellow", 255, 255, 0},
    {"Bright Green", 0, 255, 0}, {"Turquoise", 0, 255, 255},   {"Sky Blue", 0, 204, 255},
    {"Plum", 153, 51, 102},      {"Grey-25%", 192, 192, 192},  {"Rose", 255, 153, 204},
    {"Tan", 255, 204, 153},      {"Light Yellow", 255, 255, 153}, {"Light Green", 204, 255, 204},
    {"Light Turquoise", 204, 255, 255}, {"Pale Blue", 153, 204, 255}, {"Lavender", 204, 153, 255},
    {"White", 255, 255, 255},
};

void paintSwatch(QPainter *painter, const QRect &rect, const QColor &color, const QColor &outline)
{
    if (color.isValid()) {
        painter->fillRect(rect, color);
    } else {
        // An invalid colour has nothing to fill with and shows as black hatching on white.
        painter->fillRect(rect, Qt::white);
        painter->fillRect(rect, QBrush(Qt::black, Qt::BDiagPattern));
    }
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect() covers one pixel more than the rectangle's size each way, so
    // the outline is drawn one smaller to stay inside.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
}

bool inMainWindow(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (qobject_cast<const QMainWindow *>(w))
            return true;
    return false;
}
} // namespace

void initStandardColors()
{
    if (g_standardFilled)
        return;
    g_standardFilled = true;
    for (int i = 0; i < 40; ++i)
        setStandardColor(QColor(kStandard[i].r, kStandard[i].g, kStandard[i].b), i, QString::fromLatin1(kStandard[i].name));
}

// Indexes outside 0 to 39 are ignored, name included. The first fill writes all 40 slots, so a
// replacement colour has to be set after initStandardColors().
void setStandardColor(const QColor &color, int index, const QString &name)
{
    if (index < 0 || index >= 40)
        return;
    g_standard[size_t(index)] = color;
    g_names.insert(name, color);
}

const QColor *standardColor(int index)
{
    initStandardColors();
    return index >= 0 && index < 40 ? &g_standard[size_t(index)] : nullptr;
}

const QList<const QColor *> &standardColors()
{
    initStandardColors();
    // Built once. The pointers stay valid because the array never moves, and they show colours
    // replaced later.
    static const QList<const QColor *> list = [] {
        QList<const QColor *> pointers;
        for (const QColor &color : g_standard)
            pointers.append(&color);
        return pointers;
    }();
    return list;
}

QString swatchColorName(const QColor &color)
{
    // Gives the hex form, not the table's name: Orange reads #ff6600.
    return color.name();
}

QColor namedColor(const QString &name)
{
    initStandardColors();
    // An unknown name gives an invalid colour. The spelling must be the table's: "Grey-50%" is
    // found, "Gray-50%" is not.
    return g_names.value(name);
}

StaticColorToolButton::StaticColorToolButton(QWidget *parent, const QColor &color)
    : QToolButton(parent)
    , m_color(color)
{
    setAutoRaise(true);
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, &StaticColorToolButton::selected);
}

void StaticColorToolButton::selected()
{
    emit colorChanged(m_color);
    // Applies to a button placed directly in a menu, such as "Automatic". A swatch has the grid as
    // its parent, and there ColorGrid::setColor() closes the menu.
    if (isVisible())
        if (auto *menu = qobject_cast<QMenu *>(parentWidget()))
            menu->close();
}

void StaticColorToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isChecked() || underMouse())
        painter.fillRect(rect(), palette().color(isChecked() ? QPalette::Highlight : QPalette::Midlight));
    paintSwatch(&painter, QRect(QPoint(3, 3), QPoint(width() - 4, height() - 4)), m_color,
                palette().color(QPalette::Dark));
}

ColorGrid::ColorGrid(QWidget *parent)
    : Q3Grid(8, parent)
{
    for (const QColor *color : standardColors()) {
        auto *swatch = new StaticColorToolButton(this, *color);
        swatch->setText(swatchColorName(*color));
        swatch->setToolTip(swatchColorName(*color));
        connect(swatch, &StaticColorToolButton::colorChanged, this, &ColorGrid::setColor);
        addWidget(swatch);
        m_swatches.append(swatch);
    }
}

void ColorGrid::setColor(const QColor &color)
{
    // The visibility test lets the colour be set while the grid is still being built or hidden,
    // without closing anything.
    if (isVisible())
        if (auto *menu = qobject_cast<QMenu *>(parentWidget()))
            menu->close();
    // The click has already toggled the checkable swatch, so the marks are set anew from the
    // colours; clicking the current swatch leaves it checked.
    for (StaticColorToolButton *swatch : m_swatches)
        swatch->setChecked(swatch->color() == color);
    // Sent even when the colour is the same as before, so receivers must cope with repeats.
    emit colorChanged(color);
}

ColorToolButton::ColorToolButton(const QColor &color, QWidget *parent)
    : QToolButton(parent)
{
    setText(tr("Color"));
    setToolTip(tr("Color"));
    connect(this, &QToolButton::clicked, this, &ColorToolButton::chooseColor);
    m_menu = new AtriumPopupMenu(this);
    connect(m_menu, &QMenu::aboutToShow, this, &ColorToolButton::menuAboutToShow);
    setMenu(m_menu);
    setPopupMode(QToolButton::DelayedPopup);
    setColor(color);
}

void ColorToolButton::setColor(const QColor &color)
{
    // Comes before the test for an unchanged colour: clicking "Automatic" when it is already
    // active unchecks it, and this checks it again.
    if (m_automatic)
        m_automatic->setChecked(!color.isValid());
    if (color == m_color)
        return;
    // Must be stored before the grid is told. The grid signals back into this method at once, and
    // the call returns above because the colours are now equal; otherwise the two would recurse
    // without end.
    m_color = color;
    if (m_grid)
        m_grid->setColor(color);
    if (!text().isEmpty() && inMainWindow(this))
        setToolTip(text() + QStringLiteral(" (") + swatchColorName(color) + u')');
    update();
    emit colorChanged(color);
}

void ColorToolButton::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(m_color, this);
    // A cancelled dialog returns an invalid colour, which here must not be taken for the automatic
    // choice.
    if (chosen.isValid())
        setColor(chosen);
}

void ColorToolButton::menuAboutToShow()
{
    // The menu is filled the first time it opens and reused afterwards; setColor() keeps its marks
    // current.
    if (m_grid)
        return;
    m_grid = new ColorGrid(nullptr);
    connect(m_grid, &ColorGrid::colorChanged, this, &ColorToolButton::setColor);
    // Marks the current swatch. The signal this sends back to setColor() ends there, since the
    // colour is unchanged.
    m_grid->setColor(m_color);
    m_grid->setMargin(5);
    // The entries belong to the menu: the actions are made without parent from parentless widgets.
    auto addEntry = [this](QWidget *widget) {
        auto *action = new QTx::SingleWidgetAction(widget);
        action->setParent(m_menu);
        m_menu->addAction(action);
        widget->setParent(m_menu);
    };
    addEntry(m_grid);
    m_automatic = new StaticColorToolButton(nullptr, QColor());
    m_automatic->setText(QStringLiteral("Automatic"));
    m_automatic->setToolTip(QStringLiteral("Automatic"));
    m_automatic->setMinimumHeight(20);
    m_automatic->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_automatic, &StaticColorToolButton::colorChanged, this, &ColorToolButton::setColor);
    addEntry(m_automatic);
    m_automatic->setChecked(!m_color.isValid());
    m_menu->addSeparator();
    auto *more = new QToolButton(nullptr);
    more->setAutoRaise(true);
    more->setText(QStringLiteral("More Colors..."));
    connect(more, &QToolButton::clicked, this, &ColorToolButton::chooseColor);
    addEntry(more);
}

QRect ColorToolButton::buttonRect() const
{
    // With a menu and no popup delay, the rightmost 9 pixels are the arrow strip: a width of 47
    // splits into 0 to 37 for the button and 38 to 46 for the strip.
    if (menu() && m_popupDelay == 0)
        return QRect(0, 0, width() - 9, height());
    return rect();
}

QRect ColorToolButton::dropdownRect() const
{
    if (menu() && m_popupDelay == 0)
        return QRect(QPoint(width() - 9, 0), QPoint(width() - 1, height() - 1));
    // An empty rectangle, which contains no point.
    return QRect(QPoint(0, 0), QPoint(-1, -1));
}

QSize ColorToolButton::sizeHint() const
{
    const int side = iconSize().height() < 23 ? 20 : 36;
    // Small icons give 20 by 20 and larger ones 36 by 36; a menu adds 11 to the width.
    return QSize(menu() ? (side == 20 ? 31 : 47) : side, side);
}

void ColorToolButton::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (buttonRect().contains(point)) {
        QToolButton::mousePressEvent(event);
        return;
    }
    if (!menu())
        return;
    const bool repeat = autoRepeat();
    // exec() blocks until the menu closes, so auto-repeat is off meanwhile and restored after it.
    setAutoRepeat(false);
    const QSize hint = m_menu->sizeHint();
    const QRect desktop = screen() ? screen()->virtualGeometry() : QRect();
    QPoint position;
    auto *toolBar = qobject_cast<QToolBar *>(parentWidget());
    if (toolBar && toolBar->orientation() == Qt::Vertical) {
        const QPoint global = mapToGlobal(QPoint(width() - 1, 0));
        // Beside the button in a vertical tool bar, otherwise below it, and on the opposite side
        // if the menu would pass the desktop's extent. With a desktop height of 1080, a menu 200
        // high at 950 reaches 1150 and opens above. Both positions are relative to the button
        // until mapToGlobal().
        position = global.x() + hint.width() > desktop.width() ? QPoint(-hint.width(), 0) : QPoint(width() - 1, 0);
    } else {
        const QPoint global = mapToGlobal(QPoint(0, height() - 1));
        position = global.y() + hint.height() > desktop.height() ? QPoint(0, -hint.height()) : QPoint(0, height() - 1);
    }
    m_menu->exec(mapToGlobal(position));
    setAutoRepeat(repeat);
    update();
}

void ColorToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (underMouse())
        painter.fillRect(rect(), palette().color(QPalette::Midlight));
    paintSwatch(&painter, buttonRect().adjusted(3, 3, -3, -3), m_color, palette().color(QPalette::Mid));
    if (menu() && m_popupDelay == 0) {
        const QRect d = dropdownRect();
        const int c = d.height() / 2;
        painter.setPen(palette().color(QPalette::Text));
        // Three lines of 5, 3 and 1 pixels form an arrow pointing down, centred in the 9-pixel
        // strip with 2 pixels free on either side.
        painter.drawLine(d.left() + 2, c - 1, d.left() + 6, c - 1);
        painter.drawLine(d.left() + 3, c, d.left() + 5, c);
        painter.drawLine(d.left() + 4, c + 1, d.left() + 4, c + 1);
    }
}
