/*
 * Packs a bookmark for drag and drop. The constructor stores the path as a file URL in the
 * QMimeData base, while the full record is serialised on request from the copy held here. Qt asks
 * through formats(), hasFormat() and retrieveData(); provides() and encodedData() answer for the
 * same two types given as C strings. dragCopy() hands the object to a QDrag and runs the drag.
 */
#include "widgets/BookmarkDragObject.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QUrl>
#include <QWidget>

namespace {

const char *const kUriList = "text/uri-list";

} // namespace

QPixmap bookmarkPixmap(const Bookmark &bookmark, int)
{
    QStyle *style = QApplication::style();
    // An empty path skips the file system and gets the file icon, as does a path that is no
    // existing directory.
    const bool folder = !bookmark.path().isEmpty() && QFileInfo(bookmark.path()).isDir();
    return style->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon).pixmap(QSize(16, 16));
}

QByteArray serialisedBookmark(const Bookmark &bookmark)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pins the encoding of strings and dates, which otherwise follows the Qt version in use; a
    // reader must set the same version.
    out.setVersion(QDataStream::Qt_4_8);
    // The order and the integer widths are the layout. The placeholders hold later fields in their
    // place, so none can be dropped.
    out << bookmark.path() << bookmark.displayName() << qint32(0) << QDateTime() << QDateTime() << qint32(0)
        << (bookmark.category().isEmpty() ? QStringLiteral("Uncategorized") : bookmark.category())
        << qint32(bookmark.isPinned() ? 1 : 0) << QStringList() << QString() << QString() << QString() << QString()
        << bookmark.published() << qint32(bookmark.kind()) << qint32(0) << qint32(-1) << qint32(bookmark.line());
    return bytes;
}

BookmarkDragObject::BookmarkDragObject(QWidget *dragSource, const char *name, const Bookmark &bookmark)
    : m_source(dragSource)
    , m_bookmark(bookmark)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setUrls({QUrl::fromLocalFile(bookmark.path())});
}

const char *BookmarkDragObject::format(int index) const
{
    if (index == 0)
        return mimeType();
    return index == 1 ? kUriList : nullptr;
}

bool BookmarkDragObject::provides(const char *type) const
{
    return type && (qstrcmp(type, mimeType()) == 0 || qstrcmp(type, kUriList) == 0);
}

QByteArray BookmarkDragObject::encodedData(const char *type) const
{
    if (type && qstrcmp(type, mimeType()) == 0)
        return serialisedBookmark(m_bookmark);
    if (type && qstrcmp(type, kUriList) == 0)
        return QMimeData::data(QString::fromLatin1(kUriList));
    return QByteArray();
}

QPixmap BookmarkDragObject::dragPixmap() const
{
    return bookmarkPixmap(m_bookmark, 1);
}

QStringList BookmarkDragObject::formats() const
{
    return {QString::fromLatin1(mimeType()), QString::fromLatin1(kUriList)};
}

bool BookmarkDragObject::hasFormat(const QString &type) const
{
    return provides(type.toLatin1().constData());
}

QVariant BookmarkDragObject::retrieveData(const QString &type, QMetaType preferred) const
{
    if (type == QLatin1String(mimeType()))
        return serialisedBookmark(m_bookmark);
    return QMimeData::retrieveData(type, preferred);
}

void BookmarkDragObject::dragCopy()
{
    auto *drag = new QDrag(m_source);
    // QDrag takes ownership of the mime data, so this object must live on the heap and the caller
    // must not delete it.
    drag->setMimeData(this);
    drag->setPixmap(dragPixmap());
    drag->setHotSpot(QPoint(11, 11));
    drag->exec(Qt::CopyAction);
}
