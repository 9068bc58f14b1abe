#pragma once

#include <QComboBox>

class AtriumLineEdit;

// The combo box on QComboBox; an editable one uses the library's line edit.
class AtriumComboBoxQt4 : public QComboBox
{
    Q_OBJECT

public:
    explicit AtriumComboBoxQt4(QWidget *parent = nullptr, const char *name = nullptr);
    AtriumComboBoxQt4(bool editable, QWidget *parent = nullptr, const char *name = nullptr);

    AtriumLineEdit *atriumLineEdit() const { return m_lineEdit; }
    void setDescription(const QString &text);
    void setShowDescriptionWhenFocused(bool show);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    AtriumLineEdit *m_lineEdit = nullptr;
};
