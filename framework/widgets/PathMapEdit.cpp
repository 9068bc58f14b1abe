/*
 * Lists file and directory mappings as rows of path, arrow and target, and deletes them from its
 * own copy of the map. The owner's data stays as it was, so the result has to be read back through
 * mapData(). A row holds no link to its entry; the entry is found again by the text in the first
 * column.
 */
#include "widgets/PathMapEdit.h"

#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumPopupMenu.h"

#include <QHeaderView>
#include <QKeyEvent>

PathMapEdit::PathMapEdit(QWidget *parent, const SourceFileMapData &data)
    : AtriumListView(parent, "path-map-edit")
    , m_data(data)
{
    addColumn(QStringLiteral("Path"));
    addColumn(QString());
    addColumn(QStringLiteral("Mapping"));
    header()->hide();
    setSorting(-1);
    connect(this, &Q3ListView::contextMenuRequested, this, &PathMapEdit::contextMenuRequested);
    update();
}

// Hides QWidget::update(), so calling it on this class rebuilds the rows and isn't just a repaint.
void PathMapEdit::update()
{
    clear();
    const QString arrow = QStringLiteral("->");
    for (auto entry = m_data.fileMap.cbegin(); entry != m_data.fileMap.cend(); ++entry)
        new AtriumListViewItem(this, lastTopLevelItem(this), entry.key().toString(), arrow,
                               entry.value().toString().isEmpty() ? QStringLiteral("[File does not exist]")
                                                                  : entry.value().toString());
    for (const auto &mapping : std::as_const(m_data.directoryMappings))
        new AtriumListViewItem(this, lastTopLevelItem(this), mapping.first.join(QLatin1Char('/')), arrow,
                               mapping.second.join(QLatin1Char('/')));
}

void PathMapEdit::contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int)
{
    AtriumPopupMenu menu(this);
    int deleteOne = -2;
    if (item) {
        deleteOne = menu.insertItem(QStringLiteral("&Delete Mapping"));
        menu.insertSeparator();
    }
    const int deleteAll = menu.insertItem(QStringLiteral("Delete &All Mappings"));
    // Emitted before exec(), which blocks until the menu closes.
    emit menuShown(&menu);
    const int chosen = menu.exec(point, 0);
    if (chosen == deleteOne)
        deleteCurrentMapping();
    else if (chosen == deleteAll)
        deleteAllMappings();
}

void PathMapEdit::deleteCurrentMapping()
{
    Q3ListViewItem *current = currentItem();
    if (!current)
        return;
    // Taken before update() destroys the row. The name is tried in both collections; a directory
    // mapping from "src", "lib" is matched as src/lib, exactly as its row was written.
    const QString name = current->text(0);
    m_data.fileMap.remove(Path(name));
    // A directory mapping's row is named by its joined components.
    for (qsizetype i = 0; i < m_data.directoryMappings.size(); ++i)
        if (m_data.directoryMappings.at(i).first.join(QLatin1Char('/')) == name) {
            m_data.directoryMappings.removeAt(i);
            // Only the first directory mapping of that name goes, even if another has the same
            // path.
            break;
        }
    update();
}

void PathMapEdit::deleteAllMappings()
{
    clear();
    m_data.fileMap.clear();
    m_data.directoryMappings.clear();
}

void PathMapEdit::keyPressEvent(QKeyEvent *event)
{
    // Delete is used up here even when there is no current row; other keys go on to the list view.
    if (event->key() == Qt::Key_Delete) {
        deleteCurrentMapping();
        return;
    }
    AtriumListView::keyPressEvent(event);
}
