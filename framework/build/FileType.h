#pragma once

#include <QString>

#include <memory>

class FileTypeHandler;
class Path;
class ProjectElement;
class QPixmap;

// One kind of file the IDE knows: its name, whether it is text or binary, the actions it
// supports, those that opening it performs, its icon and the handler that carries the actions
// out. Kinds with actions of their own override single actions.
class FileType
{
public:
    enum Action : unsigned {
        View = 0x1,
        Disassemble = 0x2,
        Edit = 0x4,
        Load = 0x8,
        Run = 0x10,
        Compile = 0x20,
        Build = 0x40,
    };
    enum Kind { TextFile = 0, BinaryFile = 1 };

    // The handler is not owned; without an icon the type shows the default file icon.
    FileType(const QString &name, int kind, unsigned actions, unsigned defaultActions, int flag,
             FileTypeHandler *handler, const QPixmap *icon = nullptr);
    FileType(const FileType &) = delete;
    FileType &operator=(const FileType &) = delete;
    virtual ~FileType();

    // Performs the first default action the type supports, in the order disassemble, view,
    // edit, load, run, compile, build; false when there is none.
    virtual bool open(const Path &path, ProjectElement *node);
    virtual bool disassemble(const Path &path, ProjectElement *node);
    virtual bool otherAction(const Path &path, ProjectElement *node);
    virtual bool view(const Path &path, ProjectElement *node);
    virtual bool edit(const Path &path, ProjectElement *node);
    virtual bool load(const Path &path, ProjectElement *node);
    virtual bool run(const Path &path, ProjectElement *node);
    virtual bool compile(const Path &path, ProjectElement *node);
    virtual bool build(const Path &path, ProjectElement *node);

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int kind() const { return m_kind; }
    QPixmap pixmap() const;
    unsigned actions() const { return m_actions; }
    void addActions(unsigned actions) { m_actions |= actions; }
    unsigned defaultActions() const { return m_defaultActions; }
    int flag() const { return m_flag; }
    FileTypeHandler *handler() const { return m_handler; }

private:
    QString m_name;
    int m_kind = TextFile;
    // Kept only when given: a pixmap needs the GUI, which command-line programs lack.
    std::unique_ptr<QPixmap> m_icon;
    unsigned m_actions = 0;
    unsigned m_defaultActions = 0;
    int m_flag = 0;
    FileTypeHandler *m_handler = nullptr;
};

// The name of one action bit ("View" ... "Build"); empty for anything else.
QString fileTypeActionName(unsigned action);
