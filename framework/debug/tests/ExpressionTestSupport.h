/*
 * Provides a parser for tests that needs no debugged program: NamedMarker stands for a variable
 * with a stored value, and RecordingParser answers the hooks of ExpressionParser from its own
 * tables. A test first fills the tables through define and the type lists, then parses or
 * evaluates, and finally reads the log or the markers. Hooks that are not lookups return simple
 * fixed or derived results, so a test can tell from the value which hook produced it.
 */
#pragma once

#include "debug/BaseType.h"
#include "debug/CStyleLexer.h"
#include "debug/ExpressionParser.h"
#include "debug/MarkerType.h"

#include <QMap>
#include <QStringList>

#include <memory>

// A named program object of the tests; its value is what the hooks read and assign.
class NamedMarker : public MarkerType
{
public:
    NamedMarker(const QString &name, const ExpressionValue &stored) : markerName(name), stored(stored) {}
    QString toText(int) const override { return markerName; }
    ExpressionValue value() override { return stored; }
    // Identity decides, so two markers with equal names and values still differ.
    bool equals(const MarkerType *other) const override { return other == this; }
    bool lessThan(const MarkerType *) const override { return false; }
    void setLocationText(const QString &) override {}
    QString registerName() const override { return markerName; }
    bool addressLess(uint32_t a, uint32_t b) const override { return a < b; }
    const char *name() const override { return nullptr; }

    QString markerName;
    // Public so that tests can change a variable between evaluations and read what an assignment
    // left.
    ExpressionValue stored;
};

// Made before the parser base, which takes the lexer on construction.
struct OwnedLexer
{
    // Base classes are destroyed in reverse order, so the lexer also outlives the parser base that
    // was given its pointer.
    std::unique_ptr<CStyleLexer> ownedLexer = std::make_unique<CStyleLexer>();
};

// A parser whose hooks resolve the names given to it and log every call in order.
class RecordingParser : private OwnedLexer, public ExpressionParser
{
public:
    RecordingParser() : ExpressionParser(ownedLexer.get()) {}

    // The marker lives as long as the parser, and the returned pointer stays valid when the vector
    // grows, since only the owning pointers move. Defining a name again redirects later lookups,
    // while the old marker remains alive for whoever still holds it.
    NamedMarker *define(const QString &name, const ExpressionValue &value)
    {
        auto marker = std::make_unique<NamedMarker>(name, value);
        NamedMarker *raw = marker.get();
        m_markers.push_back(std::move(marker));
        symbols.insert(name, raw);
        return raw;
    }

    MarkerType *lookupScopedSymbol(const QStringList &names) override
    {
        // Logged before the search, so a lookup that throws still leaves its entry; the other
        // lookups do the same.
        log << QStringLiteral("scoped:") + names.join(QStringLiteral("::"));
        return find(names.join(QStringLiteral("::")));
    }
    MarkerType *lookupSymbol(const QString &name) override
    {
        log << QStringLiteral("symbol:") + name;
        return find(name);
    }
    MarkerType *lookupRegister(const QString &name) override
    {
        log << QStringLiteral("register:") + name;
        // The "@" keeps registers apart from variables: r9 is searched as "@r9", so a symbol
        // called r9 is not found here.
        return find(QLatin1Char('@') + name);
    }
    bool isTypeName(const QString &text) override
    {
        // Kept out of the main log, where parse-time questions would disturb the comparison of
        // evaluation order.
        typeQueries << text;
        return typeNames.contains(text);
    }
    bool isTypeNamePrefix(const QString &text) override { return typePrefixes.contains(text); }
    ExpressionValue cast(const BaseType *type, const ExpressionValue &value) override
    {
        log << QStringLiteral("cast:") + type->toString() + QLatin1Char(':') + kindName(value);
        // The type is logged but not applied; the value comes back with its kind and size
        // unchanged.
        return value;
    }
    ExpressionValue index(MarkerType *marker, int i) override
    {
        log << QStringLiteral("index:%1[%2]").arg(marker->toText(0)).arg(i);
        // The element's value is its index, so a[3] evaluates to 3.
        return ExpressionValue(int64_t(i), 4);
    }
    ExpressionValue member(MarkerType *marker, const QString &name) override
    {
        log << QStringLiteral("member:") + marker->toText(0) + QLatin1Char('.') + name;
        return ExpressionValue(int64_t(7), 4);
    }
    ExpressionValue scopedMember(MarkerType *marker, const QStringList &names) override
    {
        log << QStringLiteral("scopedMember:") + marker->toText(0) + QLatin1Char('.') + names.join(QStringLiteral("::"));
        return ExpressionValue(int64_t(8), 4);
    }
    ExpressionValue addressOf(MarkerType *marker) override
    {
        log << QStringLiteral("addressOf:") + marker->toText(0);
        return ExpressionValue(uint64_t(0x1000), 4);
    }
    ExpressionValue sizeofExpression(MarkerType *marker) override
    {
        log << QStringLiteral("sizeof:") + marker->toText(0);
        return ExpressionValue(uint64_t(4), 4);
    }
    ExpressionValue sizeofType(const BaseType *type) override
    {
        log << QStringLiteral("sizeofType:") + type->toString();
        return ExpressionValue(uint64_t(4), 4);
    }
    ExpressionValue addressOfLine(const QString &file, int line) override
    {
        log << QStringLiteral("line:%1:%2").arg(file).arg(line);
        return ExpressionValue(uint64_t(0x2000), 4);
    }
    ExpressionValue assign(MarkerType *marker, const ExpressionValue &value) override
    {
        log << QStringLiteral("assign:") + marker->toText(0) + QLatin1Char('=') + value.toText();
        // Other marker types are logged but not written to. The assigned value is returned as the
        // result of the whole assignment.
        if (auto *named = dynamic_cast<NamedMarker *>(marker))
            named->stored = value;
        return value;
    }
    ExpressionValue valueOf(MarkerType *marker) override
    {
        log << QStringLiteral("valueOf:") + marker->toText(0);
        return marker->value();
    }
    ExpressionValue call(MarkerType *marker, const QList<ExpressionValue> &arguments) override
    {
        QStringList texts;
        for (const ExpressionValue &a : arguments)
            texts << kindName(a);
        log << QStringLiteral("call:") + marker->toText(0) + QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')');
        // Returns the number of arguments, which shows how the parser split the list.
        return ExpressionValue(int64_t(arguments.size()), 4);
    }

    static QString kindName(const ExpressionValue &v)
    {
        // A marker is logged as the bare word, which lets a test see whether an operand was passed
        // on unresolved or already turned into a value.
        return v.kind() == ExpressionValue::Marker ? QStringLiteral("marker") : v.toText();
    }

    QStringList log;
    QStringList typeQueries;
    QStringList typeNames;
    QStringList typePrefixes;
    // Does not own the markers; m_markers does.
    QMap<QString, MarkerType *> symbols;

private:
    MarkerType *find(const QString &name)
    {
        // An absent key yields a null pointer, which leads to the exception, so the hooks never
        // return null.
        if (MarkerType *m = symbols.value(name))
            return m;
        throw ParserException(name + QStringLiteral(" symbol not found"));
    }
    std::vector<std::unique_ptr<NamedMarker>> m_markers;
};
