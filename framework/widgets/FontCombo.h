#pragma once

#include "widgets/qt3/Q3ComboBox.h"

#include <QFont>
#include <QStringList>

#include <memory>

class FontComboPrivate;

// An editable combo box of font families with a sample per row; the recently chosen families
// (at most six) are repeated at the top, divided from the rest by a double line.
class FontCombo : public Q3ComboBox
{
    Q_OBJECT

public:
    FontCombo(const QStringList &families, QWidget *parent = nullptr, const char *name = nullptr);
    explicit FontCombo(QWidget *parent = nullptr, const char *name = nullptr);
    ~FontCombo() override;

    QStringList symbolFonts() const;
    bool preview() const;
    QFont selectedFont() const;
    QStringList recentFonts() const;
    void addRecentFont(const QString &family);

public slots:
    virtual void setFonts(const QStringList &families);
    virtual void setRecentFonts(const QStringList &families);
    virtual void setSymbolFonts(const QStringList &families);
    virtual void setPreview(bool preview);
    virtual void setSelectedFont(const QFont &font);
    virtual void chooseFont();
    void fontActivated(int row);
    void fontActivated(const QString &text);
    void fontHighlighted(int row);

signals:
    void familySelected(const QString &family);
    void fontSelected(const QFont &font);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUp();
    void rebuildRecentRows();

    std::unique_ptr<FontComboPrivate> d;
};
