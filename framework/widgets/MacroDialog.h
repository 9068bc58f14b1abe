#pragma once

#include "widgets/AtriumDialog.h"

#include <QMap>

class ProjectElement;
class QPlainTextEdit;

// The macros a text can refer to: the build macros of a project node (when one is given), the
// user's global macros, which are edited here, and the system macros.
class MacroDialog : public AtriumDialog
{
    Q_OBJECT

public:
    MacroDialog(QWidget *parent, ProjectElement *node, const QString &configuration);

    QPlainTextEdit *buildMacrosEdit() const { return m_build; }
    QPlainTextEdit *globalMacrosEdit() const { return m_global; }
    QPlainTextEdit *systemMacrosEdit() const { return m_system; }
    QString headerText() const;

public slots:
    // Stores the non-empty lines of the global macros, then closes.
    void accept() override;

private:
    QPlainTextEdit *addBox(QLayout *layout, const QString &label, const QString &text, bool readOnly);

    QPlainTextEdit *m_build = nullptr;
    QPlainTextEdit *m_global = nullptr;
    QPlainTextEdit *m_system = nullptr;
    QLabel *m_header = nullptr;
};

// One "name=value" text per entry in key order, the name trimmed of surrounding blanks.
QStringList macroAssignmentList(const QMap<QString, QString> &macros);
