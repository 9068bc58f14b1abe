#pragma once

#include "widgets/SearchBox.h"

#include <QMap>
#include <QStringList>

class AtriumListBox;
class Q3ListBoxItem;

// An address field with completion: matching entries pop up under it and Tab, the arrow and
// page keys move through them; Escape restores the address last set.
class AddressComboBox : public SearchBox
{
    Q_OBJECT

public:
    explicit AddressComboBox(QWidget *parent = nullptr, const char *name = nullptr);
    ~AddressComboBox() override;

    AtriumListBox *matchList() const { return m_matchList; }
    QString address() const { return m_address; }
    // The candidate names that refreshMatches() offers; the file-group names by default.
    void setCandidates(const QStringList &names) { m_candidates = names; }

public slots:
    virtual void setText(const QString &text);
    void selectAll();
    QString text() const;
    void clear();
    void refreshMatches();
    void matchActivated(int index);
    void itemClicked(Q3ListBoxItem *item);
    void returnPressed();

signals:
    void addressEntered(const QString &address);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showHighlighted();

    QString m_address;
    AtriumListBox *m_matchList = nullptr;
    int m_refreshCount = 0;
    QMap<QString, QString> m_lastMatches;
    QStringList m_candidates;
};

// The global file-grouping table: key text (names joined with ";") to group name.
QMap<QString, QString> &fileGroupNames();
// The names of the file-grouping table's keys, each key split at ";", empty names dropped.
QStringList addressCandidateNames();
