/*
 * Connects opening a file with the handler that carries the action out. Opening picks one action
 * from the bit masks and calls its virtual method, so a derived kind can replace a single action.
 * The plain action methods forward to the handler and return its answer, or false without a
 * handler. They don't look at the supported actions themselves; that check is made in opening
 * alone.
 */
#include "build/FileType.h"

#include "base/Path.h"
#include "build/FileTypeHandler.h"

#include <QPixmap>

// The icon is copied, so the caller's pixmap need not outlive the type, while the handler must.
FileType::FileType(const QString &name, int kind, unsigned actions, unsigned defaultActions, int flag,
                   FileTypeHandler *handler, const QPixmap *icon)
    : m_name(name)
    , m_kind(kind)
    , m_icon(icon ? std::make_unique<QPixmap>(*icon) : nullptr)
    , m_actions(actions)
    , m_defaultActions(defaultActions)
    , m_flag(flag)
    , m_handler(handler)
{
}

FileType::~FileType() = default;

QPixmap FileType::pixmap() const
{
    // The default file icon belongs to the icon set of the windows; a null pixmap stands in.
    return m_icon ? *m_icon : QPixmap();
}

bool FileType::open(const Path &path, ProjectElement *node)
{
    // Defaults that the type doesn't support are masked out: actions 0x5 with defaults 0x3 leave
    // 0x1, so the file is viewed.
    const unsigned chosen = m_actions & m_defaultActions;
    // The first matching bit decides. If that action returns false, the result is false and no
    // later action is tried.
    if (chosen & Disassemble)
        return disassemble(path, node);
    if (chosen & View)
        return view(path, node);
    if (chosen & Edit)
        return edit(path, node);
    if (chosen & Load)
        return load(path, node);
    if (chosen & Run)
        return run(path, node);
    if (chosen & Compile)
        return compile(path, node);
    if (chosen & Build)
        return build(path, node);
    return false;
}

bool FileType::disassemble(const Path &path, ProjectElement *node)
{
    return m_handler && m_handler->onFileDisassemble(*this, path, node);
}

// No action bit stands for this one, so opening a file never leads here.
bool FileType::otherAction(const Path &path, ProjectElement *node)
{
    return m_handler && m_handler->onFileOther(*this, path, node);
}

bool FileType::view(const Path &path, ProjectElement *node)
{
    return m_handler && m_handler->onFileView(*this, path, node);
}

bool FileType::edit(const Path &path, ProjectElement *node)
{
    return m_handler && m_handler->onFileEdit(*this, path, node);
}

bool FileType::load(const Path &path, ProjectElement *node)
{
    return m_handler && m_handler->onFileLoad(*this, path, node);
}

bool FileType::run(const Path &path, ProjectElement *node)
{
    return m_handler && m_handler->onFileRun(*this, path, node);
}

bool FileType::compile(const Path &path, ProjectElement *node)
{
    return m_handler && m_handler->onFileCompile(*this, path, node);
}

bool FileType::build(const Path &path, ProjectElement *node)
{
    return m_handler && m_handler->onFileBuild(*this, path, node);
}

QString fileTypeActionName(unsigned action)
{
    // Compares whole values, not bits: a combination such as 0x5 matches no case and yields the
    // empty string.
    switch (action) {
    case FileType::View:
        return QStringLiteral("View");
    case FileType::Disassemble:
        return QStringLiteral("Disassemble");
    case FileType::Edit:
        return QStringLiteral("Edit");
    case FileType::Load:
        return QStringLiteral("Load");
    case FileType::Run:
        return QStringLiteral("Run");
    case FileType::Compile:
        return QStringLiteral("Compile");
    case FileType::Build:
        return QStringLiteral("Build");
    default:
        return QString();
    }
}
