#pragma once

#include <QCursor>
#include <QDialog>
#include <QSize>

#include <array>
#include <memory>

class AtriumFrame;
class DisclosurePanel;
class PaletteColor;
class EnvironmentPropertyValue;
class PropertyClass;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The base of every dialog: regions made on first request (header, main frame, button frames,
// a disclosure extension), a caption from the user-interface definition decorated with the
// product title, remembered geometry and standard buttons whose click ends the dialog with
// their kind.
class AtriumDialog : public QDialog
{
    Q_OBJECT

public:
    // Flag bits of a standard-button word; the low byte is the kind.
    enum ButtonFlag {
        DefaultButton = 0x100,
        EscapeButton = 0x200,
        NotAutoDefault = 0x400,
        RememberedInverted = 0x800,
        RememberedDirect = 0x1000,
        ClickAccepts = 0x2000,
        ClickRejects = 0x4000,
        NotRouted = 0x8000,
    };

    AtriumDialog(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                 const char *settingsName = nullptr, const QSize &defaultSize = QSize(-1, -1),
                 Qt::WindowFlags flags = {});
    ~AtriumDialog() override;

    QVBoxLayout *mainLayout();
    QFrame *headerFrame();
    AtriumFrame *mainFrame();
    QLabel *titleLabel() const { return m_titleLabel; }
    AtriumFrame *existingButtonFrame() const { return m_buttonFrame; }
    AtriumFrame *buttonFrame(bool sizeGrip = false);
    AtriumFrame *extraButtonFrame(bool sizeGrip = false);
    DisclosurePanel *extensionPanel();

    void setTitle(const QString &title);
    void setColoredTitle(const QString &title, const PaletteColor &color);
    void addStandardButtons(int first, int second = 0, int third = 0, int leadingSpace = 0);

    int buttonIndex(int code) const;
    QPushButton *button(int code) const;
    // Indexes outside 0 to buttonCount - 1 give 0 or null.
    int buttonCode(int index) const { return validIndex(index) ? m_buttonCodes[size_t(index)] : 0; }
    int buttonFlags(int index) const { return validIndex(index) ? m_buttonFlags[size_t(index)] : 0; }
    QPushButton *buttonAt(int index) const { return validIndex(index) ? m_buttons[size_t(index)] : nullptr; }
    int buttonCount() const { return m_buttonCount; }
    int defaultButtonIndex() const { return m_defaultButtonIndex; }
    int escapeButtonIndex() const { return m_escapeButtonIndex; }
    QPushButton *escapeButton() const { return buttonAt(m_escapeButtonIndex); }
    EnvironmentPropertyValue *geometryValue() const { return m_geometryValue.get(); }
    QSize extensionSize(int index) const { return m_extensionSizes[size_t(index)]; }

public slots:
    void accept() override;
    void reject() override;
    virtual void toggleExtension();
    virtual void setCaption(const QString &caption);
    virtual void buttonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool validIndex(int index) const { return index >= 0 && index < m_buttonCount; }
    int extensionStateIndex() const;

    QVBoxLayout *m_mainLayout = nullptr;
    std::unique_ptr<PropertyClass> m_geometryClass;
    std::unique_ptr<EnvironmentPropertyValue> m_geometryValue;
    QFrame *m_headerFrame = nullptr;
    AtriumFrame *m_mainFrame = nullptr;
    QLabel *m_titleLabel = nullptr;
    AtriumFrame *m_buttonFrame = nullptr;
    AtriumFrame *m_extraButtonFrame = nullptr;
    std::array<QSize, 2> m_extensionSizes{QSize(-1, -1), QSize(-1, -1)};
    DisclosurePanel *m_extension = nullptr;
    int m_buttonCount = 0;
    std::array<int, 3> m_buttonCodes{};
    std::array<int, 3> m_buttonFlags{};
    int m_defaultButtonIndex = -1;
    int m_escapeButtonIndex = -1;
    std::array<QPushButton *, 3> m_buttons{};
    bool m_cursorSuspended = false;
    QCursor m_savedCursor;
};

// The caption of a standard-button kind (1 "OK" ... 25 "&Discard"); empty for 26 and 27 and
// for kinds outside the table.
QString standardButtonCaption(int kind);
