#pragma once

#include "widgets/AtriumFrame.h"

#include <memory>

class AtriumLineEdit;
class AtriumListBox;
class FileMatcher;
class PropertyValue;
class Q3ListBoxItem;
class SearchBox;

// The path field of the file and folder dialogs: a "Browse" badge opens the file dialog of the
// mode, typing shows matching paths in a list under the field.
class FileSelectorComboBox : public AtriumFrame
{
    Q_OBJECT

public:
    enum Mode { ExistingFile = 0, Directory = 1, AnyFile = 2 };

    FileSelectorComboBox(int mode, QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~FileSelectorComboBox() override;

    virtual void setText(const QString &text);
    virtual QString text() const;
    AtriumLineEdit *lineEdit() const { return m_lineEdit; }
    AtriumListBox *matchList() const { return m_matchList.get(); }
    SearchBox *searchBox() const { return m_searchBox; }
    int mode() const { return m_mode; }
    bool isEdited() const { return m_edited; }

public slots:
    void textChanged();
    void browse();
    void matchActivated(int index);
    void itemHighlighted(Q3ListBoxItem *item);
    void itemClicked(Q3ListBoxItem *item);

signals:
    void fileSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    AtriumLineEdit *m_lineEdit = nullptr;
    std::unique_ptr<AtriumListBox> m_matchList;
    SearchBox *m_searchBox = nullptr;
    std::unique_ptr<FileMatcher> m_matcher;
    int m_mode = ExistingFile;
    bool m_edited = false;
};

// The selector bound to one property value; a folder property browses for folders.
class FileSystemLocationSelectorComboBox : public FileSelectorComboBox
{
    Q_OBJECT

public:
    FileSystemLocationSelectorComboBox(PropertyValue *value, QWidget *parent = nullptr);

    PropertyValue *propertyValue() const { return m_value; }
    void setText(const QString &text) override;
    QString text() const override;

private:
    PropertyValue *m_value = nullptr;
};
