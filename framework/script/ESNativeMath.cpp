/*
 * Builds the global Math object and computes its functions on doubles. call switches on the
 * methodId, collects the result in r and stores it in arguments[0] at the end, after the arguments
 * have been read. Math itself is a plain object; its methods are what carry this class.
 */
#include "script/ESNativeMath.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESNativeObject.h"
#include "script/ESObject.h"

#include <cmath>
#include <cstdlib>
#include <limits>

ESNativeMath::ESNativeMath()
    : ESClass("Math")
{
}

void ESNativeMath::initialise(ESContext *context)
{
    ESObject *math = context->newPlainObject();
    context->defineValue(context->globalObject, ESAtom::intern(QStringLiteral("Math")), ESValue::fromObject(math));
    static const struct { const char *name; const char *qualified; int length; } functions[] = {
        {"abs", "Math.abs", 1}, {"acos", "Math.acos", 1}, {"asin", "Math.asin", 1}, {"atan", "Math.atan", 1},
        {"atan2", "Math.atan2", 2}, {"ceil", "Math.ceil", 1}, {"cos", "Math.cos", 1}, {"exp", "Math.exp", 1},
        {"floor", "Math.floor", 1}, {"log", "Math.log", 1}, {"max", "Math.max", 0}, {"min", "Math.min", 0},
        {"pow", "Math.pow", 2}, {"random", "Math.random", 0}, {"round", "Math.round", 1}, {"sin", "Math.sin", 1},
        {"sqrt", "Math.sqrt", 1}, {"tan", "Math.tan", 1},
    };
    // Ids count up from 1 in table order, so abs is 1 and tan is 18. A row put in the middle would
    // shift the later ids away from their cases in call.
    int id = 1;
    for (const auto &f : functions)
        context->defineMethod(math, ESMethodDescriptor(f.name, f.qualified, f.length, id++), context->functionPrototype,
                              this);
    const struct { const char *name; double value; } constants[] = {
        {"E", 2.718281828459045}, {"LN10", 2.302585092994046}, {"LN2", 0.6931471805599453},
        {"LOG2E", 1.4426950408889634}, {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
        {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
    };
    for (const auto &c : constants)
        context->defineValue(math, ESAtom::intern(QString::fromLatin1(c.name)), ESValue::fromNumber(c.value));
}

void ESNativeMath::call(ESContext *context, ESObject *function, ESObject *, int argumentCount, ESValue *arguments)
{
    const int id = function->methodId;
    // max and min convert each argument in their own loop and random takes none, so these three
    // skip the early conversion; otherwise max and min would convert arguments[0] twice.
    const double x = (id != 11 && id != 12 && id != 14) ? context->toDouble(arguments[0]) : 0.0;
    double r = 0;
    switch (id) {
    // Negative zero is not below 0, so it needs the second test to become plain 0. NaN fails both
    // tests and comes back as it is.
    case 1: r = x < 0 ? -x : (x == 0 ? 0.0 : x); break;
    case 2: r = std::acos(x); break;
    case 3: r = std::asin(x); break;
    case 4: r = std::atan(x); break;
    case 5: r = std::atan2(x, context->toDouble(arguments[1])); break;
    case 6: r = std::ceil(x); break;
    case 7: r = std::cos(x); break;
    case 8: r = std::exp(x); break;
    case 9: r = std::floor(x); break;
    case 10: r = std::log(x); break;
    case 11:
    case 12: {
        const bool isMax = id == 11;
        // The opposite infinity gives way to any larger or smaller number and is the result
        // without arguments: max() gives -Infinity.
        r = isMax ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        for (int i = 0; i < argumentCount; ++i) {
            const double v = context->toDouble(arguments[i]);
            if (std::isnan(v)) {
                r = v;
                break;
            }
            // 0 and -0 compare equal, so the sign bit breaks the tie: max(-0, 0) gives 0 and
            // min(0, -0) gives -0.
            if (isMax ? (v > r || (v == 0 && r == 0 && !std::signbit(v))) : (v < r || (v == 0 && r == 0 && std::signbit(v))))
                r = v;
        }
        break;
    }
    case 13: r = std::pow(x, context->toDouble(arguments[1])); break;
    // A rand() of 2147483647 gives just under 1, so 1 is not reached where RAND_MAX is no larger
    // than that.
    case 14: r = std::rand() * (1.0 / 2147483648.0); break;
    // Halves go up: 2.5 gives floor(3.0) = 3 and -2.5 gives floor(-2.0) = -2. From -0.5 up to 0
    // the floor would be plain 0 and lose the sign, so -0 is set directly.
    case 15:
        if (std::isnan(x) || std::isinf(x))
            r = x;
        else if ((x == 0 && std::signbit(x)) || (x >= -0.5 && x < 0))
            r = -0.0;
        else
            r = std::floor(x + 0.5);
        break;
    case 16: r = std::sin(x); break;
    case 17: r = std::sqrt(x); break;
    case 18: r = std::tan(x); break;
    default:
        context->throwError(context->errorClass, QStringLiteral("bad signature in builtin call"));
    }
    arguments[0].setNumber(r);
}

ESObject *ESNativeMath::construct(ESContext *context, ESObject *, int, const ESValue *)
{
    context->throwError(context->errorClass, QStringLiteral("bad signature in builtin construct"));
}
