#pragma once

#include "shell/TextLogWidget.h"

#include <QPointer>

class AtriumListBox;
class AutocompleteInterface;
class PropertyValue;
class Q3PopupMenu;

// A text log whose last line is a prompt and one editable input line. A submitted line joins
// the history (kept in a setting when one is given) and is handed out through inputReady;
// the owner prints the result and starts the next input.
class ConsoleWidget : public TextLogWidget
{
    Q_OBJECT

public:
    explicit ConsoleWidget(QWidget *parent = nullptr, PropertyValue *historySetting = nullptr,
                           AutocompleteInterface *completer = nullptr);
    ~ConsoleWidget() override;

    void insertText(const QString &text) override;

    void setInput(const QString &text, int cursor);
    void insertCharacter(QChar character);
    void submitInput();
    // Ends the input of the current line: the history, then inputReady.
    void commitInput();
    void hideCompletions();
    void hideCompletionList() { hideCompletions(); }
    bool isOverwrite() const { return m_overwrite; }
    bool isOverwriteMode() const { return m_overwrite; }
    void setNewlineOnEnter(bool on) { m_newlineOnEnter = on; }
    void setEchoNewline(bool on) { m_newlineOnEnter = on; }

    bool isInputActive() const { return m_inputActive; }
    int inputCursor() const { return m_inputCursor; }
    int historyIndex() const { return m_historyIndex; }
    int historyPosition() const { return m_historyIndex; }
    QString prompt() const { return m_prompt; }
    QStringList history() const { return m_history; }
    bool isHistoryEmpty() const { return m_history.isEmpty(); }
    AtriumListBox *completionList() const;

public slots:
    void startInput(const QString &prompt);
    void startInput();
    void lineStart();
    void lineEnd();
    void del();
    void deleteBack();
    void overwriteToggle();
    void addHistoryMenu(Q3PopupMenu *menu);
    void clear() override;
    void setInputString(const QString &text);
    QString inputString() const { return m_input; }
    void historySelected(int index);
    void completionSelected(const QString &word);

signals:
    void inputReady(const QString &line);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void complete();
    void showHistoryEntry(int index);

    bool m_inputActive = false;
    int m_inputCursor = 0;
    int m_historyIndex = -1;
    QString m_prompt;
    QString m_input;
    QStringList m_history;
    bool m_overwrite = false;
    bool m_newlineOnEnter = true;
    bool m_pointerEnteredList = false;
    QPointer<AtriumListBox> m_completionList;
    AutocompleteInterface *m_completer = nullptr;
    int m_completionWordStart = -1;
    PropertyValue *m_historySetting = nullptr;
};
