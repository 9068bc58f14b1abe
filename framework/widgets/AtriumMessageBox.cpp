/*
 * Builds a message dialog and turns a click, key press or window close into an answer.
 * showMessageBox() first consults the optional setting and may answer without a box; otherwise it
 * builds one and runs it. setUp() creates the label, buttons and check box that the setters and
 * event handlers use, so both constructors call it first. A button click writes the check box
 * state back into the same setting, which steers the next call.
 */
#include "widgets/AtriumMessageBox.h"

#include "properties/PropertyValue.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLabel.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/MessageBoxTitleLabel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct TypeLook {
    int code;
    EmbeddedImage icon;
};

// Leaves *look untouched when it returns false, so it may be read only after true. Question shares
// colour code 46 with Information and differs in its icon.
bool typeLook(int type, TypeLook *look)
{
    switch (type) {
    case AtriumMessageBox::Information: *look = {46, EmbeddedImage::MessageInformation}; return true;
    case AtriumMessageBox::Warning: *look = {47, EmbeddedImage::MessageWarning}; return true;
    case AtriumMessageBox::Critical: *look = {48, EmbeddedImage::MessageError}; return true;
    case AtriumMessageBox::Question: *look = {46, EmbeddedImage::MessageQuestion}; return true;
    case AtriumMessageBox::Success: *look = {42, EmbeddedImage::MessageSuccess}; return true;
    default: return false;
    }
}

} // namespace

AtriumMessageBox::AtriumMessageBox(const QString &caption, const QString &heading, const QString &text, int type,
                                   int button1, int button2, int button3, PropertyValue *remembered,
                                   int checkedMeansTrue, QWidget *parent, const char *name, bool modal,
                                   Qt::WindowFlags flags)
    : AtriumDialog(parent, name, modal, nullptr, QSize(-1, -1), flags | Qt::WindowFlags(0x3100))
{
    // setText() needs the label made here, and setHeading() must come later because setUp() hides
    // the title label, which a non-empty heading shows again.
    setUp(button1, button2, button3, remembered, checkedMeansTrue);
    setCaption(caption);
    setText(text);
    setIcon(type);
    setHeading(heading);
}

AtriumMessageBox::AtriumMessageBox(QWidget *parent, const char *name)
    : AtriumDialog(parent, name, true, nullptr, QSize(-1, -1), Qt::WindowFlags(0x3100))
{
    setUp(1, 0, 0, nullptr, 0);
    setHeading(QString());
}

void AtriumMessageBox::setUp(int button1, int button2, int button3, PropertyValue *remembered, int checkedMeansTrue)
{
    setTitle(QString());
    titleLabel()->hide();
    AtriumFrame *frame = mainFrame();
    m_messageLabel = new AtriumLabel(frame);
    m_messageLabel->setMinimumWidth(350);
    m_messageLabel->setWordWrap(true);
    m_messageLayout = new QVBoxLayout(frame);
    m_messageLayout->setContentsMargins(20, 20, 20, 20);
    m_messageLayout->addWidget(m_messageLabel, 100);
    m_checkBox = nullptr;
    // Only the pointer is kept and it is not deleted here, so the setting must live until the last
    // button click.
    m_remembered = remembered;
    m_checkedMeansTrue = checkedMeansTrue;
    buttonFrame(false);
    addStandardButtons(button1, button2, button3);
    // Without a setting m_checkBox stays null, which callers of checkBox() must expect.
    if (remembered) {
        AtriumFrame *extra = extraButtonFrame();
        auto *row = new QHBoxLayout(extra);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(8);
        row->addSpacing(8);
        m_checkBox = new QCheckBox(QStringLiteral("&Show this dialog next time"), extra);
        m_checkBox->setChecked(true);
        row->addWidget(m_checkBox);
        row->addStretch(100);
    }
    connect(m_messageLabel, &QLabel::linkActivated, this, &AtriumMessageBox::linkActivated);
}

void AtriumMessageBox::setIcon(int type)
{
    auto *label = qobject_cast<MessageBoxTitleLabel *>(titleLabel());
    if (!label)
        return;
    TypeLook look;
    if (typeLook(type, &look)) {
        label->setPaletteColor(PaletteColor(look.code));
        label->setPixmap(embeddedPixmap(look.icon));
    } else {
        // An unlisted type such as NoType clears the colour and picture left by an earlier type.
        label->setPaletteColor(PaletteColor());
        label->setPixmap(QPixmap());
    }
}

void AtriumMessageBox::setHeading(const QString &heading)
{
    titleLabel()->setText(heading);
    titleLabel()->setVisible(!heading.isEmpty());
}

QString AtriumMessageBox::text() const
{
    return m_messageLabel->text();
}

void AtriumMessageBox::setText(const QString &text)
{
    m_messageLabel->setText(text);
}

Qt::TextFormat AtriumMessageBox::textFormat() const
{
    return m_messageLabel->textFormat();
}

void AtriumMessageBox::setTextFormat(Qt::TextFormat format)
{
    m_messageLabel->setTextFormat(format);
}

void AtriumMessageBox::setIconPixmap(const QPixmap &pixmap)
{
    if (auto *label = qobject_cast<MessageBoxTitleLabel *>(titleLabel()))
        label->setPixmap(pixmap);
}

void AtriumMessageBox::addWidget(QWidget *widget, int stretch)
{
    m_messageLayout->addWidget(widget, stretch);
}

void AtriumMessageBox::linkActivated(const QString &link)
{
    if (IAtriumWindow *window = atriumWindow())
        window->externalBrowserShowURL(link);
}

void AtriumMessageBox::buttonClicked()
{
    // A tick means "show again". With m_checkedMeansTrue non-zero the tick is stored as it is;
    // with 0 it is stored inverted, so clearing the box writes true.
    if (m_remembered && m_checkBox) {
        const bool checked = m_checkBox->isChecked();
        m_remembered->setValue(m_checkedMeansTrue ? checked : !checked);
    }
    AtriumDialog::buttonClicked();
}

void AtriumMessageBox::accept()
{
    QDialog::accept();
}

void AtriumMessageBox::keyPressEvent(QKeyEvent *event)
{
    // Escape becomes a click on the escape button. With no such button the key goes on to QDialog,
    // which rejects the dialog.
    if (event->key() == Qt::Key_Escape && escapeButtonIndex() >= 0) {
        escapeButton()->animateClick();
        event->accept();
        return;
    }
    // Lets mnemonics work without Alt: "&Yes" has the shortcut Alt+Y, and dropping the modifier
    // bits leaves Y to compare with the pressed key. With Alt held, the normal shortcut handling
    // is left to do it.
    if (!(event->modifiers() & Qt::AltModifier)) {
        const int key = event->key() & 0x1FFFFFF;
        for (QPushButton *push : findChildren<QPushButton *>()) {
            const QKeySequence shortcut = push->shortcut();
            // A button without a shortcut yields 0; the key != 0 test below keeps it from matching
            // an event that has no key code.
            const int mnemonic = shortcut.isEmpty() ? 0 : (int(shortcut[0].key()) & 0x1FFFFFF);
            if (key != 0 && mnemonic == key) {
                push->animateClick();
                event->accept();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void AtriumMessageBox::closeEvent(QCloseEvent *event)
{
    // The base handler goes first because it can reject the dialog, which sets the result to 0.
    // That 0 is then replaced, so closing the window answers like the escape button; without one
    // it stays 0.
    QDialog::closeEvent(event);
    if (result() == 0 && escapeButtonIndex() >= 0)
        setResult(buttonCode(escapeButtonIndex()));
}

// The low eight bits of a word are the button kind. With flag 0x100, the words 1, 0x102 and 0 give
// 2.
int findButtonWithFlag(int button1, int button2, int button3, int flag)
{
    for (int word : {button1, button2, button3})
        if (word & flag)
            return word & 0xFF;
    return 0;
}

int showMessageBox(int type, QWidget *parent, const QString &caption, const QString &heading, const QString &text,
                   int button1, int button2, int button3, PropertyValue *remembered)
{
    const int inverted = findButtonWithFlag(button1, button2, button3, AtriumDialog::RememberedInverted);
    const int direct = findButtonWithFlag(button1, button2, button3, AtriumDialog::RememberedDirect);
    // The two flags read the setting in opposite senses: true suppresses the box for the inverted
    // button, false for the direct one, and that button's kind is the answer.
    if (inverted != 0 && remembered && remembered->boolValue())
        return inverted;
    if (direct != 0 && remembered && !remembered->boolValue())
        return direct;
    // A main window with updates disabled would not repaint behind the open box, so updates are
    // enabled for exec() and switched off again afterwards.
    QWidget *mainWindow = atriumWindow() ? atriumWindow()->widget() : nullptr;
    const bool updatesWereOff = mainWindow && !mainWindow->updatesEnabled();
    if (updatesWereOff)
        mainWindow->setUpdatesEnabled(true);
    // The direct kind doubles as checkedMeansTrue: non-zero stores the tick unchanged, which
    // matches the tests above.
    auto box = std::make_unique<AtriumMessageBox>(caption, heading, text, type, button1, button2, button3, remembered,
                                                  direct, parent, nullptr, true, Qt::WindowFlags(0x100));
    const int answer = box->exec();
    // The box is destroyed while the main window can still repaint the area it covered.
    box.reset();
    if (updatesWereOff)
        mainWindow->setUpdatesEnabled(false);
    return answer;
}
