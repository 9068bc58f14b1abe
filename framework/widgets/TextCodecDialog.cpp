/*
 * Builds a dialog that names a file and offers the encodings from textCodecList() in a combo box.
 * The constructor fills the list first and then matches the stored default codec against it, so a
 * stored preference is already shown when the dialog opens. The choice lives only in the combo
 * box, from which codecName() reads it on demand.
 */
#include "widgets/TextCodecDialog.h"

#include "base/TextCodecList.h"
#include "properties/PropertyValue.h"
#include "widgets/AtriumComboBoxQt4.h"
#include "widgets/AtriumFrame.h"
#include "widgets/PaletteColor.h"
#include "widgets/SettingLookup.h"

#include <QLabel>
#include <QVBoxLayout>

TextCodecDialog::TextCodecDialog(const QString &fileName, QWidget *parent, const char *name)
    : AtriumDialog(parent, name, false)
{
    setCaption(QStringLiteral("Text Encoding"));
    setColoredTitle(QStringLiteral("File is not plain text"), PaletteColor(47));
    AtriumFrame *frame = mainFrame();
    frame->setBackgroundMode(Q3Frame::PaletteBase);
    auto *message = new QLabel(QStringLiteral("The file ") + fileName +
                                   QStringLiteral(" is not plain ASCII text.\nSelect the encoding of this file:"),
                               frame);
    m_codec = new AtriumComboBoxQt4(frame, "codec:flat");
    m_codec->addItems(textCodecList(false, false));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    layout->addWidget(message);
    layout->addWidget(m_codec);
    // The stretch takes the spare height, which keeps the message and the combo box together at
    // the top.
    layout->addStretch(100);
    const PropertyValue *setting = environmentSetting(QStringLiteral("Text Editor/Default Codec"));
    const QString preferred = setting ? setting->getValue() : QString();
    // Needs the items added above, or the search returns -1. Case counts: a setting of "utf-8"
    // does not find an entry "UTF-8".
    const int found = m_codec->findText(preferred, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        m_codec->setCurrentIndex(found);
    else if (m_codec->currentIndex() >= 0 && !preferred.isEmpty())
        // Not editable: the shown entry's text itself takes the setting's text. An unset
        // setting would blank out the first encoding, so it leaves the list alone.
        m_codec->setItemText(m_codec->currentIndex(), preferred);
    addStandardButtons(0x2101, 0x4202);
}

QString TextCodecDialog::codecName() const
{
    return m_codec->currentText();
}
