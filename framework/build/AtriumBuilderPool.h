#pragma once

#include "build/AtriumIdler.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class AtriumBuilder;
class Builder;
class BuildLog;
class DiagnosticParser;

// The main window's builders for parallel builds: 128 builders numbered 1 to 128, each with a
// parser of its own, all writing into one build log and sharing one idler. It lives as long as
// its parent.
class AtriumBuilderPool : public QObject
{
    Q_OBJECT

public:
    static constexpr int size = 128;

    // Calls the parser factory once per builder, in the builders' order.
    AtriumBuilderPool(BuildLog *buildLog, const std::function<DiagnosticParser *()> &newParser, QObject *parent);
    ~AtriumBuilderPool() override;

    AtriumIdler *idler() const { return m_idler.get(); }
    AtriumBuilder *builder(int index) const { return m_builders.at(size_t(index)).get(); }
    // The pool in the form the build driver takes.
    Builder *const *builders() const { return m_interfaces.data(); }
    // Before a build: every builder forgets its groups and takes the build's run flags.
    void reset(unsigned runFlags);
    // Every running command of the pool gets the hang-up signal.
    void cancel();
    void setBuiltNodeMarker(const BuiltNodeMarker &marker);

private:
    std::unique_ptr<AtriumIdler> m_idler;
    std::vector<std::unique_ptr<AtriumBuilder>> m_builders;
    std::vector<Builder *> m_interfaces;
};
