/*
 * Builds the frameless, modal about box: a picture in a thin frame, with the product text and an
 * OK button laid over it. aboutText assembles the text as HTML from the product identity and the
 * versions it is given, and the constructor shows it. The picture's size decides the size of the
 * dialog and the place of the button, whose top edge in turn limits the text.
 */
#include "widgets/AboutDialog.h"

#include "base/ProductIdentity.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLabel.h"
#include "widgets/EmbeddedImages.h"

#include <QPushButton>
#include <QVBoxLayout>

QString aboutText(const char *gnuVersion, const char *clangVersion)
{
    QString text = QString::fromUtf8(productFullName());
    text += QStringLiteral("<br/>Release ") + QString::fromUtf8(productReleaseString());
    text += QStringLiteral("&nbsp;&nbsp;Build ") + QString::fromUtf8(productBuildNumber()) + u'.'
        + QString::fromUtf8(productBuildRevision());
    text += QStringLiteral("<br/>Linux x86");
    text += QStringLiteral("<br/>");
    // Stops at the null that ends the list, and a null list adds nothing.
    for (const char *const *line = copyrightTexts(); line && *line; ++line)
        text += QStringLiteral("<br/>\u00A9 ") + QString::fromUtf8(*line);
    if (gnuVersion)
        text += QStringLiteral("<br/><br/>GCC/BINUTILS: Built using the GNU RISC-V Toolchain version ")
            + QString::fromUtf8(gnuVersion) + QStringLiteral(" source distribution");
    if (clangVersion)
        text += QStringLiteral("<br/><br/>Clang/LLVM: Built using the version ") + QString::fromUtf8(clangVersion)
            + QStringLiteral(" source distribution");
    return text;
}

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setModal(true);
    QFont small = font();
    small.setPointSize(7);
    setFont(small);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *frame = new AtriumFrame(this, "about-dialog-frame");
    frame->setFrameColor(Qt::black);
    layout->addWidget(frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->setSpacing(0);
    auto *image = new AtriumLabel(frame);
    image->setFrameStyle(0);
    const QPixmap about = embeddedPixmap(EmbeddedImage::About);
    image->setPixmap(about);
    frameLayout->addWidget(image);
    // Two pixels more than the picture each way, for the frame's margin of 1 on either side.
    setFixedSize(about.width() + 2, about.height() + 2);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_ok->resize(80, 24);
    // Button and text are in no layout, so they are placed by hand; an 80 wide button at width -
    // 110 ends 30 pixels short of the picture's width.
    m_ok->move(about.width() - 110, about.height() - 50);
    connect(m_ok, &QPushButton::clicked, this, &AboutDialog::accept);

    m_text = new QLabel(this);
    m_text->setAlignment(Qt::AlignBottom);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setWordWrap(true);
    m_text->setFrameStyle(0);
    m_text->setStyleSheet(QStringLiteral("QLabel { color: #808080; background-color: white; }"));
    // Both corners belong to the rectangle: x runs from 30 to 309, 280 pixels, and the last row is
    // just above the button.
    m_text->setGeometry(QRect(QPoint(30, 80), QPoint(309, m_ok->y() - 1)));
    m_text->setText(aboutText(toolchainVersion(), nullptr));
}
