/*
 * Shows one help page at a time, either loaded from a local path or set from HTML text, and puts
 * its title in the header. Signals of the inner web view are passed on unchanged, so the view
 * itself follows no link. The text size setting is applied at construction and again on each
 * change, which sets the zoom and the checked state of the size commands together.
 */
#include "help/HelpView.h"

#include "help/AtriumWebView.h"
#include "navigation/Bookmark.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kTextSizeSetting = QStringLiteral("Environment/Browser/Text Size");

} // namespace

HelpView::HelpView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("help-view"));
    setWindowIconText(QStringLiteral("Browser"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("help-header"));
    m_header->setTextFormat(Qt::PlainText);
    m_header->hide();
    layout->addWidget(m_header);
    m_view = new AtriumWebView(this);
    m_view->setDelegateLinks(true);
    m_view->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    connect(m_view, &AtriumWebView::linkClicked, this, &HelpView::linkClicked);
    connect(m_view, &AtriumWebView::linkHovered, this, &HelpView::highlighted);
    connect(m_view, &AtriumWebView::contextMenuRequested, this, &HelpView::contextMenuRequested);
    connect(m_view, &AtriumWebView::message, this, &HelpView::message);
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this, &HelpView::settingChanged);
    // Comes after m_view is created, because the zoom is set on it.
    applyTextSizeSetting();
}

Bookmark HelpView::currentBookmark() const
{
    return Bookmark();
}

void HelpView::showFile(const QString &path, const QString &title)
{
    loadURL(path, title);
}

void HelpView::loadURL(const QString &url, const QString &title)
{
    // The text after "file:///" is a path; an absolute one keeps its single leading slash.
    QString path = url;
    QString fragment;
    const int hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = path.mid(hash + 1);
        path.truncate(hash);
    }
    // One slash goes per pass, so "///opt/a.htm" ends as "/opt/a.htm".
    while (path.startsWith(QLatin1String("//")))
        path.remove(0, 1);
    // Stored without the fragment: "/opt/a.htm#top" is kept as "/opt/a.htm".
    m_location = path;
    QUrl target = QUrl::fromLocalFile(path);
    if (!fragment.isEmpty())
        target.setFragment(fragment);
    m_view->load(target);
    // Must follow load, since before it the fallback would ask a view that still holds the
    // previous page.
    showHeader(title.isEmpty() ? m_view->title() : title);
}

void HelpView::setHtml(const QString &html, const QString &title, const QString &baseUrl)
{
    m_location.clear();
    m_view->setPageHtml(html, QUrl(baseUrl));
    showHeader(title.isEmpty() ? m_view->title() : title);
}

void HelpView::showHeader(const QString &title)
{
    m_header->setText(title);
    m_header->setVisible(!title.isEmpty());
}

double HelpView::textSizeFactor(int size)
{
    static const double factors[] = {0.5, 0.75, 1.0, 1.5, 2.0};
    return size >= 0 && size < 5 ? factors[size] : 1.0;
}

void HelpView::setHelpTextSize(int size)
{
    // Multiplies the base factor, not the current zoom, so repeated calls do not add up. With a
    // base of 1.2, size 3 gives 1.8 however often it is set.
    m_view->setZoomFactor(m_view->baseZoomFactor() * textSizeFactor(size));
}

void HelpView::settingChanged(const QString &key)
{
    if (key == kTextSizeSetting)
        applyTextSizeSetting();
}

void HelpView::applyTextSizeSetting()
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    const PropertyValue *value = settings ? settings->findSetting(kTextSizeSetting) : nullptr;
    // Without settings or without this entry the size is 2, whose factor is 1.0.
    const int size = value ? value->intValue() : 2;
    setHelpTextSize(size);
    static const char *const commands[] = {"BrowserSmallestTextSize", "BrowserSmallerTextSize",
                                           "BrowserMediumTextSize", "BrowserLargerTextSize",
                                           "BrowserLargestTextSize"};
    Actions *table = Actions::instance();
    if (!table)
        return;
    // At most one command ends up checked. A size outside 0..4 unchecks those found in the table.
    for (int i = 0; i < 5; ++i)
        if (AtriumAction *command = table->action(QString::fromLatin1(commands[i])))
            command->setChecked(i == size);
}
