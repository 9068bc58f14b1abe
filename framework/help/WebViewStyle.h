#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// The units of a style declaration's value.
enum class StyleUnit { Pixels = 0, Em = 1, Percent = 2, Auto = 3, Text = 4 };

// Declarations "name: value; ..." of a web-view window, by name.
using WebViewStyle = QMap<QString, QPair<QString, StyleUnit>>;

WebViewStyle parseWebViewStyle(const QString &text);
QString styleValue(const WebViewStyle &style, const QString &name, const QString &fallback = QString());
// The dock site text ("*DockEditLeft", "^DockBottom", ...) that the style gives the window in
// the perspective; null when the style names no site.
QString webViewDockSite(const WebViewStyle &style, const QString &perspective);
