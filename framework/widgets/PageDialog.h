#pragma once

#include "widgets/AtriumDialog.h"

#include <QMap>

class AtriumFrame;
class Q3WidgetStack;
class QBoxLayout;
class QToolButton;

// A dialog of named pages chosen with a column (placement 1) or a row of page buttons.
class PageDialog : public AtriumDialog
{
    Q_OBJECT

public:
    PageDialog(QWidget *parent, const char *name, int placement, bool modal, bool header, const char *settingsName,
               const QSize &defaultSize = QSize(-1, -1), Qt::WindowFlags flags = {});
    ~PageDialog() override;

    // Adds the page and its button, whose text is the name between two spaces on each side.
    void addPage(const QString &name, QWidget *page);
    // Adds only a button; its page is made by createPage when first shown.
    QToolButton *addPageButton(const QString &name);
    // Surrounding blanks of the name are ignored.
    virtual void showPage(const QString &name);
    int pageCount() const { return int(m_pageButtons.size()); }
    QString currentPageName() const { return m_currentPageName; }
    QWidget *currentPage() const { return m_currentPage; }
    QWidget *page(const QString &name) const { return m_pages.value(name.trimmed()); }
    QToolButton *pageButton(const QString &name) const { return m_pageButtons.value(name.trimmed()); }
    AtriumFrame *pageButtonFrame() const { return m_pageButtonFrame; }
    Q3WidgetStack *pageStack() const { return m_stack; }
    int placement() const { return m_placement; }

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
    Q3WidgetStack *m_stack = nullptr;
    QMap<QString, QToolButton *> m_pageButtons;
    QMap<QString, QWidget *> m_pages;
    AtriumFrame *m_pageButtonFrame = nullptr;
    QBoxLayout *m_pageButtonLayout = nullptr;
    QWidget *m_currentPage = nullptr;
    QString m_currentPageName;
    int m_placement = 1;
};
