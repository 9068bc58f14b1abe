#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QMyListBox;

// The content of an undo or redo history menu: the list of steps and, below it, how many of
// them choosing the hovered row takes back.
class QUndoWidget : public QWidget
{
    Q_OBJECT

public:
    // The kind is the word the label starts with: "Undo" or "Redo".
    QUndoWidget(const QString &kind, QWidget *parent);

    QString kind() const { return m_kind; }
    QMyListBox *listBox() const { return m_list; }
    QLabel *label() const { return m_label; }

public slots:
    // The label for rows 0 up to lastCounted.
    void showActionCount(int lastCounted);

private:
    QString m_kind;
    QMyListBox *m_list = nullptr;
    QLabel *m_label = nullptr;
};
