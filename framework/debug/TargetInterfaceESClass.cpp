/*
 * Exposes a debug target to scripts as one global object and carries values across the boundary in
 * both directions. install creates the object and hands the target a ContextPrototype, through
 * which the target defines its methods with this class as their dispatcher. When a script calls
 * one, call converts each argument with targetValue, passes them to the target under the
 * function's method number, and turns the first value back with scriptValue. Target failures leave
 * call as script errors.
 */
#include "debug/TargetInterfaceESClass.h"

#include "base/HException.h"
#include "debug/TargetInterface.h"
#include "debug/TargetScriptPrototype.h"
#include "debug/TargetScriptValue.h"
#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESObject.h"

#include <algorithm>
#include <vector>

namespace {

// Defines the target's methods on the installed object, all dispatched through one class.
class ContextPrototype : public TargetScriptPrototype
{
public:
    ContextPrototype(ESContext *context, ESObject *object, ESClass *esClass)
        : m_context(context)
        , m_object(object)
        , m_class(esClass)
    {
    }

    // Ties the method to m_class, so a script call comes back through
    // TargetInterfaceESClass::call, where the method number selects the operation. An empty help
    // text is passed as null.
    void defineMethod(const TargetScriptMethod &method) override
    {
        const QByteArray name = method.name.toUtf8();
        const QByteArray qualifiedName = method.qualifiedName.toUtf8();
        const QByteArray help = method.help.toUtf8();
        m_context->defineMethod(m_object,
                                ESMethodDescriptor(name.constData(), qualifiedName.constData(), method.argumentCount,
                                                   method.number, help.isEmpty() ? nullptr : help.constData()),
                                m_context->functionPrototype, m_class);
    }

private:
    ESContext *m_context;
    ESObject *m_object;
    ESClass *m_class;
};

TargetScriptValue targetValue(ESContext *context, const ESValue &value)
{
    switch (value.type) {
    case ESValue::Boolean:
        return TargetScriptValue::fromBool(context->toBoolean(value));
    case ESValue::Number:
        return TargetScriptValue::fromNumber(value.number);
    case ESValue::String:
    case ESValue::Name:
        return TargetScriptValue::fromString(value.stringText());
    case ESValue::Object: {
        if (!value.object)
            return TargetScriptValue();
        if (context->isArrayObject(value)) {
            ESObject *array = value.object;
            const quint32 count =
                context->toUint32(context->getProperty(array, ESAtom::intern(QStringLiteral("length"))));
            // A length far beyond the elements present would ask for memory the script never filled.
            if (count > quint32(context->maximumArrayLength))
                context->throwError(context->rangeErrorClass, QStringLiteral("array argument too long"));
            std::vector<double> elements;
            elements.reserve(count);
            for (quint32 i = 0; i < count; ++i)
                elements.push_back(context->toDouble(context->getProperty(array, ESAtom::fromIndex(i))));
            return TargetScriptValue::fromArray(std::move(elements));
        }
        // Other objects (a Number or String object, say) count by their primitive value.
        ESValue primitive = value;
        context->toPrimitive(primitive, ESContext::HintNone);
        // The recursion goes one level at most: an object that is still an object after
        // toPrimitive becomes a default value, so only a primitive is passed back in.
        return primitive.isObject() ? TargetScriptValue() : targetValue(context, primitive);
    }
    default:
        return TargetScriptValue();
    }
}

ESValue scriptValue(ESContext *context, const TargetScriptValue &value)
{
    switch (value.kind()) {
    case TargetScriptValue::Boolean:
        return ESValue::fromBool(value.boolean());
    case TargetScriptValue::Number:
        return ESValue::fromNumber(value.number());
    case TargetScriptValue::String:
        return context->stringValue(value.string());
    case TargetScriptValue::Array: {
        const std::vector<double> &elements = value.elements();
        // Checked before the copy is allocated and before the size is narrowed to int for
        // newArray.
        if (elements.size() > std::size_t(context->maximumArrayLength))
            context->throwError(context->rangeErrorClass, QStringLiteral("array result too long"));
        std::vector<ESValue> values;
        values.reserve(elements.size());
        for (double element : elements)
            values.push_back(ESValue::fromNumber(element));
        return ESValue::fromObject(context->newArray(int(values.size()), values.data()));
    }
    case TargetScriptValue::Undefined:
        break;
    }
    return ESValue();
}

} // namespace

TargetInterfaceESClass::TargetInterfaceESClass(TargetInterface *target)
    : ESClass("TargetInterface")
    , m_target(target)
{
}

ESObject *TargetInterfaceESClass::install(ESContext *context)
{
    ESObject *object = context->newPlainObject();
    // Not enumerable, as the engine's own globals.
    context->defineValue(context->globalObject, ESAtom::intern(QStringLiteral("TargetInterface")),
                         ESValue::fromObject(object));
    // The methods are bound to this class object, not to the prototype, which ends with this
    // function.
    ContextPrototype prototype(context, object, this);
    m_target->createPrototype(prototype);
    return object;
}

// The first value serves as both first argument and result. With arguments 5 and 2, a method that
// stores 7 there answers 7 and one that stores nothing answers 5; with no arguments, the default
// value added below comes back instead.
void TargetInterfaceESClass::call(ESContext *context, ESObject *function, ESObject *, int argumentCount,
                                  ESValue *arguments)
{
    std::vector<TargetScriptValue> values;
    values.reserve(std::size_t(std::max(argumentCount, 1)));
    for (int i = 0; i < argumentCount; ++i)
        values.push_back(targetValue(context, arguments[i]));
    // The result goes into the first value; a method without one leaves it as it was.
    if (values.empty())
        values.emplace_back();
    // Target failures become script errors, so that the engine unwinds the script itself and
    // whoever runs it reports the message.
    QString failure;
    try {
        m_target->call(function->methodId, values);
        // Written even when argumentCount is 0, so the engine must supply at least one argument
        // slot.
        arguments[0] = scriptValue(context, values.front());
        return;
    } catch (const HException &e) {
        failure = e.text();
    } catch (const TargetScriptError &e) {
        failure = e.message;
    }
    // Raised after the handlers have ended, when the caught exception is gone and only its text
    // remains.
    context->throwError(context->errorClass, failure);
}
