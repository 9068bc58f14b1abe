#pragma once

#include "help/URLInterface.h"

#include <QWidget>

class AtriumWebView;
class QLabel;

// The help pages: a header with the page's title above the page. Clicks in the page go out as
// links; the main window's routing decides what they show.
class HelpView : public QWidget, public URLInterface
{
    Q_OBJECT

public:
    explicit HelpView(QWidget *parent = nullptr);

    Bookmark currentBookmark() const override;
    AtriumWebView *webView() const { return m_view; }
    QLabel *header() const { return m_header; }
    // The file last shown with showFile; empty after made text.
    QString currentLocation() const { return m_location; }
    // The zoom for a text size 0..4; other sizes give the base factor.
    static double textSizeFactor(int size);

    Q_INVOKABLE void showFile(const QString &path, const QString &title);
    // "file:///" followed by the URL, with the title in the header (the page's own when empty).
    Q_INVOKABLE void loadURL(const QString &url, const QString &title);
    Q_INVOKABLE void setHtml(const QString &html, const QString &title, const QString &baseUrl);

public slots:
    void setHelpTextSize(int size);
    void settingChanged(const QString &key);

signals:
    void linkClicked(const QString &link);
    void highlighted(const QString &link);
    void contextMenuRequested(const QPoint &globalPos);
    void message(const QString &text);

private:
    void applyTextSizeSetting();
    void showHeader(const QString &title);

    QLabel *m_header = nullptr;
    AtriumWebView *m_view = nullptr;
    QString m_location;
};
