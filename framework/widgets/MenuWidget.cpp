/*
 * Sets up a parentless widget whose horizontal layout adds no margins or spacing.
 */
#include "widgets/MenuWidget.h"

#include <QHBoxLayout>

MenuWidget::MenuWidget()
    : QWidget(nullptr)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}
