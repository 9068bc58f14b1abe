/*
 * Builds a dialog from regions created on demand and closes it with the kind of the clicked
 * button. The constructor suspends a busy cursor until destruction, sets the caption, and applies
 * a stored geometry or the default size. addStandardButtons() decodes up to three words into
 * parallel arrays of kinds, flags and buttons, which the lookups and buttonClicked() share.
 * accept() and reject() write the geometry back, and resizeEvent() records a size per extension
 * state for toggleExtension() to apply.
 */
#include "widgets/AtriumDialog.h"

#include "base/ProductIdentity.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "widgets/AtriumFrame.h"
#include "widgets/DisclosurePanel.h"
#include "widgets/DisclosureWidget.h"
#include "widgets/UserInterfaceText.h"
#include "widgets/GeometryProperty.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/MessageBoxTitleLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The index is the button kind, so the order must not change: kind 8 is "Yes to &All".
const char *const kButtonCaptions[] = {
    "",          "OK",        "Cancel",     "&Yes",      "&No",        "&Abort",  "&Retry",
    "&Ignore",   "Yes to &All", "N&o to All", "Save &All", "Save &None", "&Install", "&Overwrite",
    "As &Binary", "As &Text",  "Save &As",   "&Save",     "C&lose",     "&Back",   "&Forward",
    "< &Prev",   "&Next >",   "Go To",      "&Recover",  "&Discard",   "",        "",
};

bool validKind(int kind)
{
    // The upper bound is the last index of the caption table and must move with it;
    // addStandardButtons() tests the same number.
    return kind >= 1 && kind <= 27;
}

QRect desktopGeometry()
{
    // The virtual geometry spans all screens of the desktop, so a position on a second monitor
    // counts as visible. Without a screen the result is a null rectangle.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

} // namespace

QString standardButtonCaption(int kind)
{
    return validKind(kind) ? QString::fromLatin1(kButtonCaptions[kind]) : QString();
}

AtriumDialog::AtriumDialog(QWidget *parent, const char *name, bool modal, const char *settingsName,
                           const QSize &defaultSize, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    if (const QCursor *busy = QApplication::overrideCursor()) {
        // The cursor is copied before the restore, because restoring pops it off Qt's stack and
        // ends the life of the object pointed to. The destructor pushes the copy back.
        m_savedCursor = *busy;
        m_cursorSuspended = true;
        QApplication::restoreOverrideCursor();
    }
    // The text key is made from the object name, which therefore has to be set first. During
    // construction this virtual call runs AtriumDialog's own setCaption(), not an override.
    if (name)
        setCaption(userInterfaceText(objectTextKey(objectName(), QStringLiteral(".caption"))));
    if (IAtriumWindow *window = atriumWindow())
        if (QWidget *widget = window->widget(); widget && !widget->windowIcon().isNull())
            setWindowIcon(widget->windowIcon());
    // Without a settings registry (tools, tests) the dialog simply remembers nothing.
    if (settingsName && EnvironmentSettings::instance()) {
        const QString internal = QStringLiteral("(Internal)");
        m_geometryClass = std::make_unique<PropertyClass>(
            QStringLiteral("Environment/%1/Geometry").arg(QString::fromLatin1(settingsName)), int(PropertyClass::String),
            internal, internal, internal, internal, QString(), 0);
        // The value is built on a raw pointer to the class object. The header declares the class
        // member first, so the value is destroyed before it.
        m_geometryValue = std::make_unique<EnvironmentPropertyValue>(m_geometryClass.get(), 1);
    }
    QRect rect = m_geometryValue ? geometryFromProperty(m_geometryValue.get()) : QRect(0, 0, 0, 0);
    // A width and height of zero mean that no geometry was found. The default size then applies,
    // unless it is negative as in the default argument. With no parent and a desktop of 1920 by
    // 1080, a default of 400 by 300 gives the position 760, 390.
    if (rect.width() == 0 && rect.height() == 0 && defaultSize.width() >= 0 && defaultSize.height() >= 0) {
        const QSize area = parent ? parent->size() : desktopGeometry().size();
        rect = QRect((area.width() - defaultSize.width()) / 2, (area.height() - defaultSize.height()) / 2,
                     defaultSize.width(), defaultSize.height());
    }
    // Only the part on the desktop is used: 400 pixels starting at x 1800 on a desktop 1920 wide
    // shrink to 120. If no part is visible, the size is kept and the position is left to the
    // window system.
    const QRect visible = rect.intersected(desktopGeometry());
    if (!visible.isEmpty())
        setGeometry(visible);
    else if (rect.width() >= 1 && rect.height() >= 1)
        resize(rect.size());
}

AtriumDialog::~AtriumDialog()
{
    if (m_cursorSuspended)
        QApplication::setOverrideCursor(m_savedCursor);
}

QVBoxLayout *AtriumDialog::mainLayout()
{
    // Regions are appended to this column on their first request, so the order of those calls is
    // the order from top to bottom. A header requested after the main frame lands below it.
    if (!m_mainLayout) {
        m_mainLayout = new QVBoxLayout(this);
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
        m_mainLayout->setSpacing(0);
    }
    return m_mainLayout;
}

QFrame *AtriumDialog::headerFrame()
{
    if (!m_headerFrame) {
        m_headerFrame = new QFrame(this);
        m_headerFrame->setObjectName(QStringLiteral("atrium-dialog-header-frame"));
        m_headerFrame->setBackgroundRole(QPalette::Base);
        m_headerFrame->setAutoFillBackground(true);
        mainLayout()->addWidget(m_headerFrame, 0);
    }
    return m_headerFrame;
}

AtriumFrame *AtriumDialog::mainFrame()
{
    if (!m_mainFrame) {
        m_mainFrame = new AtriumFrame(this, "atrium-dialog-main-frame");
        m_mainFrame->setFrameStyle(0);
        // With stretch 100 against 0 for the other regions, the main frame takes the spare height.
        mainLayout()->addWidget(m_mainFrame, 100);
    }
    return m_mainFrame;
}

AtriumFrame *AtriumDialog::buttonFrame(bool sizeGrip)
{
    if (!m_buttonFrame) {
        m_buttonFrame = new AtriumFrame(this, "atrium-dialog-button-frame");
        m_buttonFrame->setFrameStyle(0);
        mainLayout()->addWidget(m_buttonFrame, 0);
        // The size grip is decided by the call that creates the frame; later calls ignore the
        // argument.
        if (sizeGrip)
            m_buttonFrame->addSizeGrip();
    }
    return m_buttonFrame;
}

AtriumFrame *AtriumDialog::extraButtonFrame(bool sizeGrip)
{
    if (!m_extraButtonFrame) {
        m_extraButtonFrame = new AtriumFrame(this, "atrium-dialog-button-frame");
        m_extraButtonFrame->setFrameStyle(0);
        mainLayout()->addWidget(m_extraButtonFrame, 0);
        if (sizeGrip)
            m_extraButtonFrame->addSizeGrip();
    }
    // This runs on later calls too, so asking for the frame brings it back after it was hidden.
    m_extraButtonFrame->show();
    return m_extraButtonFrame;
}

DisclosurePanel *AtriumDialog::extensionPanel()
{
    if (!m_extension) {
        AtriumFrame *frame = mainFrame();
        // The caller places the panel in the body's layout and fills its contents.
        m_extension = new DisclosurePanel(QString(), frame, nullptr, 1.0);
        m_extension->setBackgroundMode(frame->backgroundMode());
        // Both signals lead to one slot, which reads the new state from the disclosure widget.
        connect(m_extension->disclosureWidget(), &DisclosureWidget::revealed, this, &AtriumDialog::toggleExtension);
        connect(m_extension->disclosureWidget(), &DisclosureWidget::concealed, this, &AtriumDialog::toggleExtension);
    }
    return m_extension;
}

void AtriumDialog::setTitle(const QString &title)
{
    setColoredTitle(title, PaletteColor(46));
}

void AtriumDialog::setColoredTitle(const QString &title, const PaletteColor &color)
{
    QFrame *header = headerFrame();
    if (!header->layout()) {
        auto *layout = new QHBoxLayout(header);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    auto *label = new MessageBoxTitleLabel(title, header, false);
    label->setPaletteColor(color);
    // Deleting the old label also takes it out of the layout, so the header keeps one title. A
    // pointer obtained earlier from titleLabel() is invalid afterwards.
    delete m_titleLabel;
    m_titleLabel = label;
    // The cast relies on the header's layout being a QHBoxLayout, so a caller must not install
    // another type there.
    static_cast<QHBoxLayout *>(header->layout())->addWidget(label, 100);
}

void AtriumDialog::addStandardButtons(int first, int second, int third, int leadingSpace)
{
    // A later word without the earlier ones is a caller's slip: the row falls back to one "OK".
    if ((third != 0 && second == 0) || (second != 0 && first == 0))
        first = second = third = 0;
    AtriumFrame *frame = buttonFrame(true);
    // The frame must not have a layout yet, since Qt refuses a second one on the same widget.
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(8);
    if (leadingSpace != 0)
        layout->addSpacing(leadingSpace);
    layout->addStretch(100);

    // For the words 0x103, 0x204 and 0 the loop gives kinds 3 and 4, "&Yes" and "&No", with index
    // 0 as default, index 1 as escape and a count of 2.
    const int words[3] = {first, second, third};
    m_buttonCount = 0;
    for (int i = 0; i < 3; ++i) {
        const int word = words[i];
        // The default and escape marks count even on a word without a button; a later word wins.
        if (word & DefaultButton)
            m_defaultButtonIndex = i;
        if (word & EscapeButton)
            m_escapeButtonIndex = i;
        int kind = word & 0xFF;
        // A gap ends the row, which keeps the arrays filled from index 0. If the second word has
        // flags but no kind, the count stays 1 and the third word is skipped as well.
        if (i > 0 && (kind == 0 || m_buttonCount < i))
            continue;
        // A first word without a kind, or a kind above the table, becomes "OK".
        if (kind == 0 || kind > 27)
            kind = 1;
        m_buttonCodes[size_t(i)] = kind;
        m_buttonFlags[size_t(i)] = word & ~0xFF;
        ++m_buttonCount;
    }
    for (int i = 0; i < m_buttonCount; ++i) {
        const int flags = m_buttonFlags[size_t(i)];
        auto *push = new QPushButton(standardButtonCaption(m_buttonCodes[size_t(i)]), frame);
        push->setObjectName(QStringLiteral("button%1").arg(i + 1));
        if (i == m_defaultButtonIndex) {
            push->setDefault(true);
            push->setFocus(Qt::OtherFocusReason);
        }
        push->setAutoDefault(!(flags & NotAutoDefault));
        push->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(push, 0);
        // A NotRouted button does not report its kind; its click ends the dialog here only if it
        // also carries an accept or reject mark.
        if (!(flags & NotRouted))
            connect(push, &QPushButton::clicked, this, &AtriumDialog::buttonClicked);
        m_buttons[size_t(i)] = push;
    }
    // After the code reports, so that accept() or reject() has the last word on the result.
    for (int i = 0; i < m_buttonCount; ++i) {
        const int flags = m_buttonFlags[size_t(i)];
        if (flags & ClickRejects)
            connect(m_buttons[size_t(i)], &QPushButton::clicked, this, &AtriumDialog::reject);
        if (flags & ClickAccepts)
            connect(m_buttons[size_t(i)], &QPushButton::clicked, this, &AtriumDialog::accept);
    }
}

int AtriumDialog::buttonIndex(int code) const
{
    if (m_buttonCount == 0)
        return -1;
    // If two buttons share a kind, the lower index wins; buttonAt() reaches the other. The count
    // checks keep unused slots, which hold 0, from matching.
    if (code == m_buttonCodes[0])
        return 0;
    if (m_buttonCount == 1)
        return -1;
    if (code == m_buttonCodes[1])
        return 1;
    if (m_buttonCount == 3 && code == m_buttonCodes[2])
        return 2;
    return -1;
}

QPushButton *AtriumDialog::button(int code) const
{
    const int index = buttonIndex(code);
    return index < 0 ? nullptr : m_buttons[size_t(index)];
}

void AtriumDialog::buttonClicked()
{
    int code = 0;
    for (int i = 0; i < m_buttonCount; ++i)
        if (sender() && sender() == m_buttons[size_t(i)])
            code = m_buttonCodes[size_t(i)];
    // The result is the kind: "OK" gives 1, the value of QDialog::Accepted, but "Cancel" gives 2,
    // not QDialog::Rejected. A direct call without a sender gives 0.
    QDialog::done(code);
}

void AtriumDialog::accept()
{
    if (m_geometryValue)
        saveGeometryProperty(m_geometryValue.get(), geometry());
    QDialog::accept();
}

void AtriumDialog::reject()
{
    // QDialog also comes here for the Escape key and for closing the window, so the geometry is
    // stored in those cases too.
    if (m_geometryValue)
        saveGeometryProperty(m_geometryValue.get(), geometry());
    QDialog::reject();
}

void AtriumDialog::setCaption(const QString &caption)
{
    const QString title = QString::fromUtf8(productTitle()) + QStringLiteral(" V") + QString::fromUtf8(productVersionString());
    setWindowTitle(caption.isEmpty() ? title : title + QStringLiteral(" - ") + caption);
}

int AtriumDialog::extensionStateIndex() const
{
    // Index 0 is the revealed state; index 1 is the concealed one and also stands for a dialog
    // without an extension.
    return !m_extension || m_extension->disclosureWidget()->isConcealed() ? 1 : 0;
}

void AtriumDialog::toggleExtension()
{
    if (!m_extension)
        return;
    // This is the size last recorded in the state just entered. It is still -1 by -1 if the dialog
    // was never resized in that state, and the size is then left alone.
    const QSize size = m_extensionSizes[size_t(extensionStateIndex())];
    if (size.width() >= 0 && size.height() >= 0)
        setFixedSize(size);
}

void AtriumDialog::resizeEvent(QResizeEvent *event)
{
    m_extensionSizes[size_t(extensionStateIndex())] = event->size();
    QDialog::resizeEvent(event);
}
