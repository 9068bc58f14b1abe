#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QTextEdit;

// A list of paths edited as text, one path per line, under an optional label.
class QPathListEdit : public QWidget
{
    Q_OBJECT

public:
    explicit QPathListEdit(QWidget *parent = nullptr);

    void setLabel(const QString &text);
    QString label() const;
    // The non-empty lines; the empty list for an empty text.
    QStringList paths() const;
    void setPaths(const QStringList &paths);
    QTextEdit *textEdit() const { return m_edit; }

private:
    QLabel *m_label = nullptr;
    QTextEdit *m_edit = nullptr;
};
