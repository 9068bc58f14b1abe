#pragma once

#include "widgets/AtriumDialog.h"

class AtriumComboBoxQt4;

// Asks which encoding a file that is not plain ASCII text uses; after OK the choice is the
// codec combo box's current text.
class TextCodecDialog : public AtriumDialog
{
    Q_OBJECT

public:
    TextCodecDialog(const QString &fileName, QWidget *parent = nullptr, const char *name = nullptr);

    AtriumComboBoxQt4 *codecCombo() const { return m_codec; }
    QString codecName() const;

private:
    AtriumComboBoxQt4 *m_codec = nullptr;
};
