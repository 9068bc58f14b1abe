#include "Loader.h"
#include "LoaderHost.h"

#include "base/HException.h"
#include "debug/DebuggerBreakpoint.h"
#include "debug/DebuggerBreakpointFailure.h"
#include "debug/EvaluationLocation.h"
#include "debug/ExpressionValue.h"
#include "debug/Frame.h"
#include "debug/RegisterDescription.h"
#include "debug/SymbolicDebuggerInterface.h"
#include "debug/TextVariableView.h"
#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"
#include "script/JavaScriptVariableView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <stdexcept>

namespace {

enum Method {
    BreakExpr = 0,
    BreakLine = 1,
    BreakNow = 3,
    DeleteBreak = 4,
    ShowBreak = 5,
    ShowExceptions = 6,
    EnableException = 7,
    StepInto = 8,
    StepOver = 9,
    Go = 10,
    StepOut = 11,
    Evaluate = 12,
    Print = 14,
    PrintRegisters = 15,
    PrintLocals = 16,
    PrintGlobals = 17,
    Wait = 18,
    Stopped = 19,
    Quit = 20,
    Where = 21,
    Locate = 22,
    LocatePC = 23,
    LocateRegisters = 24,
    Disassembly = 25,
    Source = 26,
    GetFileName = 27,
    GetLineNumber = 28,
    SetPrintRadix = 29,
    SetPrintArray = 30,
    SetPrintString = 31,
    Echo = 32,
    GetFunction = 33,
};

struct MethodEntry
{
    const char *name;
    const char *qualifiedName;
    int length;
    int id;
};

// The declared lengths decide how many missing arguments the engine pads with undefined.
const MethodEntry methods[] = {
    {"breakexpr", "Debug.breakexpr", 1, BreakExpr},
    {"breakline", "Debug.breakline", 2, BreakLine},
    {"breaknow", "Debug.breaknow", 0, BreakNow},
    {"deletebreak", "Debug.deletebreak", 1, DeleteBreak},
    {"showbreak", "Debug.showbreak", 1, ShowBreak},
    {"showexceptions", "Debug.showexceptions", 1, ShowExceptions},
    {"enableexception", "Debug.enableexception", 1, EnableException},
    {"stepinto", "Debug.stepinto", 0, StepInto},
    {"stepover", "Debug.stepover", 0, StepOver},
    {"go", "Debug.go", 0, Go},
    {"stepout", "Debug.stepout", 0, StepOut},
    {"evaluate", "Debug.evaluate", 1, Evaluate},
    {"print", "Debug.print", 1, Print},
    {"printregisters", "Debug.printregisters", 0, PrintRegisters},
    {"printlocals", "Debug.printlocals", 1, PrintLocals},
    {"printglobals", "Debug.printglobals", 1, PrintGlobals},
    {"wait", "Debug.wait", 1, Wait},
    {"stopped", "Debug.stopped", 0, Stopped},
    {"quit", "Debug.quit", 0, Quit},
    {"where", "Debug.where", 0, Where},
    {"locate", "Debug.locate", 0, Locate},
    {"locatepc", "Debug.locatepc", 1, LocatePC},
    {"locateregisters", "Debug.locateregisters", 0, LocateRegisters},
    {"disassembly", "Debug.disassembly", 0, Disassembly},
    {"source", "Debug.source", 0, Source},
    {"getfilename", "Debug.getfilename", 0, GetFileName},
    {"getlinenumber", "Debug.getlinenumber", 0, GetLineNumber},
    {"setprintradix", "Debug.setprintradix", 1, SetPrintRadix},
    {"setprintarray", "Debug.setprintarray", 1, SetPrintArray},
    {"setprintstring", "Debug.setprintstring", 1, SetPrintString},
    {"echo", "Debug.echo", 1, Echo},
    {"getfunction", "Debug.getfunction", 1, GetFunction},
};

bool needsStop(int method)
{
    return (method >= StepInto && method <= Evaluate) || method == Print || method == PrintRegisters
           || (method >= Where && method <= GetLineNumber);
}

// The argument as given, or undefined beyond the ones given.
const ESValue &argument(int count, const ESValue *arguments, int i)
{
    return ESContext::argument(count, arguments, i);
}

// Whether the script gave argument i (padding counts as not given).
bool given(int count, const ESValue *arguments, int i)
{
    return i < count && !arguments[i].isUndefined();
}

} // namespace

Loader::Loader()
    : ESClass("debug")
{
}

Loader::~Loader() = default;

ESObject *Loader::install(ESContext *context)
{
    ESObject *object = context->newPlainObject();
    context->setProperty(context->globalObject, ESAtom::intern(QStringLiteral("Debug")), ESValue::fromObject(object));
    for (const MethodEntry &m : methods)
        context->defineMethod(object, ESMethodDescriptor(m.name, m.qualifiedName, m.length, m.id),
                              context->functionPrototype, this);
    return object;
}

void Loader::resetSession()
{
    m_breakpoints.clear();
    m_targetStopped = false;
    m_currentFrame = nullptr;
}

SymbolicDebuggerInterface &Loader::debugger() const
{
    SymbolicDebuggerInterface *debugger = m_host ? m_host->sessionDebugger() : nullptr;
    if (!debugger)
        throw HException(QStringLiteral("no debug session"));
    return *debugger;
}

EvaluationLocation Loader::locationContext() const
{
    EvaluationLocation location;
    location.frame = m_currentFrame;
    location.file = m_sourceFile;
    location.line = m_currentLine;
    return location;
}

void Loader::checkRunState(int method) const
{
    if (needsStop(method) && !m_targetStopped)
        throw HException(QStringLiteral("not stopped"));
    if (method == BreakNow && m_targetStopped)
        throw HException(QStringLiteral("already stopped"));
}

void Loader::call(ESContext *context, ESObject *function, ESObject *, int argumentCount, ESValue *arguments)
{
    // Host errors become script errors, so that the engine unwinds the script itself and the
    // one who runs it reports the message.
    QString failure;
    try {
        checkRunState(function->methodId);
        try {
            runMethod(context, function->methodId, argumentCount, arguments);
        } catch (const DebuggerBreakpointFailure &e) {
            m_host->printText(e.message());
        } catch (const ParserException &e) {
            m_host->printText(e.message());
        }
        return;
    } catch (const HException &e) {
        failure = e.text();
    } catch (const std::out_of_range &) {
        failure = QStringLiteral("frame index out of range");
    }
    context->throwError(context->errorClass, failure);
}

void Loader::runMethod(ESContext *context, int method, int argumentCount, ESValue *arguments)
{
    const auto arg = [&](int i) -> const ESValue & { return argument(argumentCount, arguments, i); };
    switch (method) {
    case BreakExpr: {
        const QString expression = context->toString(arg(0));
        const bool temporary = given(argumentCount, arguments, 1) && context->toBoolean(arg(1));
        const int count = given(argumentCount, arguments, 2) ? context->toInt32(arg(2)) : 0;
        const bool hardware = given(argumentCount, arguments, 3) ? context->toBoolean(arg(3)) : true;
        DebuggerBreakpoint *handle = debugger().setExpressionBreakpoint(EvaluationLocation(), expression, QString(),
                                                                        count, hardware, temporary, QString(), QString());
        if (temporary || !handle) {
            arguments[0].setUndefined();
            return;
        }
        LoaderBreakpoint *record = addBreakpoint(handle);
        record->isExpression = true;
        record->text = expression;
        arguments[0].setNumber(record->number);
        return;
    }
    case BreakLine: {
        const Path file(context->toString(arg(0)));
        const int line = context->toInt32(arg(1));
        const bool temporary = given(argumentCount, arguments, 2) && context->toBoolean(arg(2));
        const int count = given(argumentCount, arguments, 3) ? context->toInt32(arg(3)) : 0;
        const bool hardware = given(argumentCount, arguments, 4) ? context->toBoolean(arg(4)) : true;
        DebuggerBreakpoint *handle =
            debugger().setSourceBreakpoint(QString(), file, line, count, hardware, temporary, QString(), QString());
        if (temporary || !handle) {
            arguments[0].setUndefined();
            return;
        }
        LoaderBreakpoint *record = addBreakpoint(handle);
        record->isExpression = false;
        record->text = file.toString();
        record->line = line;
        arguments[0].setNumber(record->number);
        return;
    }
    case BreakNow:
        debugger().stop();
        return;
    case DeleteBreak:
        deleteBreakpoint(context->toInt32(arg(0)));
        return;
    case ShowBreak:
        showBreakpoint(context->toInt32(arg(0)));
        return;
    case ShowExceptions: {
        SymbolicDebuggerInterface &d = debugger();
        QStringList lines;
        for (const QString &name : d.exceptionNames())
            lines.append(name + (d.exceptionEnabled(name) ? QStringLiteral(" enabled") : QStringLiteral(" disabled")));
        if (!lines.isEmpty())
            m_host->printBlock(lines);
        return;
    }
    case EnableException:
        debugger().setExceptionEnabled(context->toString(arg(0)), context->toBoolean(arg(1)));
        return;
    case StepInto:
        m_targetStopped = false;
        debugger().stepInto(!m_sourceMode);
        return;
    case StepOver:
        m_targetStopped = false;
        debugger().stepOver(!m_sourceMode);
        return;
    case Go:
        m_targetStopped = false;
        debugger().go();
        return;
    case StepOut: {
        SymbolicDebuggerInterface &d = debugger();
        // The caller's frame; a missing one leaves the call before the target runs.
        Frame *caller = d.frame(1);
        m_targetStopped = false;
        d.stepOut(caller);
        return;
    }
    case Evaluate: {
        const QString expression = context->toString(arg(0));
        JavaScriptVariableView view;
        view.clear(context);
        if (debugger().evaluate(locationContext(), expression, expression, &view))
            arguments[0] = view.result();
        return;
    }
    case Print:
        print(context, argumentCount, arguments);
        return;
    case PrintRegisters:
        printRegisters(context, argumentCount, arguments);
        return;
    case PrintLocals:
        printVariables(true);
        return;
    case PrintGlobals:
        printVariables(false);
        return;
    case Wait:
        arguments[0].setNumber(wait(context->toInt32(arg(0))));
        return;
    case Stopped:
        arguments[0] = ESContext::booleanValue(m_targetStopped);
        return;
    case Quit:
        m_host->quitSession();
        return;
    case Where:
        where();
        return;
    case Locate:
        if (given(argumentCount, arguments, 0)) {
            showLocation(context->toInt32(arg(0)));
        } else {
            debugger().computeCallStack();
            showLocation(0);
        }
        return;
    case LocatePC:
        debugger().computeCallStackFromAddress(context->toUint32(arg(0)));
        showLocation(0);
        return;
    case LocateRegisters: {
        std::vector<quint32> values = context->uint32ArrayArgument(arg(0));
        // pc and x1 to x31; what a short array leaves out reads as 0.
        std::uint32_t registers[32] = {};
        std::copy_n(values.begin(), std::min<size_t>(values.size(), 32), registers);
        debugger().computeCallStackFromRegisters(registers);
        showLocation(0);
        return;
    }
    case Disassembly:
        m_sourceMode = false;
        if (given(argumentCount, arguments, 0))
            m_showSource = context->toBoolean(arg(0));
        if (given(argumentCount, arguments, 1))
            m_showLabels = context->toBoolean(arg(1));
        if (given(argumentCount, arguments, 2))
            m_disassemblyBefore = context->toUint32(arg(2));
        if (given(argumentCount, arguments, 3))
            m_disassemblyAfter = context->toUint32(arg(3));
        showLocation(0);
        return;
    case Source:
        m_sourceMode = true;
        if (given(argumentCount, arguments, 0))
            m_sourceBefore = context->toUint32(arg(0));
        if (given(argumentCount, arguments, 1))
            m_sourceAfter = context->toUint32(arg(1));
        showLocation(0);
        return;
    case GetFileName:
        arguments[0].setAtom(ESAtom::intern(m_sourceFile.toString()));
        return;
    case GetLineNumber:
        arguments[0].setNumber(m_currentLine);
        return;
    case SetPrintRadix:
        m_printRadix = context->toInt32(arg(0));
        return;
    case SetPrintArray:
        m_printArrayElements = context->toInt32(arg(0));
        return;
    case SetPrintString:
        m_printStrings = context->toBoolean(arg(0));
        return;
    case Echo:
        m_host->printText(context->toString(arg(0)));
        return;
    case GetFunction: {
        QString name;
        std::uint32_t value = 0;
        debugger().codeSymbolForAddress(context->toUint32(arg(0)), name, value);
        arguments[0].setAtom(ESAtom::intern(name));
        return;
    }
    default:
        return;
    }
}

LoaderBreakpoint *Loader::addBreakpoint(DebuggerBreakpoint *handle)
{
    auto record = std::make_unique<LoaderBreakpoint>();
    record->number = m_nextBreakpointNumber++;
    record->handle = handle;
    m_breakpoints.push_back(std::move(record));
    return m_breakpoints.back().get();
}

LoaderBreakpoint *Loader::findBreakpoint(int number) const
{
    for (const auto &record : m_breakpoints) {
        if (record->number == number)
            return record.get();
    }
    return nullptr;
}

LoaderBreakpoint *Loader::findBreakpointByHandle(const DebuggerBreakpoint *handle) const
{
    for (const auto &record : m_breakpoints) {
        if (record->handle == handle)
            return record.get();
    }
    return nullptr;
}

void Loader::deleteBreakpoint(int number)
{
    if (number != 0) {
        auto found = std::find_if(m_breakpoints.begin(), m_breakpoints.end(),
                                  [number](const auto &record) { return record->number == number; });
        if (found == m_breakpoints.end())
            return;
        debugger().deleteBreakpoint((*found)->handle);
        m_breakpoints.erase(found);
        return;
    }
    SymbolicDebuggerInterface &d = debugger();
    // A record leaves the list as soon as its target breakpoint is gone, so a failure part-way
    // keeps no record of a deleted handle.
    while (!m_breakpoints.empty()) {
        d.deleteBreakpoint(m_breakpoints.front()->handle);
        m_breakpoints.erase(m_breakpoints.begin());
    }
}

QString Loader::breakpointLine(const LoaderBreakpoint &breakpoint) const
{
    QString line = QString::number(breakpoint.number) + QStringLiteral(") ") + breakpoint.text;
    if (!breakpoint.isExpression)
        line += QLatin1Char(':') + QString::number(breakpoint.line);
    return line + QLatin1Char(' ') + breakpoint.handle->description();
}

void Loader::showBreakpoint(int number)
{
    if (number != 0) {
        if (const LoaderBreakpoint *record = findBreakpoint(number))
            m_host->printText(breakpointLine(*record));
        return;
    }
    QStringList lines;
    for (const auto &record : m_breakpoints)
        lines.append(breakpointLine(*record));
    m_host->printBlock(lines);
}

void Loader::print(ESContext *context, int argumentCount, ESValue *arguments)
{
    int radix = m_printRadix;
    int elements = m_printArrayElements;
    bool strings = m_printStrings;
    QString floatFormat = m_floatFormat;
    if (argumentCount == 2) {
        const QString format = context->toString(arguments[1]);
        if (format == QLatin1String("b")) {
            radix = 2;
        } else if (format == QLatin1String("c")) {
            radix = 1;
        } else if (format == QLatin1String("d") || format == QLatin1String("i")) {
            radix = 10;
        } else if (format == QLatin1String("e") || format == QLatin1String("f") || format == QLatin1String("g")) {
            radix = 10;
            floatFormat = QLatin1Char('%') + format;
        } else if (format == QLatin1String("o")) {
            radix = 8;
        } else if (format == QLatin1String("p")) {
            radix = 16;
            strings = false;
        } else if (format == QLatin1String("s")) {
            strings = true;
        } else if (format == QLatin1String("u")) {
            radix = 11;
        } else if (format == QLatin1String("x")) {
            radix = 16;
        }
    }
    const QString expression = context->toString(arguments[0]);
    TextVariableView view(radix, elements, false, true, true, strings, floatFormat, true, false, true);
    if (debugger().evaluate(locationContext(), expression, expression, &view))
        m_host->printText(view.text());
}

void Loader::printVariables(bool locals)
{
    TextVariableView view(m_printRadix, m_printArrayElements, false, true, true, m_printStrings, m_floatFormat, true,
                          false, true);
    if (locals)
        debugger().listLocals(m_currentFrame, &view);
    else
        debugger().listGlobals(m_currentFrame, &view);
    m_host->printText(view.text());
}

void Loader::printRegisters(ESContext *context, int argumentCount, ESValue *arguments)
{
    SymbolicDebuggerInterface &d = debugger();
    if (!given(argumentCount, arguments, 0)) {
        m_host->printBlock(d.registerGroupNames() + d.peripheralGroupNames());
        return;
    }
    const QString group = context->toString(arguments[0]);
    // The names read the description, which the group lookup needs.
    d.registerGroupNames();
    d.peripheralGroupNames();
    const RegisterList *registers = d.registerGroup(group);
    if (!registers)
        registers = d.peripheralGroup(group);
    if (!registers)
        return;
    TextVariableView view(16, 0, false, true, true, false, m_floatFormat, true, true, true);
    for (const RegisterDescription &description : *registers) {
        std::uint64_t value = 0;
        d.readRegister(m_currentFrame, description.location, int(description.size), description.isRegister, value);
        view.addValue(description.name, description.name, ExpressionValue(value, int(description.size)), QString(),
                      QString());
    }
    m_host->printText(view.text());
}

void Loader::where()
{
    SymbolicDebuggerInterface &d = debugger();
    QStringList lines;
    for (int i = 0; i < d.frameCount(); ++i) {
        Frame *frame = d.frame(i);
        QString module;
        Path file;
        QString function;
        int line = 0;
        std::uint32_t pc = 0;
        std::uint32_t sp = 0;
        d.frameInformation(frame, module, file, function, line, pc, sp);
        QString text = QString::number(i) + QStringLiteral(") ");
        if (!function.isEmpty()) {
            TextVariableView parameters(m_printRadix, 0, true, true, true, m_printStrings, m_floatFormat, true, false,
                                        false);
            d.listParameters(frame, &parameters);
            text += function + QLatin1Char('(') + parameters.text() + QLatin1Char(')');
        } else {
            text += QStringLiteral("???");
        }
        if (!file.isEmpty())
            text += QLatin1Char('\t') + file.toString() + QLatin1Char(':') + QString::number(line);
        lines.append(text);
    }
    m_host->printBlock(lines);
}

int Loader::wait(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (m_targetStopped) {
            const std::map<DebuggerBreakpoint *, int> stops = debugger().stopBreakpoints();
            if (stops.empty())
                return 0;
            const LoaderBreakpoint *record = findBreakpointByHandle(stops.begin()->first);
            return record ? record->number : 0;
        }
        // A program that has ended stops no more, so the wait ends with it.
        if (timer.elapsed() >= milliseconds || !m_host->pollSession())
            return 0;
    }
}

void Loader::onStopped()
{
    m_targetStopped = true;
    showLocation(0);
}

void Loader::showLocation(int frameIndex)
{
    SymbolicDebuggerInterface &d = debugger();
    if (unsigned(frameIndex) >= unsigned(d.frameCount()))
        return;
    m_currentFrame = d.frame(frameIndex);
    QString function;
    d.frameInformation(m_currentFrame, m_moduleName, m_sourceFile, function, m_currentLine, m_codeAddress,
                       m_stackPointer);
    if (m_sourceMode) {
        loadSourceFile(m_sourceFile);
        const int first = m_sourceBefore < std::uint32_t(std::max(m_currentLine, 0))
                              ? m_currentLine - int(m_sourceBefore)
                              : 1;
        const qint64 wanted = qint64(m_currentLine) + qint64(m_sourceAfter);
        const int last = int(std::min<qint64>(wanted, m_cachedLines.size()));
        for (int k = first; k <= last; ++k)
            m_host->printText(QString::number(k) + QStringLiteral(":\t") + m_cachedLines.at(k - 1));
        return;
    }
    d.setDisassemblyWindow(m_codeAddress);
    QStringList lines;
    d.disassemblyLines(lines);
    for (const QString &line : lines)
        m_host->printText(line);
}

void Loader::loadSourceFile(const Path &file)
{
    if (m_hasCachedFile && file == m_cachedFile)
        return;
    m_hasCachedFile = false;
    m_cachedFile = Path();
    m_cachedLines.clear();
    QFile source(file.toString());
    if (file.isEmpty() || !source.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&source);
    while (!stream.atEnd())
        m_cachedLines.append(stream.readLine());
    m_cachedFile = file;
    m_hasCachedFile = true;
}

QString Loader::sourceLine(const Path &file, int n)
{
    loadSourceFile(file);
    if (n < 1 || n > m_cachedLines.size())
        return QString();
    // Null stays the answer beyond the end only.
    const QString &text = m_cachedLines.at(n - 1);
    return text.isNull() ? QStringLiteral("") : text;
}
