#pragma once

#include "project/TemplateNotFoundErrorHandler.h"
#include "widgets/AtriumDialog.h"
#include "widgets/MatchData.h"

#include <QStringList>

class ChoiceNarrowingWidget;
class ProjectTemplates;
class QCheckBox;

// Matches the templates of the list whose name or description holds the typed text.
class TemplateMatchIterator : public MatchIterator
{
public:
    TemplateMatchIterator(const ProjectTemplates &templates, const QStringList &names);
    QList<MatchData> matches(const QString &typed) override;

private:
    const ProjectTemplates &m_templates;
    QStringList m_names;
};

// Picks the template of a templated project that names none.
class ProjectTemplateChooserDialog : public AtriumDialog
{
    Q_OBJECT

public:
    // A null header text selects the default header.
    ProjectTemplateChooserDialog(QWidget *parent, const ProjectTemplates &templates, const QString &projectName,
                                 const QString &initialSearch, const QStringList &templateNames,
                                 const QString &headerText = QString());

    ChoiceNarrowingWidget *chooser() const { return m_chooser; }
    QCheckBox *useForAllBox() const { return m_useForAll; }
    QString headerText() const;
    // The template of the current list row; empty when none.
    QString selectedTemplateEntry() const;

private:
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QCheckBox *m_useForAll = nullptr;
    ChoiceNarrowingWidget *m_chooser = nullptr;
    QLabel *m_header = nullptr;
};

// The project explorer's answer when a templated project names no template: asks with the
// chooser unless the user chose one template for all projects.
class ProjectWindowTemplateNotFoundErrorHandler : public TemplateNotFoundErrorHandler
{
public:
    explicit ProjectWindowTemplateNotFoundErrorHandler(QWidget *parent);
    bool templateNotFound(ProjectTemplates &templates, const QString &projectName, QString &templateName) override;

private:
    QWidget *m_parent = nullptr;
    QString m_remembered;
    bool m_useForAll = false;
};
