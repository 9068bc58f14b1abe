#pragma once

#include <QWidget>

class PropertyValue;
class QGridLayout;
class QVBoxLayout;

// The layout base of hand-built options pages: rows, headings, separators and grids of
// columns or rows, and rows made of property acceptors chosen by the value's type.
class OptionsWidget : public QWidget
{
    Q_OBJECT

public:
    OptionsWidget(QWidget *parent, const char *name = nullptr);

    void addWidget(QWidget *widget, int stretch = 0);
    void addRow(QWidget *w1, QWidget *w2 = nullptr, QWidget *w3 = nullptr, QWidget *w4 = nullptr,
                QWidget *w5 = nullptr);
    void addHeading(const QString &title);
    void addStretch();
    void addSeparator();
    void beginColumns(int columns, bool extraColumn);
    void beginRows(int rows, bool extraColumn);
    void endGrid();
    QGridLayout *gridLayout() const;
    QVBoxLayout *mainLayout() const { return m_mainLayout; }

    void addPropertyRow(PropertyValue *value);
    void addBooleanRow(PropertyValue *value);
    void addIntegerRangeRow(PropertyValue *value);
    void addStringRow(PropertyValue *value);
    void addEnumerationRow(PropertyValue *value);
    void addStringListRow(PropertyValue *value);
    void addFontRow(PropertyValue *value);
    void addPathRow(PropertyValue *value, bool directory, int options);
    void addRadioButtonRow(PropertyValue *value, int orientation);

private:
    QWidget *rowLabel(const QString &text);

    QVBoxLayout *m_mainLayout = nullptr;
    QGridLayout *m_columnGrid = nullptr;
    QGridLayout *m_rowGrid = nullptr;
    int m_column = 0;
    int m_row = 0;
    bool m_extraColumn = false;
    int m_columns = 0;
    int m_rows = 0;
};

// The title with its first character kept and the rest in lower case, then ":    ".
QString optionsRowLabel(const QString &title);
