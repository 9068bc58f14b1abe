#include "zezar/ZEZARMeridixWindow.h"

ZEZARMeridixWindow::ZEZARMeridixWindow(const QString &templatesFile)
    : m_templatesFile(templatesFile)
{
    constructWindow();
}

ZEZARMeridixWindow::~ZEZARMeridixWindow() = default;
