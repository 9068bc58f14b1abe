/*
 * Shows the call stack as a flat one-column list in which the row number is the frame number.
 * Whoever owns the stack data refills the list through setFrameTexts, and selectFrame and
 * currentFrame then work on those rows.
 */
#include "debug/CallsWindow.h"

#include <QBoxLayout>
#include <QTreeWidget>

CallsWindow::CallsWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                         const char *objectName, const QString &className)
    : DebugDockWindow(caption, icon, name, parent, objectName, className)
{
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("CallStackList"));
    m_list->setColumnCount(1);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    boxLayout()->addWidget(m_list, 100);
    setFocusProxy(m_list);
}

void CallsWindow::setFrameTexts(const QStringList &texts)
{
    m_list->clear();
    // The list widget owns the rows it is given, so the next clear deletes them.
    for (const QString &text : texts)
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
}

QStringList CallsWindow::frameTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        texts.append(m_list->topLevelItem(i)->text(0));
    return texts;
}

int CallsWindow::currentFrame() const
{
    return m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
}

void CallsWindow::reset()
{
    m_list->clear();
}

void CallsWindow::selectFrame(int index)
{
    // An index outside the rows becomes a null item, and setting that as current clears the
    // current row.
    QTreeWidgetItem *item = index >= 0 && index < m_list->topLevelItemCount() ? m_list->topLevelItem(index) : nullptr;
    m_list->setCurrentItem(item);
    if (item)
        m_list->scrollToItem(item);
}
