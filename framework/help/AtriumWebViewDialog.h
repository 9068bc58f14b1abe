#pragma once

#include "help/WebViewStyle.h"

#include <QDialog>

class AtriumWebView;
class QUrl;

// A page of the installation shown as a dialog; it places and sizes itself from its style
// ("width: 50%; aspect-ratio: sixteen-by-nine; alignment: top") when first shown.
class AtriumWebViewDialog : public QDialog
{
    Q_OBJECT

public:
    AtriumWebViewDialog(const QUrl &url, QWidget *parent, Qt::WindowFlags flags);

    AtriumWebView *view() const { return m_view; }
    // Takes the style and marks the dialog unplaced (an empty size).
    void setStyleMap(const WebViewStyle &style);
    void setUrl(const QUrl &url);
    bool isPlaced() const { return m_placed; }
    // The rectangle the style gives within the available area of a screen.
    static QRect placement(const WebViewStyle &style, const QRect &available, const QFont &font,
                           const QSize &contents, bool *fixedSize = nullptr);

public slots:
    void initialLayoutCompleted();
    void closeWindowRequested(int status);

protected:
    void showEvent(QShowEvent *event) override;

private:
    AtriumWebView *m_view = nullptr;
    WebViewStyle m_style;
    bool m_pendingClose = false;
    bool m_layoutSeen = false;
    bool m_placed = false;
};
