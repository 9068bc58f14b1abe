/*
 * Fills a read-only table of commands and turns the same set of actions into a tagged text for the
 * clipboard. Both walk the children of the actions' parent object through one helper, but each
 * applies its own filter, so the table and the report can list different commands. The table is
 * built once, in the constructor, and later key changes don't reach it; the report reads the
 * actions anew on each call.
 */
#include "shell/KeyboardMapDialog.h"

#include "base/Settings.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/GUIBuilder.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QPushButton>

namespace {

// Visits direct children only, and children of other types are passed over. Without a parent
// object nothing is visited, which gives an empty table or report. The visitor must not add or
// delete children of that parent, because the loop walks its live child list.
template <typename Visit>
void forEachAtriumAction(Visit visit)
{
    if (QObject *parent = Actions::parentObject())
        for (QObject *child : parent->children())
            if (auto *action = qobject_cast<AtriumAction *>(child))
                visit(action);
}

} // namespace

KeyboardMapDialog::KeyboardMapDialog(QWidget *parent)
    : AtriumDialog(parent, nullptr, true, "Keyboard Map Dialog", QSize(700, 450))
{
    setMinimumSize(700, 450);
    setCaption(QStringLiteral("Keyboard Map"));

    auto *body = new QHBoxLayout(mainFrame());
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(6);
    m_list = new AtriumListView(mainFrame(), "keyboard-map-listview:flat");
    m_list->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_list->setLineWidth(1);
    for (const char *column : {"Command", "Menu", "Keys", "Description"})
        m_list->addColumn(QString::fromLatin1(column));
    m_list->setResizeMode(Q3ListView::LastColumn);
    m_list->setAllColumnsShowFocus(true);
    body->addWidget(m_list);

    auto *buttons = new QHBoxLayout(buttonFrame());
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->setSpacing(5);
    buttons->addStretch();
    auto *report = new QPushButton(QStringLiteral("Report"), buttonFrame());
    auto *close = new QPushButton(QStringLiteral("Close"), buttonFrame());
    close->setDefault(true);
    close->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
    buttons->addWidget(report);
    buttons->addWidget(close);
    connect(report, &QPushButton::clicked, this, &KeyboardMapDialog::generateReport);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    GUIBuilder *builder = GUIBuilder::instance();
    forEachAtriumAction([this, builder](AtriumAction *action) {
        const QString name = action->objectName();
        // Actions without a usable name get no row, since the name is what the Command column
        // shows.
        if (name.isEmpty() || name == QLatin1String("unnamed") || name.startsWith(QLatin1Char('(')))
            return;
        const QString command = QStringLiteral("  ") + name;
        const QString menu = builder ? builder->menuPath(action) : QString();
        auto addRow = [&](const QKeySequence &key) {
            new AtriumListViewItem(m_list, m_list->firstChild(), command, menu,
                                   key.toString(QKeySequence::NativeText), action->statusTip());
        };
        // An action with two key sequences gets two rows that differ only in the Keys column. The
        // row for the main keys is added even when they are empty, so commands without keys are
        // listed too.
        if (!action->secondaryAccel().toString().isEmpty())
            addRow(action->secondaryAccel());
        addRow(action->accel());
    });
    m_list->setSorting(0, true);
}

QString KeyboardMapDialog::keymapReport()
{
    QString report;
    forEachAtriumAction([&report](AtriumAction *action) {
        const QString name = action->objectName();
        // Looser than the table's filter: an unnamed action stays in the report as long as it has
        // a status tip, and names starting with a parenthesis are kept.
        if (name == QLatin1String("unnamed") && action->statusTip().isEmpty())
            return;
        report += QStringLiteral("<item name=\"") + name + QStringLiteral("\">\n");
        report += QStringLiteral("  <menu>") + escapeHtml(action->menuTextTemplate()) + QStringLiteral("</menu>\n");
        report += QStringLiteral("  <text>") + escapeHtml(action->text()) + QStringLiteral("</text>\n");
        report += QStringLiteral("  <tip>") + escapeHtml(action->statusTip()) + QStringLiteral("</tip>\n");
        report += QStringLiteral("</item>\n");
    });
    return report;
}

void KeyboardMapDialog::generateReport()
{
    QApplication::clipboard()->setText(keymapReport(), QClipboard::Clipboard);
}
