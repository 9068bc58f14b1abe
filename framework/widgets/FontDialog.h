/*
 * Declares a font chooser that can run as a modal call through getFont or stay open and report
 * through signals. Callers set a starting font with setFont, which fills the columns, and read the
 * choice with currentFont. The public slots are the steps between the columns; each one updates
 * what depends on it, down to the sample.
 */
#pragma once

#include "widgets/AtriumDialog.h"

#include <QFont>

#include <memory>

class AtriumComboBoxQt4;
class AtriumLineEdit;
class AtriumListBox;
class FontDialogPrivate;
class QCheckBox;
class QLineEdit;

// The IDE's font chooser: family, style and size columns, effects, a sample and the script.
class FontDialog : public AtriumDialog
{
    Q_OBJECT

public:
    // fixedPitchOnly limits the family list; modal decides whether OK also accepts the dialog.
    explicit FontDialog(bool fixedPitchOnly = false, QWidget *parent = nullptr, const char *name = nullptr,
                        bool modal = false, Qt::WindowFlags flags = {});
    ~FontDialog() override;

    // The modal chooser: the chosen font and ok true when accepted, else the initial font.
    static QFont getFont(bool *ok, const QFont *initial, bool fixedPitchOnly, QWidget *parent = nullptr,
                         const char *name = nullptr);
    static QFont getFont(bool *ok, bool fixedPitchOnly, QWidget *parent = nullptr, const char *name = nullptr);

    // Hides QWidget::setFont, as font() hides QWidget::font: through a QWidget pointer the same
    // call changes the dialog's own text font, not the choice.
    void setFont(const QFont &font);
    QFont font() const { return currentFont(); }
    QFont currentFont() const;
    AtriumListBox *familyList() const;
    AtriumListBox *styleList() const;
    AtriumListBox *sizeList() const;
    AtriumLineEdit *familyEdit() const;
    AtriumLineEdit *styleEdit() const;
    AtriumLineEdit *sizeEdit() const;
    QLineEdit *sampleEdit() const;
    AtriumComboBoxQt4 *scriptCombo() const;
    QPushButton *okButton() const;
    QPushButton *cancelButton() const;
    QCheckBox *strikeOutBox() const;
    QCheckBox *underlineBox() const;

public slots:
    virtual void updateFamilies();
    virtual void updateStyles();
    virtual void updateSizes();
    virtual void updateScripts();
    void sizeChanged(const QString &size);
    void familyHighlighted(const QString &family);
    void familyHighlighted(int row);
    void scriptHighlighted(const QString &script);
    void scriptHighlighted(int index);
    void styleHighlighted(const QString &style);
    void sizeHighlighted(const QString &size);
    void updateSample();
    void emitSelectedFont();

signals:
    // Sent when OK is pressed, through emitSelectedFont.
    void fontSelected(const QFont &font);
    // Sent by each updateSample, so it can come several times during one change.
    void fontHighlighted(const QFont &font);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectAllIfAsked(QLineEdit *edit);

    std::unique_ptr<FontDialogPrivate> d;
};

// Splits "foundry-family" or "family [foundry]" into foundry and the lower-case family.
void parseFontName(const QString &name, QString *foundry, QString *family);
