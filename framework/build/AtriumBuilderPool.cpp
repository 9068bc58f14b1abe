/*
 * Creates every builder of a parallel build up front and fans each pool-wide call out to them in a
 * plain loop. All builders borrow one idler, which the pool owns along with them.
 */
#include "build/AtriumBuilderPool.h"

#include "build/AtriumBuilder.h"
#include "build/DiagnosticParser.h"

AtriumBuilderPool::AtriumBuilderPool(BuildLog *buildLog, const std::function<DiagnosticParser *()> &newParser,
                                     QObject *parent)
    : QObject(parent)
    , m_idler(std::make_unique<AtriumIdler>(buildLog))
{
    setObjectName(QStringLiteral("builder-pool"));
    m_builders.reserve(size);
    m_interfaces.reserve(size);
    for (int number = 1; number <= size; ++number) {
        m_builders.push_back(
            std::make_unique<AtriumBuilder>(number, newParser ? newParser() : nullptr, buildLog, m_idler.get(), 0u));
        // Raw pointers into objects that m_builders owns, in the same order, so builder number 5
        // sits at index 4 of both vectors.
        m_interfaces.push_back(m_builders.back().get());
    }
}

AtriumBuilderPool::~AtriumBuilderPool() = default;

void AtriumBuilderPool::reset(unsigned runFlags)
{
    for (const auto &builder : m_builders) {
        builder->reset();
        builder->setRunFlags(runFlags);
    }
}

void AtriumBuilderPool::cancel()
{
    for (const auto &builder : m_builders)
        builder->cancel();
}

void AtriumBuilderPool::setBuiltNodeMarker(const BuiltNodeMarker &marker)
{
    // The idler and each builder take the marker by value.
    m_idler->setBuiltNodeMarker(marker);
    for (const auto &builder : m_builders)
        builder->setBuiltNodeMarker(marker);
}
