/*
 * Runs a modal Qt file chooser and keeps filters, selection and folder in the object for the next
 * run. selectFile and selectFiles both go through run, which hands the filters to the chooser as
 * text, picks the entry to start on and, after an accepted choice, updates folder and selection.
 * Filter positions count from 1, with 0 for no filter, so they are lowered by 1 before they index
 * the list. writeFilterList exports the same filters as a NUL-separated block.
 */
#include "widgets/FileDialog.h"

#include "base/Path.h"

#include <QFileDialog>
#include <QFileInfo>

#include <cstring>
#include <memory>

FileDialog::FileDialog(QObject *parent, const char *name)
    : QObject(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // The catch-all takes position 1. The selection starts at 2, so the first filter the owner
    // adds becomes the initial one; until then the selection names nothing.
    addFilter(QStringLiteral("*"), QStringLiteral("All Files"));
}

void FileDialog::addFilter(const QString &pattern, const QString &name)
{
    m_filters.append({pattern, name});
}

int FileDialog::putFilter(const QString &pattern, const QString &name)
{
    for (int i = 0; i < m_filters.size(); ++i) {
        if (m_filters.at(i).pattern == pattern) {
            m_filters[i].name = name;
            return i + 1;
        }
    }
    addFilter(pattern, name);
    return int(m_filters.size());
}

int FileDialog::indexOfFilter(const QString &pattern) const
{
    for (int i = 0; i < m_filters.size(); ++i) {
        const QString &own = m_filters.at(i).pattern;
        // Whole parts are compared, with case: *.h finds *.cpp;*.h but neither *.hpp nor *.H.
        if (own == pattern || own.split(u';', Qt::SkipEmptyParts).contains(pattern))
            return i + 1;
    }
    return 0;
}

int FileDialog::selectFilter(const QString &pattern)
{
    const int index = indexOfFilter(pattern);
    if (index != 0)
        m_selected = index;
    return index;
}

void FileDialog::setSelectedFilterIndex(int index)
{
    if (index >= 1 && index <= m_filters.size())
        m_selected = index;
}

QString FileDialog::selectedFilter() const
{
    return m_selected >= 1 && m_selected <= m_filters.size() ? m_filters.at(m_selected - 1).pattern : QString();
}

void FileDialog::setDirectory(const QString &path)
{
    m_directory = Path(path).toString();
}

QString FileDialog::entryText(int index) const
{
    if (index < 1 || index > m_filters.size())
        return QString();
    const Filter &filter = m_filters.at(index - 1);
    return filter.name + QStringLiteral(" (") + filter.pattern + u')';
}

QString FileDialog::filterText() const
{
    QStringList entries;
    for (int i = 1; i <= m_filters.size(); ++i)
        entries << entryText(i);
    return entries.join(QStringLiteral(";;"));
}

QString FileDialog::initialFilter(const QString &fileName) const
{
    // A file name overrules the remembered selection even when its extension has no filter: the
    // index is then 0, entryText gives an empty string and the chooser keeps its own default.
    if (!fileName.isEmpty())
        return entryText(indexOfFilter(QStringLiteral("*.") + QFileInfo(fileName).suffix()));
    return m_selected != 0 ? entryText(m_selected) : QString();
}

QString FileDialog::selectFile(bool open, bool create, const QString &directory, const QString &fileName,
                               const QString &caption, const QString &okText)
{
    const QStringList chosen = run(open, false, create, directory, fileName, caption, okText);
    return chosen.isEmpty() ? QString() : chosen.first();
}

QStringList FileDialog::selectFiles(bool open, bool create, const QString &directory, const QString &fileName,
                                    const QString &caption, const QString &okText)
{
    return run(open, true, create, directory, fileName, caption, okText);
}

QStringList FileDialog::run(bool open, bool multiple, bool create, const QString &directory, const QString &fileName,
                            const QString &caption, const QString &okText)
{
    auto *owner = qobject_cast<QWidget *>(parent());
    auto chooser = std::make_unique<QFileDialog>(owner, caption, directory.isEmpty() ? m_directory : directory,
                                                 filterText());
    // The platform's own dialog would not honour the OK text nor be reachable from tests.
    chooser->setOption(QFileDialog::DontUseNativeDialog, true);
    chooser->setModal(true);
    chooser->setWindowTitle(caption);
    const QString initial = initialFilter(fileName);
    if (!initial.isEmpty())
        chooser->selectNameFilter(initial);
    // With create set, or when saving, a name that does not exist yet must be allowed, so multiple
    // has no effect on the mode there.
    if (open && !create)
        chooser->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    else
        chooser->setFileMode(QFileDialog::AnyFile);
    if (!okText.isEmpty())
        chooser->setLabelText(QFileDialog::Accept, okText);
    // A cancelled chooser returns before folder, filters or selection are touched.
    if (chooser->exec() != QDialog::Accepted)
        return QStringList();
    QStringList result = chooser->selectedFiles();
    if (!multiple && result.size() > 1)
        result = QStringList{result.first()};
    if (result.isEmpty())
        return result;
    const QFileInfo first(result.first());
    if (!result.first().isEmpty())
        setDirectory(first.absolutePath());
    const QString suffix = first.suffix();
    // Only the last extension counts: a.tar.gz looks up *.gz. For a name without one no filter is
    // added, and the selection drops to 0 unless some filter has the bare pattern "*.".
    m_selected = indexOfFilter(QStringLiteral("*.") + suffix);
    if (m_selected == 0 && !suffix.isEmpty()) {
        addFilter(QStringLiteral("*.") + suffix, suffix + QStringLiteral(" Files"));
        m_selected = int(m_filters.size());
    }
    return result;
}

void FileDialog::writeFilterList(char *buffer, int size) const
{
    if (!buffer || size < 2)
        return;
    // Two bytes are held back at the start, which leaves room for the closing NUL. Each filter
    // costs both lengths plus two NULs: All Files with * takes 9 + 1 + 2 = 12, so it needs a
    // buffer of at least 14.
    int left = size - 2;
    char *out = buffer;
    for (const Filter &filter : m_filters) {
        const QByteArray name = filter.name.toLatin1();
        const QByteArray pattern = filter.pattern.toLatin1();
        left -= int(name.size() + pattern.size() + 2);
        if (left < 0)
            break;
        // The extra byte copies the NUL that QByteArray keeps after its data.
        std::memcpy(out, name.constData(), size_t(name.size()) + 1);
        out += name.size() + 1;
        std::memcpy(out, pattern.constData(), size_t(pattern.size()) + 1);
        out += pattern.size() + 1;
    }
    *out = '\0';
}
