/*
 * Declares a dialog built around an ordered list of pages, each known by its widget pointer. Pages
 * are added first; showing the dialog picks the first page unless showPage has already chosen one.
 * Subclasses can steer the flow through the virtual isAppropriate, back, next and showPage, as the
 * buttons and keys go through them.
 */
#pragma once

#include "widgets/AtriumDialog.h"

#include <memory>

class AtriumWizardPrivate;
class QHBoxLayout;

// A dialog that shows one page at a time with Back, Next, Finish and Cancel; Back and Next
// skip pages that are not appropriate.
class AtriumWizard : public AtriumDialog
{
    Q_OBJECT

public:
    AtriumWizard(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                 const char *settingsName = nullptr, const QSize &defaultSize = QSize(-1, -1),
                 Qt::WindowFlags flags = {});
    // Defined in the source file, where AtriumWizardPrivate is complete, as unique_ptr needs to
    // delete it.
    ~AtriumWizard() override;

    virtual void addPage(QWidget *page, const QString &title);
    virtual void insertPage(QWidget *page, const QString &title, int index);
    virtual void removePage(QWidget *page);
    virtual void showPage(QWidget *page);
    virtual bool isAppropriate(QWidget *page) const;
    virtual void setAppropriate(QWidget *page, bool appropriate);

    // Taken from the stack, so it gives the widget on display.
    QWidget *currentPage() const;
    QWidget *page(int index) const;
    int pageCount() const;
    int indexOf(QWidget *page) const;
    QString title(QWidget *page) const;
    void setTitle(QWidget *page, const QString &title);
    QFont titleFont() const;
    void setTitleFont(const QFont &font);
    void updatePageTitle();
    void setBackButtonsEnabled(bool enabled);
    void setNextButtonEnabled(bool enabled);

    QPushButton *backButton() const;
    QPushButton *nextButton() const;
    QPushButton *finishButton() const;
    QPushButton *cancelButton() const;
    QLabel *wizardTitleLabel() const;

public slots:
    virtual void setBackEnabled(QWidget *page, bool enabled);
    virtual void setNextEnabled(QWidget *page, bool enabled);
    virtual void setFinishEnabled(QWidget *page, bool enabled);
    virtual void setFinish(QWidget *page, bool finish);
    virtual void back();
    virtual void next();

signals:
    void selected(const QString &title);

protected:
    virtual void updateLayout();
    virtual void updateButtons();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // widgetGoing is true when the page is already leaving the stack, which must then not be asked
    // to remove it.
    void removeRecord(QWidget *page, bool widgetGoing);
    int currentIndex() const;

    std::unique_ptr<AtriumWizardPrivate> d;
    QHBoxLayout *m_headerLayout = nullptr;
};
