/*
 * Puts a borderless line edit and two small arrow buttons inside one frame, so that the three read
 * as a single field. The constructor builds the row and relays the children's clicks as the box's
 * own signals, so users of the box need not reach for the children. The setters pass their values
 * straight to the line edit, which holds the text, description and badge. When the box is given a
 * name, the constructor also looks up a description for it once.
 */
#include "widgets/ForwardBackBox.h"

#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/UserInterfaceText.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>

namespace {
// Qt picks the Active pixmap while the mouse is over an auto-raise button, so the second picture
// serves as the hover look.
QIcon arrowIcon(EmbeddedImage normal, EmbeddedImage active)
{
    QIcon icon(embeddedPixmap(normal));
    icon.addPixmap(embeddedPixmap(active), QIcon::Active);
    return icon;
}
} // namespace

ForwardBackBox::ForwardBackBox(QWidget *parent, const char *name)
    : Q3Frame(parent, name)
{
    setLineWidth(1);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackgroundMode(PaletteBase);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    m_lineEdit = new AtriumLineEdit(this);
    m_lineEdit->setFrame(false);
    // The stretch of 100 against the buttons' 0 gives the line edit all the spare width.
    m_layout->addWidget(m_lineEdit, 100);
    m_layout->addSpacing(2);
    m_back = new AtriumToolButton(this, "back-toolbutton-no-background");
    m_back->setAutoRaise(true);
    m_back->setFixedSize(16, 16);
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setIcon(arrowIcon(EmbeddedImage::BackArrow, EmbeddedImage::BackArrowActive));
    m_layout->addWidget(m_back);
    m_layout->addSpacing(2);
    m_forward = new AtriumToolButton(this, "forward-toolbutton-no-background");
    m_forward->setAutoRaise(true);
    m_forward->setFixedSize(16, 16);
    m_forward->setToolTip(QStringLiteral("Forward"));
    m_forward->setIcon(arrowIcon(EmbeddedImage::ForwardArrow, EmbeddedImage::ForwardArrowActive));
    m_layout->addWidget(m_forward);
    m_layout->addSpacing(3);
    connect(m_forward, &QToolButton::clicked, this, &ForwardBackBox::forwardClicked);
    connect(m_back, &QToolButton::clicked, this, &ForwardBackBox::backClicked);
    connect(m_lineEdit, &AtriumLineEdit::badgeClicked, this, &ForwardBackBox::badgeClicked);
    // Focus given to the box lands in the line edit, so callers can treat the box as the input
    // field.
    setFocusProxy(m_lineEdit);
    if (name) {
        // A null text means the catalogue has no entry and leaves the line edit's description
        // alone; an entry that is merely empty is still applied.
        const QString description = lookupDescription(objectName());
        if (!description.isNull())
            setDescription(description);
    }
}

void ForwardBackBox::clearAndFocus()
{
    m_lineEdit->clear();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
}

void ForwardBackBox::setDescription(const QString &text)
{
    m_lineEdit->setDescription(text);
}

void ForwardBackBox::setBadgeText(const QString &text)
{
    m_lineEdit->setBadgeText(text);
}

void ForwardBackBox::setBadge(const QString &text, const PaletteColor &color, const PaletteColor &hoverColor)
{
    m_lineEdit->setBadge(text, color, hoverColor);
}

void ForwardBackBox::drawFrame(QPainter *painter)
{
    if (frameShape() == QFrame::Box && frameShadow() == QFrame::Plain) {
        QPen pen(palette().color(QPalette::Mid));
        pen.setWidth(lineWidth());
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen paints one pixel beyond a rectangle's width and height. For a 100 by 20
        // frame the shrunken 99 by 19 rectangle covers columns 0 to 99 and rows 0 to 19, so the
        // right and bottom edges are not clipped away.
        painter->drawRect(frameRect().adjusted(0, 0, -1, -1));
        return;
    }
    // Other frame styles keep the base class's drawing.
    Q3Frame::drawFrame(painter);
}
