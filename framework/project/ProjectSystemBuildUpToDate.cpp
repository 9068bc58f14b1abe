// Whether a step is out of date because a property or an option file changed after its output
// was made. Changes this process saw are in the property-change log; to see the others, the
// values a step was built with are recorded in a small file per output in the intermediate
// directory, kept like an option file: rewritten when the values differ, so that it is then
// newer than the output.
#include "project/ProjectSystem.h"

#include "base/Path.h"
#include "build/Builder.h"
#include "project/ProjectKeys.h"
#include "project/PropertyValueGroupFile.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValueGroupClass.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

#include <algorithm>

namespace {

using ProjectKeys::commonConfiguration;
// Starts the line that names the property whose change made the output out of date.
const QByteArray changedMarker = "!changed ";

// What one record file says about the values a step was built with.
struct PropertiesRecord
{
    // False if the file could not be opened, which is different from a record without values.
    bool exists = false;
    QMap<QString, QString> values;
    // Name of the property found to differ when the record was last rewritten; empty if it was
    // written for another reason.
    QString changed;
    // Modification time of the record, compared with that of the output: a later time means the
    // output is still to be remade.
    QDateTime time;
};

// Keeps each value on one line of the record. The backslash is doubled as well, so that C:\new is
// stored as C:\\new and does not come back with a line break in place of \n.
QString escaped(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            text += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            text += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            text += QStringLiteral("\\r");
        else
            text += c;
    }
    return text;
}

// Reverses escaped. A character after a backslash other than n or r stands for itself, which also
// turns a doubled backslash into one.
QString unescaped(const QString &text)
{
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            value += c;
            continue;
        }
        const QChar next = text.at(++i);
        value += next == QLatin1Char('n') ? QChar(u'\n') : next == QLatin1Char('r') ? QChar(u'\r') : next;
    }
    return value;
}

// Reads a record back; lines that fit no known form are skipped.
PropertiesRecord readRecord(const QString &path)
{
    PropertiesRecord record;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return record;
    record.exists = true;
    record.time = QFileInfo(path).lastModified();
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        // Tested before the line is searched for an equals sign, so the marker line cannot be
        // taken for a value.
        if (line.startsWith(changedMarker)) {
            record.changed = QString::fromUtf8(line.mid(changedMarker.size()));
            continue;
        }
        // The first equals sign ends the name, so values may contain more of them: "A=B=C" gives
        // the name A and the value B=C. A line that starts with the sign has no name and is
        // skipped.
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith('#') || equals <= 0)
            continue;
        record.values.insert(QString::fromUtf8(line.left(equals)), unescaped(QString::fromUtf8(line.mid(equals + 1))));
    }
    return record;
}

// A record that cannot be written is read as missing next time, which adopts the output.
void writeRecord(const QString &path, const QString &outputPath, const QMap<QString, QString> &values,
                 const QString &changed, const QDateTime &time)
{
    // QSaveFile writes to a temporary file and replaces the old record at commit, so a failed
    // write leaves the old one whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray text = "# build properties of " + outputPath.toUtf8() + '\n';
    if (!changed.isEmpty())
        text += changedMarker + changed.toUtf8() + '\n';
    // A QMap is walked in key order, so equal values give the same text.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        text += it.key().toUtf8() + '=' + escaped(it.value()).toUtf8() + '\n';
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return;
    }
    // Without a valid time the record keeps the moment of writing, which makes it newer than an
    // output that already exists. With one, it is dated back to that time.
    if (!file.commit() || !time.isValid())
        return;
    // The file time is set on the finished file after the commit, through a second open.
    QFile written(path);
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(time, QFileDevice::FileModificationTime);
}

bool isPropertyGroup(const PropertyClass *propertyClass)
{
    return dynamic_cast<const PropertyValueGroupClass *>(propertyClass) != nullptr;
}

} // namespace

namespace {

// One record per output. The name joins the output's file name, eight hex digits and "props" with
// dots; the digits come from a hash of the full path, so that main.o from two directories does not
// share a record.
QString recordPathFor(ProjectSystem &system, ProjectElement *node, const QString &configuration,
                      const QString &outputPath)
{
    // The path is made absolute and cleaned before hashing, so different spellings of one output
    // lead to the same record.
    const QString output = cleanPath(QFileInfo(outputPath).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(output.toUtf8(), QCryptographicHash::Md5).toHex().left(8);
    return system.intermediateDirectory(node, configuration) + QLatin1Char('/') + QFileInfo(output).fileName()
        + QLatin1Char('.') + QString::fromLatin1(hash) + QStringLiteral(".props");
}

// The values that enter a step of the kind, by property name.
QMap<QString, QString> stepValues(ProjectSystem &system, ProjectElement *node, const QString &configuration,
                                  int stepKind, QMap<QString, const PropertyClass *> &classes)
{
    QList<const PropertyClass *> list = system.stepPropertyClasses(stepKind);
    // The chosen property groups enter every step, whatever its kind, so a changed choice makes
    // all outputs below the node out of date.
    if (PropertyValueGroupFile *file = system.propertyGroupFile(node, configuration)) {
        for (const PropertyValueGroupClass *group : file->classes())
            list.append(group);
    }
    // Two classes may share a name; a fixed order keeps the record the same from run to run.
    std::sort(list.begin(), list.end(), [](const PropertyClass *a, const PropertyClass *b) {
        // The title decides between classes of the same name; without it their values could be
        // joined in a different order and look changed.
        return a->name() != b->name() ? a->name() < b->name() : a->title() < b->title();
    });
    QMap<QString, QString> values;
    for (const PropertyClass *propertyClass : std::as_const(list)) {
        const QString value = system.propertyValue(node, propertyClass, configuration);
        // Values of classes that share a name are joined: "1" and "2" become "1|2". The first
        // class stays in classes and supplies the title for messages.
        auto found = values.find(propertyClass->name());
        if (found == values.end()) {
            values.insert(propertyClass->name(), value);
            classes.insert(propertyClass->name(), propertyClass);
        } else {
            found.value() += QLatin1Char('|') + value;
        }
    }
    return values;
}

// Walks both sorted maps side by side and returns the first name that is missing from one or has
// another value. Recorded A=1, C=3 against current A=1, B=2, C=3 gives B. Equal maps give an empty
// string.
QString firstDifference(const QMap<QString, QString> &recorded, const QMap<QString, QString> &current)
{
    auto a = recorded.constBegin();
    auto b = current.constBegin();
    while (a != recorded.constEnd() || b != current.constEnd()) {
        if (a == recorded.constEnd())
            return b.key();
        if (b == current.constEnd())
            return a.key();
        // Both maps are sorted, so the smaller key is the one the other map lacks.
        if (a.key() != b.key())
            return a.key() < b.key() ? a.key() : b.key();
        if (a.value() != b.value())
            return a.key();
        ++a;
        ++b;
    }
    return QString();
}

// The class may be null, for instance when a recorded property no longer belongs to the step; the
// message then uses the bare name.
void noteChange(Builder *builder, bool quiet, const PropertyClass *propertyClass, const QString &name)
{
    if (quiet || !builder)
        return;
    const QString title = propertyClass && !propertyClass->title().isEmpty() ? propertyClass->title() : name;
    builder->note(title + QStringLiteral(" property has changed."));
}

} // namespace

// Decides whether an output made at the given time still matches its properties. It looks at the
// change log of this process, then at the recorded values, then at the option files, and stops at
// the first change. The second check can also write the record, so a call may leave a file behind.
bool ProjectSystem::propertiesUnchangedSince(ProjectElement *node, const QString &configuration,
                                             const QDateTime &time, int stepKind, Builder *builder, bool quiet,
                                             const QString &outputPath)
{
    const QStringList inherited = inheritedConfigurations(node, configuration);
    const PropertyChangeLog &log = propertyChangeLog();
    // Read from the end, so the entry added last is the one reported.
    for (auto record = log.crbegin(); record != log.crend(); ++record) {
        // A change at exactly the output's time counts as older than the output.
        if (record->time <= time || !record->propertyClass)
            continue;
        if (!isStepPropertyClass(stepKind, record->propertyClass) && !isPropertyGroup(record->propertyClass))
            continue;
        // A change matters if it was made in this configuration, in the common one or in one it
        // inherits from.
        if (record->configuration != configuration && record->configuration != commonConfiguration
            && !inherited.contains(record->configuration))
            continue;
        // A value set on a parent also reaches the node, so the change applies if it was made on
        // the node or on any element above it.
        bool applies = false;
        for (const ProjectElement *at = node; at && !applies; at = at->parentElement())
            applies = at == record->element;
        if (!applies)
            continue;
        noteChange(builder, quiet, record->propertyClass, record->propertyClass->name());
        return false;
    }

    // The kinds are compared by their order: those below CompileC keep no record, and
    // recordStepProperties has the same limit. Without an output path this check is skipped.
    if (!outputPath.isEmpty() && stepKind >= CompileC) {
        QMap<QString, const PropertyClass *> classes;
        const QMap<QString, QString> current = stepValues(*this, node, configuration, stepKind, classes);
        const QString path = recordPathFor(*this, node, configuration, outputPath);
        const PropertiesRecord recorded = readRecord(path);
        // The new record gets the time of the output, so that the next call does not find it newer
        // and ask for a rebuild.
        if (!recorded.exists) {
            // Nothing is known of the values the output was made with: take the current ones.
            writeRecord(path, outputPath, current, QString(), time);
        } else if (recorded.values != current) {
            // The name is stored in the record too, so that later calls can still say which
            // property changed.
            const QString changed = firstDifference(recorded.values, current);
            // The empty time leaves the record newer than the output. From now on the values
            // match, and it is this newer time that keeps the step out of date until the output is
            // made again.
            writeRecord(path, outputPath, current, changed, QDateTime());
            noteChange(builder, quiet, classes.value(changed), changed);
            return false;
        } else if (recorded.time > time) {
            // The values changed after the output was made and it has not been made since.
            if (!recorded.changed.isEmpty())
                noteChange(builder, quiet, classes.value(recorded.changed), recorded.changed);
            return false;
        }
    }

    // All four option files are checked for each compile kind, so a newer assembler option file
    // also makes a C object out of date.
    if (stepKind == CompileC || stepKind == CompileCpp || stepKind == Assemble) {
        for (const char *name : {"c_additional_options_from_file", "c_only_additional_options_from_file",
                                 "cpp_only_additional_options_from_file", "asm_additional_options_from_file"}) {
            if (!optionFileUnchanged(node, configuration, time, findPropertyClass(QString::fromLatin1(name)), builder,
                                     quiet))
                return false;
        }
    } else if (stepKind == LinkExecutable) {
        return optionFileUnchanged(node, configuration, time,
                                   findPropertyClass(QStringLiteral("linker_additional_options_from_file")), builder,
                                   quiet);
    }
    return true;
}

// Compares the file that a property names with the output's time. No property class, no file name
// or a missing file all count as unchanged.
bool ProjectSystem::optionFileUnchanged(ProjectElement *node, const QString &configuration, const QDateTime &time,
                                        const PropertyClass *propertyClass, Builder *builder, bool quiet)
{
    if (!propertyClass)
        return true;
    const QString file = expandedPropertyValue(node, propertyClass, configuration);
    if (file.isEmpty())
        return true;
    // Relative names are read by tools that run in the project directory.
    const QString path = QDir::isRelativePath(file) ? projectDirectory(projectOf(node)) + QLatin1Char('/') + file : file;
    // For a file that does not exist the time is invalid, and so the step is not held out of date
    // by it.
    const QDateTime modified = QFileInfo(path).lastModified();
    if (!modified.isValid() || modified <= time)
        return true;
    if (!quiet && builder)
        builder->activity(file + QStringLiteral(" has been modified."));
    return false;
}

// Checks a single property instead of all those of a step. Set fileFlag for a property whose value
// is a file name: the contents may change while the name stays the same.
bool ProjectSystem::propertyUnchanged(ProjectElement *node, const PropertyClass *propertyClass,
                                      const QString &configuration, const QDateTime &time, Builder *builder,
                                      bool quiet, bool fileFlag)
{
    const bool unchanged = propertyUnchangedSince(node, propertyClass, configuration, time);
    if (!unchanged) {
        noteChange(builder, quiet, propertyClass, propertyClass ? propertyClass->name() : QString());
        return false;
    }
    if (fileFlag)
        return optionFileUnchanged(node, configuration, time, propertyClass, builder, quiet);
    return true;
}

// Stores the current values for a step. It has to run before the output is made: the record gets
// the time of writing, and one newer than its output makes propertiesUnchangedSince answer false.
void ProjectSystem::recordStepProperties(ProjectElement *node, const QString &configuration, int stepKind,
                                         const QString &outputPath)
{
    // When commands are only shown no output is made, so the old values must stay on record.
    if (outputPath.isEmpty() || stepKind < CompileC || showCommandsOnly())
        return;
    QMap<QString, const PropertyClass *> classes;
    const QMap<QString, QString> current = stepValues(*this, node, configuration, stepKind, classes);
    const QString path = recordPathFor(*this, node, configuration, outputPath);
    const PropertiesRecord recorded = readRecord(path);
    // An equal record is left alone, which keeps its older time and saves a write.
    if (!recorded.exists || recorded.values != current)
        writeRecord(path, outputPath, current, QString(), QDateTime());
}

// Forgets the values of an output. If the output is still there at the next check, its current
// values are adopted as those it was made with.
void ProjectSystem::removeStepPropertiesRecord(ProjectElement *node, const QString &configuration,
                                               const QString &outputPath)
{
    // The result is ignored, since a record that does not exist needs no removal.
    if (!outputPath.isEmpty() && !showCommandsOnly())
        QFile::remove(recordPathFor(*this, node, configuration, outputPath));
}
