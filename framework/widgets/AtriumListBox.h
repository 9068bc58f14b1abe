#pragma once

#include "widgets/qt3/Q3ListBox.h"
#include "widgets/qt3/Q3ListBoxItem.h"

#include <QListWidgetItem>

// The library's list box; a non-zero mode sizes it to its entries when shown, and a popup box
// hides itself when pressed outside.
class AtriumListBox : public Q3ListBox
{
    Q_OBJECT

public:
    AtriumListBox(int mode, QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    explicit AtriumListBox(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    int mode() const { return m_mode; }
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_mode = 0;
};

// A bold, centred heading row that cannot be selected.
class ListBoxTitle : public Q3ListBoxText
{
public:
    ListBoxTitle(Q3ListBox *listBox, const QString &text);

    int width(const Q3ListBox *listBox) const override;
    int rtti() const override { return 1001; }
    void paint(QPainter *painter) override;
};

// A separator row that cannot be selected.
class ListBoxSeparator : public Q3ListBoxText
{
public:
    explicit ListBoxSeparator(Q3ListBox *listBox = nullptr);

    int width(const Q3ListBox *listBox) const override;
    int rtti() const override { return 1002; }
    void paint(QPainter *painter) override;
};

// A heading row of a list widget: centred bold text, neither selectable nor enabled.
class ListBoxTitleQt4 : public QListWidgetItem
{
public:
    ListBoxTitleQt4(const QString &text, QListWidget *listWidget);
};

void listBoxPageUp(Q3ListBox *listBox);
void listBoxPageDown(Q3ListBox *listBox);
