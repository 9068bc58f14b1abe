/*
 * Declares the popup and a few free functions that move the selection in a list box. The owner
 * fills and shows the lists through the accessors, sets the signatures and forwards its navigation
 * keys to the slots. A double click on a suggestion comes back as suggestionChosen.
 */
#pragma once

#include "widgets/AtriumFrame.h"

#include <QStringList>

class AtriumListBox;
class AtriumToolButton;
class Q3ListBox;
class Q3ListBoxItem;
class TextIconLabel;
class WidgetSeparator;

// The completion popup at the editor's caret: a signature header with overload buttons, the
// diagnostics of the line and the suggestions, each shown only when it has content.
class SuggestionPopup : public AtriumFrame
{
    Q_OBJECT

public:
    SuggestionPopup(QWidget *parent, const char *name, Qt::WindowFlags flags, QObject *editor);

    // The widgets behind these accessors are children of the popup, so callers must not delete
    // them.
    AtriumListBox *suggestionList() const { return m_suggestionList; }
    AtriumListBox *diagnosticList() const { return m_diagnosticList; }
    TextIconLabel *signatureLabel() const { return m_signatureLabel; }
    QWidget *header() const { return m_header; }
    AtriumToolButton *nextButton() const { return m_nextButton; }
    AtriumToolButton *prevButton() const { return m_prevButton; }
    void setPrototypes(const QStringList &prototypes);
    QStringList prototypes() const { return m_prototypes; }
    int currentPrototype() const { return m_currentPrototype; }
    // Stored and handed back as given; the popup calls nothing on it.
    QObject *editor() const { return m_editor; }

public slots:
    void cursorDown();
    void cursorUp();
    void pageDown();
    void pageUp();
    void home();
    void end();
    void nextPrototype();
    void prevPrototype();
    void diagnosticSelected(int index);
    void suggestionDoubleClicked(Q3ListBoxItem *item);

signals:
    void suggestionChosen(const QString &text);

private:
    void showPrototype(int index);

    WidgetSeparator *m_headerSeparator = nullptr;
    QWidget *m_header = nullptr;
    TextIconLabel *m_signatureLabel = nullptr;
    AtriumToolButton *m_nextButton = nullptr;
    AtriumToolButton *m_prevButton = nullptr;
    WidgetSeparator *m_listSeparator = nullptr;
    AtriumListBox *m_suggestionList = nullptr;
    AtriumListBox *m_diagnosticList = nullptr;
    QObject *m_editor = nullptr;
    QStringList m_prototypes;
    // Index into m_prototypes, or -1 for none; change it through showPrototype so that label and
    // buttons follow.
    int m_currentPrototype = -1;
};

bool listIsAtFirst(const Q3ListBox *list);
bool listIsAtLast(const Q3ListBox *list);
void listSelectFirst(Q3ListBox *list);
void listSelectLast(Q3ListBox *list);
// Without wrap, a step past the end leaves the position unchanged.
void listStepDown(Q3ListBox *list, bool wrap);
void listStepUp(Q3ListBox *list, bool wrap);
