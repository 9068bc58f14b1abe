#pragma once

#include "widgets/PageDialog.h"

#include <QList>

class EnvironmentSettings;
class PropertyAcceptorInterface;
class SearchBox;

// The environment options: one property page per settings page of the registry, a search box
// that filters every page, and OK that commits the pending edits of every acceptor.
class EnvironmentOptionsDialog : public PageDialog
{
    Q_OBJECT

public:
    EnvironmentOptionsDialog(QWidget *parent, EnvironmentSettings *settings);
    ~EnvironmentOptionsDialog() override;

    void showPage(const QString &name) override;
    void showLastPage();
    SearchBox *searchBox() const { return m_search; }
    const QList<PropertyAcceptorInterface *> &acceptors() const { return m_acceptors; }
    // The page shown when an options dialog last closed, in this process.
    static QString lastPageName();
    static void setLastPageName(const QString &name);

public slots:
    void accept() override;
    void reject() override;
    // Commits every pending property edit of the application.
    void update();
    // Hands the text to the visible page when it has a setFilter(QString) slot of its own.
    void setFilter(const QString &text);

private:
    QList<PropertyAcceptorInterface *> m_acceptors;
    SearchBox *m_search = nullptr;
};

// The product's options dialog; identical in content.
class MeridixEnvironmentOptionsDialog : public EnvironmentOptionsDialog
{
    Q_OBJECT

public:
    using EnvironmentOptionsDialog::EnvironmentOptionsDialog;
};
