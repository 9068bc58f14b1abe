#pragma once

#include "widgets/PaletteColor.h"
#include "widgets/qt3/Q3ComboBox.h"

class AtriumLineEdit;

// The combo box on the self-painted drop-down; an editable one uses the library's line edit,
// and an empty one shows its description, or its badge when a badge colour is set.
class AtriumComboBox : public Q3ComboBox
{
    Q_OBJECT

public:
    explicit AtriumComboBox(QWidget *parent = nullptr, const char *name = nullptr);
    AtriumComboBox(bool editable, QWidget *parent = nullptr, const char *name = nullptr);

    AtriumLineEdit *atriumLineEdit() const { return m_lineEdit; }
    void setDescription(const QString &text);
    QString description() const { return m_description; }
    void setBadgeText(const QString &text);
    void setBadge(const QString &text, const PaletteColor &color);
    QString badgeText() const { return m_badgeText; }
    const PaletteColor &badgeColor() const { return m_badgeColor; }
    // A copy of the whole badge colour value, for combo boxes made from this one.
    PaletteColor badgeGradient() const { return m_badgeColor; }
    virtual void setShowDescriptionWhenFocused(bool show);

    QSize sizeHint() const override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void init(const char *name);

    AtriumLineEdit *m_lineEdit = nullptr;
    QString m_description;
    QString m_badgeText;
    PaletteColor m_badgeColor;
};
