/*
 * Builds a small solution on disk and in memory for the builder tests, and reads back what a test
 * builder logged. Nodes are first appended to the tree and only then given properties or files,
 * because the project system finds a node's project through its place in the tree. SetUp() swaps
 * in a project system and a property class list of its own, and TearDown() puts the old list back.
 */
#include "BuildTestFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void BuildTestFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // The temporary path may run through a symbolic link. logOf() replaces this text in the logs,
    // so it has to be the resolved form.
    root = QFileInfo(dir.path()).canonicalFilePath();
    previousList = PropertyClassList::global();
    PropertyClassList::setGlobal(&classList);
    system = std::make_unique<TestProjectSystem>();
    projectSystem = system.get();
    auto node = std::make_unique<ProjectElement>(QStringLiteral("solution"));
    node->setName(QStringLiteral("Demo"));
    node->setFilePath(Path(root + QStringLiteral("/Demo.qoProject")));
    solution = node.get();
    system->setSolution(std::move(node));
    writeFile(QStringLiteral("Demo.qoProject"), "<solution/>\n");
    // An hour old, so that files a test writes later are newer than the project file.
    age(QStringLiteral("Demo.qoProject"), -3600);
    addConfiguration(QStringLiteral("Debug"));
}

void BuildTestFixture::TearDown()
{
    // The system is destroyed while the fixture's class list is still the global one.
    system.reset();
    projectSystem = nullptr;
    PropertyClassList::setGlobal(previousList);
}

ProjectElement *BuildTestFixture::addConfiguration(const QString &name)
{
    ProjectElement *configuration = system->addConfiguration(solution, name);
    configuration->setProperty(QStringLiteral("Platform"), system->platformName());
    return configuration;
}

ProjectElement *BuildTestFixture::addProject(const QString &name, const QString &type)
{
    auto *project = new ProjectElement(QStringLiteral("project"));
    project->setName(name);
    system->appendChild(solution, project);
    solution->projects().insert(name, project);
    set(project, QStringLiteral("project_directory"), name);
    set(project, QStringLiteral("project_type"), type);
    QDir().mkpath(path(name));
    return project;
}

ProjectElement *BuildTestFixture::addFolder(ProjectElement *parent, const QString &name)
{
    auto *folder = new ProjectElement(QStringLiteral("folder"));
    folder->setName(name);
    system->appendChild(parent, folder);
    return folder;
}

ProjectElement *BuildTestFixture::addFile(ProjectElement *parent, const QString &name, const QByteArray &contents)
{
    auto *file = new ProjectElement(QStringLiteral("file"));
    system->appendChild(parent, file);
    file->setFileName(name);
    // Null means no file on disk, while an empty but non-null array such as "" writes an empty
    // file.
    if (!contents.isNull()) {
        const QString project = system->projectDirectory(system->projectOf(file));
        const QString full = QDir::isAbsolutePath(name) ? name : project + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile out(full);
        // A fatal assertion cannot be used in a function that returns a value, so a failed open is
        // only recorded here.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
    }
    return file;
}

void BuildTestFixture::set(ProjectElement *node, const QString &name, const QString &value,
                           const QString &configuration)
{
    system->setPropertyByName(node, name, configuration, value);
    // Properties such as project_directory decide where things lie, so the project's paths are
    // worked out afresh after a change.
    system->invalidatePaths(system->projectOf(node));
}

void BuildTestFixture::writeFile(const QString &relative, const QByteArray &contents)
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    ASSERT_EQ(file.write(contents), contents.size());
}

void BuildTestFixture::age(const QString &relative, int seconds)
{
    QFile file(path(relative));
    // The file has to be open for its time to be set. This mode also creates a missing file, so a
    // mistyped name leaves a new empty one.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << relative.toStdString();
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
}

bool BuildTestFixture::exists(const QString &relative) const
{
    return QFileInfo::exists(path(relative));
}

QStringList BuildTestFixture::logOf(const TestBuilder &builder) const
{
    QStringList lines;
    for (QString line : builder.log) {
        line.replace(root, QStringLiteral("<root>"));
        lines.append(line);
    }
    return lines;
}

QStringList BuildTestFixture::linesOf(const TestBuilder &builder, const QStringList &prefixes) const
{
    QStringList lines;
    for (const QString &line : logOf(builder)) {
        for (const QString &prefix : prefixes) {
            // The root is already replaced here, so a prefix with a path has to use "<root>". The
            // break keeps a line that matches two prefixes from being listed twice.
            if (line.startsWith(prefix)) {
                lines.append(line);
                break;
            }
        }
    }
    return lines;
}
