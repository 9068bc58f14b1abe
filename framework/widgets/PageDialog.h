#pragma once

#include "widgets/AtriumDialog.h"

#include <QMap>

class AtriumFrame;
class QBoxLayout;
class QStackedWidget;
class QToolButton;

// A dialog of named pages chosen with a row or column of page buttons.
class PageDialog : public AtriumDialog
{
    Q_OBJECT

public:
    PageDialog(QWidget *parent, const char *name, int orientation, bool modal, bool header,
               const char *settingsName, const QSize &defaultSize = QSize(-1, -1), Qt::WindowFlags flags = {});
    ~PageDialog() override;

    // Adds a page button; its text is the page's name.
    QToolButton *addPageButton(const QString &name);
    virtual void showPage(const QString &name);
    QString currentPageName() const { return m_currentPage; }
    QWidget *page(const QString &name) const { return m_pages.value(name); }
    AtriumFrame *pageButtonFrame() const { return m_pageButtonFrame; }

public slots:
    void pageButtonClicked();
    void hideButtons();
    void accept() override;
    void reject() override;

protected:
    // Makes the page of that name on first use; null when there is none.
    virtual QWidget *createPage(const QString &name);
    // The paged dialog's own check before it closes.
    virtual bool checkPages() { return true; }

private:
    QStackedWidget *m_stack = nullptr;
    QMap<QString, QWidget *> m_pages;
    QMap<QString, QToolButton *> m_pageButtons;
    AtriumFrame *m_pageButtonFrame = nullptr;
    QBoxLayout *m_pageButtonLayout = nullptr;
    QString m_currentPage;
};
