/*
 * Lines up panels from left to right in the order they are added and keeps the program's main
 * ribbon for lookup.
 */
#include "shell/FluentRibbon.h"

#include "shell/FluentPanel.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {
// Guarded and not owning, so mainRibbon answers null once the ribbon is destroyed.
QPointer<FluentRibbon> g_mainRibbon;
}

FluentRibbon::FluentRibbon(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
}

void FluentRibbon::addPanel(FluentPanel *panel)
{
    m_row->addWidget(panel, 0);
}

void FluentRibbon::addTrailingStretch()
{
    m_row->addStretch(100);
}

FluentRibbon *FluentRibbon::mainRibbon()
{
    return g_mainRibbon;
}

void FluentRibbon::setMainRibbon(FluentRibbon *ribbon)
{
    g_mainRibbon = ribbon;
}
