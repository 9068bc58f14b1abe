/*
 * Declares a search field whose button role, Escape behaviour and key forwarding are set
 * separately. The box reports close, cancel and badge clicks as signals and leaves the reaction to
 * its user, but clears the text itself.
 */
#pragma once

#include <QFrame>

class AtriumLineEdit;
class AtriumToolButton;
class PaletteColor;
class QHBoxLayout;

// The framed search field above lists: a line edit with a small button at its right end;
// navigation keys typed in it can go on to the list being filtered.
class SearchBox : public QFrame
{
    Q_OBJECT

public:
    // setButtonMode() takes a plain int; a value outside this list shows a button that does
    // nothing when clicked.
    enum ButtonMode { NoButton = 0, CloseButton = 1, ClearButton = 2, CancelButton = 3 };
    // EscapeIgnored leaves the key to the line edit; with the other actions the box consumes it.
    enum EscapeAction { EscapeIgnored = 0, EscapeClears = 1, EscapeCloses = 2, EscapeClearsThenCloses = 3 };

    explicit SearchBox(QWidget *parent = nullptr, const char *name = nullptr, int buttonMode = ClearButton);

    void setButtonMode(int mode);
    int buttonMode() const { return m_buttonMode; }
    void setEscapeAction(int action) { m_escapeAction = action; }
    int escapeAction() const { return m_escapeAction; }
    void setNavigationTarget(QWidget *target, bool forwardReturn = false);
    QWidget *navigationTarget() const { return m_navigationTarget; }
    AtriumLineEdit *lineEdit() const { return m_lineEdit; }
    AtriumToolButton *button() const { return m_button; }
    void setDescription(const QString &text);
    void setBadgeText(const QString &text);
    void setBadge(const QString &text, const PaletteColor &color, const PaletteColor &hoverColor);

public slots:
    void clearAndFocus();
    // Refreshes only the button's visibility; it does not change the text.
    void textChanged(const QString &text);

signals:
    // Emitted by the button in close mode and also by Escape in the two closing actions.
    void closeClicked();
    void cancelClicked();
    void badgeClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AtriumLineEdit *m_lineEdit = nullptr;
    AtriumToolButton *m_button = nullptr;
    QHBoxLayout *m_layout = nullptr;
    int m_buttonMode = ClearButton;
    int m_escapeAction = EscapeIgnored;
    // Null turns key forwarding off.
    QWidget *m_navigationTarget = nullptr;
    bool m_forwardReturn = false;
};
