/*
 * Builds a modal question box whose buttons are chosen by a bit mask and whose result is the bit
 * of the button clicked. ask() creates the box, runs it and returns that bit.
 */
#include "widgets/AtriumCheckMessageBox.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace {
struct CheckButton {
    int bit;
    const char *caption;
};
// Each bit is both the mask flag and the result. The order here is the order on screen, whatever
// the mask.
const CheckButton kCheckButtons[] = {
    {0x001, "&Yes"}, {0x002, "Yes to &All"}, {0x004, "&OK"},     {0x008, "&Retry"},   {0x010, "&No"},
    {0x020, "No to A&ll"}, {0x040, "&Ignore"}, {0x080, "I&gnore All"}, {0x100, "&Cancel"},
};
} // namespace

AtriumCheckMessageBox::AtriumCheckMessageBox(QWidget *parent, const QString &caption, const QString &text,
                                             const QPixmap &icon, int buttonMask, int defaultBit)
    : QDialog(parent, Qt::WindowFlags(0x3100))
{
    setObjectName(QStringLiteral("atrium-check-message-box"));
    setModal(true);
    setWindowTitle(caption);
    setMinimumWidth(600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setPixmap(icon);
        iconLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
        top->addWidget(iconLabel);
    }
    auto *textLabel = new QLabel(text, this);
    textLabel->setWordWrap(true);
    top->addWidget(textLabel);
    layout->addLayout(top);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch();
    for (const CheckButton &entry : kCheckButtons) {
        // A mask of 0x111 shows Yes, No and Cancel.
        if (!(buttonMask & entry.bit))
            continue;
        auto *push = new QPushButton(QString::fromLatin1(entry.caption), this);
        push->setObjectName(QStringLiteral("check-button-%1").arg(entry.bit));
        const int bit = entry.bit;
        connect(push, &QPushButton::clicked, this, [this, bit] { buttonClicked(bit); });
        // A default bit that is not in the mask matches no button, so none is made default here.
        if (entry.bit == defaultBit) {
            push->setDefault(true);
            push->setFocus(Qt::OtherFocusReason);
        }
        row->addWidget(push);
    }
    row->addStretch();
    layout->addLayout(row);
    // The size must be settled first, because the centring below uses it. On a screen 1920 wide
    // starting at 0, a box 600 wide goes to 959 - 300 = 659.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.left() + area.right()) / 2 - width() / 2, (area.top() + area.bottom()) / 2 - height() / 2);
    }
}

void AtriumCheckMessageBox::buttonClicked(int bit)
{
    // Ends exec() with the bit as its result. Yes is 1, the same value as QDialog::Accepted, so it
    // also emits accepted(); the other buttons emit only finished().
    done(bit);
}

int AtriumCheckMessageBox::ask(QWidget *parent, const QString &caption, const QString &text, const QPixmap &icon,
                               int buttonMask, int defaultBit)
{
    auto box = std::make_unique<AtriumCheckMessageBox>(parent, caption, text, icon, buttonMask, defaultBit);
    // Dismissing the box with Escape returns 0, which is no button's bit, so callers must expect
    // it.
    return box->exec();
}
