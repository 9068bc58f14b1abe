#pragma once

#include "widgets/AtriumDialog.h"

#include <QStringList>

class AtriumListView;
class DisclosurePanel;
class FileSystemLocationSelectorComboBox;
class Q3Accel;
class Q3ComboBox;
class Q3ListViewItem;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPathListEdit;
class QPushButton;
class QSpinBox;
class PropertyValue;
class TargetSelectionWidget;
class TitleItemWithButtons;

// The small modal dialog in which one property value is edited; each property type has its
// subclass that builds the editing widget.
class PropertyEditor : public AtriumDialog
{
    Q_OBJECT

public:
    PropertyEditor(PropertyValue *value, QWidget *parent = nullptr, const char *name = nullptr,
                   const char *settingsName = nullptr);

    virtual void setValue(PropertyValue *value);
    virtual QString value() const;
    PropertyValue *propertyValue() const { return m_value; }
    QWidget *editor() const { return m_editor; }
    // Builds the common body: title, then the editing widget in a grid.
    void buildBody();
    // The dialog's title, at least 450 pixels wide.
    void setTitle(const QString &title);
    // The "Macros:" panel of the editors of texts and paths, null for the others.
    DisclosurePanel *macrosPanel() const { return m_macrosPanel; }
    // The macros that apply to the value, "name=value" a line: the global ones, then those of
    // the project node of a project value.
    QStringList applicableMacros() const;

public slots:
    virtual void createEditingWidget(QGridLayout *grid, int row);
    void checkSize();
    // Stays open with the reason shown when the class would refuse the edited text.
    void accept() override;

protected:
    void addTitleLabel(QGridLayout *grid, int row);
    void setEditor(QWidget *editor) { m_editor = editor; }
    // Whether the frame gets the "Macros:" panel.
    virtual bool showsMacros() const { return false; }

private:
    void addProjectRows(QGridLayout *grid);
    void addMacrosPanel(QGridLayout *grid);

    PropertyValue *m_value = nullptr;
    QWidget *m_editor = nullptr;
    QLabel *m_refusal = nullptr;
    DisclosurePanel *m_macrosPanel = nullptr;
};

class StringEditor : public PropertyEditor
{
    Q_OBJECT

public:
    using PropertyEditor::PropertyEditor;
    QString value() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

protected:
    bool showsMacros() const override { return true; }
};

class COMPortEditor : public StringEditor
{
    Q_OBJECT

public:
    using StringEditor::StringEditor;

protected:
    bool showsMacros() const override { return false; }
};

class IntegerEditor : public PropertyEditor
{
    Q_OBJECT

public:
    using PropertyEditor::PropertyEditor;
    QString value() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;
    QSpinBox *spinBox() const { return m_spin; }

private:
    QSpinBox *m_spin = nullptr;
};

// One list item per line; blank lines are dropped.
class StringListPropertyEditor : public PropertyEditor
{
    Q_OBJECT

public:
    using PropertyEditor::PropertyEditor;
    QString value() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;
    QPathListEdit *listEdit() const { return m_list; }

protected:
    virtual QStringList itemsOf(const QString &text) const;
    virtual QString textOf(const QStringList &items) const;
    bool showsMacros() const override { return true; }

private:
    QPathListEdit *m_list = nullptr;
};

// Statements split at unescaped semicolons, one per line, joined again with line feeds.
class JavaScriptPropertyEditor : public StringListPropertyEditor
{
    Q_OBJECT

public:
    using StringListPropertyEditor::StringListPropertyEditor;

protected:
    QStringList itemsOf(const QString &text) const override;
    QString textOf(const QStringList &items) const override;
    bool showsMacros() const override { return false; }
};

// A printf-style floating-point format: "%." precision and the letter g, f or e.
class FloatingPointFormatEditor : public PropertyEditor
{
    Q_OBJECT

public:
    explicit FloatingPointFormatEditor(PropertyValue *value, QWidget *parent = nullptr);
    void setValue(PropertyValue *value) override;
    QString value() const override;
    QComboBox *formatCombo() const { return m_format; }
    QComboBox *precisionCombo() const { return m_precision; }
    void createEditingWidget(QGridLayout *grid, int row) override;

private:
    QList<QLabel *> m_pendingLabels;
    QComboBox *m_format = nullptr;
    QComboBox *m_precision = nullptr;
};

class EnumerationEditor : public PropertyEditor
{
    Q_OBJECT

public:
    using PropertyEditor::PropertyEditor;
    QString value() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;
};

class ExtendedEnumerationEditor : public PropertyEditor
{
    Q_OBJECT

public:
    using PropertyEditor::PropertyEditor;
    QString value() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

public slots:
    void listBoxCurrentChanged(int index);

private:
    Q3Accel *m_accel = nullptr;
    QString m_highlighted;
};

class FileSystemLocationEditor : public PropertyEditor
{
    Q_OBJECT

public:
    using PropertyEditor::PropertyEditor;
    QString value() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

protected:
    bool showsMacros() const override { return true; }
};

class FilterEditor : public PropertyEditor
{
    Q_OBJECT

public:
    using PropertyEditor::PropertyEditor;
    QString value() const override;
    void createEditingWidget(QGridLayout *grid, int row) override;

private:
    QComboBox *m_combo = nullptr;
};

// The editors whose body is a list view of checkable rows.
class CheckListEditor : public PropertyEditor
{
    Q_OBJECT

public:
    using PropertyEditor::PropertyEditor;
    AtriumListView *listView() const { return m_list; }
    void createEditingWidget(QGridLayout *grid, int row) override;
    // The texts of the checked rows joined with ";".
    QString value() const override;

public slots:
    void doubleClicked(Q3ListViewItem *item);

protected:
    AtriumListView *m_list = nullptr;
};

// The build order of the projects: each row's sort group is its place.
class ProjectDependencyEditor : public CheckListEditor
{
    Q_OBJECT

public:
    using CheckListEditor::CheckListEditor;
    void createEditingWidget(QGridLayout *grid, int row) override;
    QPushButton *earlierButton() const { return m_earlier; }
    QPushButton *laterButton() const { return m_later; }

public slots:
    void buildEarlier();
    void buildLater();
    void updateButtons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void move(int direction);

    QPushButton *m_earlier = nullptr;
    QPushButton *m_later = nullptr;
};

class InheritedConfigurationEditor : public CheckListEditor
{
    Q_OBJECT

public:
    using CheckListEditor::CheckListEditor;
};

class BatchBuildConfigurationsEditor : public CheckListEditor
{
    Q_OBJECT

public:
    using CheckListEditor::CheckListEditor;
};

// The project's build configurations in a public and a private section, each under a heading
// with add and remove buttons. The names are handed in until the project explorer supplies them.
class ConfigurationEditor : public CheckListEditor
{
    Q_OBJECT

public:
    using CheckListEditor::CheckListEditor;

    void setConfigurations(const QStringList &publicNames, const QStringList &privateNames);
    QStringList publicConfigurations() const { return m_publicNames; }
    QStringList privateConfigurations() const { return m_privateNames; }
    TitleItemWithButtons *publicHeading() const { return m_publicHeading; }
    TitleItemWithButtons *privateHeading() const { return m_privateHeading; }

    // Clears the list, lays out the sections and makes the selected row the current one.
    void refresh();
    void addSections();
    // One row per configuration of the section other than "Common"; the private section ends
    // with a disabled "Common" row.
    void fillConfigurationSection(TitleItemWithButtons *heading, bool isPublic);

public slots:
    void createPublicConfiguration();
    void createPrivateConfiguration();
    void removeConfiguration();
    void renameConfiguration();

private:
    void createConfiguration(bool isPublic);

    QStringList m_publicNames;
    QStringList m_privateNames;
    TitleItemWithButtons *m_publicHeading = nullptr;
    TitleItemWithButtons *m_privateHeading = nullptr;
};

// Opens the editor that suits the property's type; true with the new text when accepted.
bool editProperty(PropertyValue *value, QWidget *parent, QString *newText);
