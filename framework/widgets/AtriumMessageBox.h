#pragma once

#include "widgets/AtriumDialog.h"

class AtriumLabel;
class PropertyValue;
class QBoxLayout;
class QCheckBox;

// A question or notice: a coloured header with icon and heading, the message, up to three
// standard buttons and, with a setting, "&Show this dialog next time".
class AtriumMessageBox : public AtriumDialog
{
    Q_OBJECT

public:
    enum MessageType { NoType = 0, Information = 1, Warning = 2, Critical = 3, Question = 4, Success = 5 };

    AtriumMessageBox(const QString &caption, const QString &heading, const QString &text, int type, int button1,
                     int button2, int button3, PropertyValue *remembered, int checkedMeansTrue,
                     QWidget *parent = nullptr, const char *name = nullptr, bool modal = true,
                     Qt::WindowFlags flags = {});
    // One "OK", no setting, empty heading and text.
    explicit AtriumMessageBox(QWidget *parent, const char *name = nullptr);

    // The header colour and picture of a message type; other values give neither.
    void setIcon(int type);
    void setHeading(const QString &heading);
    QString text() const;
    void setText(const QString &text);
    Qt::TextFormat textFormat() const;
    void setTextFormat(Qt::TextFormat format);
    void setIconPixmap(const QPixmap &pixmap);
    void addWidget(QWidget *widget, int stretch = 0);
    QCheckBox *checkBox() const { return m_checkBox; }
    AtriumLabel *messageLabel() const { return m_messageLabel; }

public slots:
    void linkActivated(const QString &link);
    void buttonClicked() override;
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setUp(int button1, int button2, int button3, PropertyValue *remembered, int checkedMeansTrue);

    AtriumLabel *m_messageLabel = nullptr;
    QBoxLayout *m_messageLayout = nullptr;
    QCheckBox *m_checkBox = nullptr;
    PropertyValue *m_remembered = nullptr;
    int m_checkedMeansTrue = 0;
};

// The kind of the first button word (in order) that carries the flag, else 0.
int findButtonWithFlag(int button1, int button2, int button3, int flag);

// Shows a message box and returns the kind of the clicked button; answers at once without
// showing anything when the setting says the user chose not to see it again.
int showMessageBox(int type, QWidget *parent, const QString &caption, const QString &heading, const QString &text,
                   int button1, int button2 = 0, int button3 = 0, PropertyValue *remembered = nullptr);
