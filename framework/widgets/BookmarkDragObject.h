#pragma once

#include "navigation/Bookmark.h"

#include <QMimeData>

class QWidget;

// What a dragged bookmark carries: the whole record under its own type and, for other
// programs, the bookmark's path as a URI list.
class BookmarkDragObject : public QMimeData
{
    Q_OBJECT

public:
    BookmarkDragObject(QWidget *dragSource, const char *name, const Bookmark &bookmark);

    static const char *mimeType() { return "x-ostrand/ostrand-bookmark-item"; }

    const Bookmark &bookmark() const { return m_bookmark; }
    // Format 0 is the bookmark type, the following ones those of the URI list; null past them.
    const char *format(int index) const;
    bool provides(const char *type) const;
    QByteArray encodedData(const char *type) const;
    QPixmap dragPixmap() const;

    QStringList formats() const override;
    bool hasFormat(const QString &type) const override;

    // Starts a copy drag; the drag machinery owns the object from then on.
    void dragCopy();

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override;

private:
    QWidget *m_source = nullptr;
    Bookmark m_bookmark;
};

// The picture of a bookmark for a mode; link buttons and drags use mode 1.
QPixmap bookmarkPixmap(const Bookmark &bookmark, int mode);
// The record in the drag byte layout: Qt data stream, big-endian, fields the record does not
// keep written as empty.
QByteArray serialisedBookmark(const Bookmark &bookmark);
