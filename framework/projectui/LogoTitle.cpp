#include "projectui/LogoTitle.h"

#include "properties/PropertyClassList.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>

void setLogoTitle(QLabel *title, const QString &text)
{
    if (!title)
        return;
    // The logo is optional: without the file the header shows the text alone.
    const QPixmap logo(PropertyClassList::expandMacros(QStringLiteral("$(AtriumDir)/html/images/rOREroruriLogo.png")));
    if (!logo.isNull())
        title->setPixmap(logo);
    title->setFixedHeight(100);
    QFont font = title->font();
    font.setPixelSize(24);
    title->setFont(font);
    title->setText(text);
}
