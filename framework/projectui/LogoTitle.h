#pragma once

class QLabel;
class QString;

// The tall header of the project dialogs: the product logo, when installed, and a large text.
void setLogoTitle(QLabel *title, const QString &text);
