/*
 * Gives scripts a global Debug object for asking about the program being debugged.
 * defineDebugObject attaches the methods of the table to a plain object, and call receives each
 * invocation with the id from the table. Two ids are answered through the host: evaluate, which
 * tries the symbols of the object file before the debugger, and getfunction. The other ids raise a
 * script error. variableView is a member that each debugger evaluation fills anew, so it is shared
 * by successive calls.
 */
#include "script/DebugScriptObjectClass.h"

#include "debug/ExpressionValue.h"
#include "script/DebugScriptHost.h"
#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

namespace {

struct Method
{
    int id;
    const char *name;
    int length;
    const char *qualifiedName;
    const char *help;
};

// The ids are written out here and do not follow the row order: stepout has 11 but stands before
// go with 10, and 2 and 13 are not used. Rows can be moved freely, but an id must stay unique and
// agree with the cases in call. The length column is the declared argument count; optional
// arguments appear only in the help text.
const Method methods[] = {
    {0, "breakexpr", 1, "Debug.property.breakexpr",
     "<b>Debug.breakexpr(expression, count, hardware)</b> set a breakpoint on <i>expression</i>, with optional "
     "ignore <i>count</i> and use <i>hardware</i> parameters. Return the, none zero, allocated breakpoint number."},
    {1, "breakline", 2, "Debug.property.breakline",
     "<b>Debug.breakline(filename, linenumber, temporary, count, hardware)</b> set a breakpoint on <i>filename</i> "
     "and <i>linenumber</i>, with optional <i>temporary</i>, ignore <i>count</i> and use <i>hardware</i> "
     "parameters. Return the, none zero, allocated breakpoint number."},
    {3, "breaknow", 0, "Debug.property.breaknow", "<b>Debug.breaknow()</b> break execution now."},
    {4, "deletebreak", 1, "Debug.property.deletebreak",
     "<b>Debug.deletebreak(number)</b> delete the specified breakpoint or all breakpoints if zero is supplied."},
    {5, "showbreak", 1, "Debug.property.showbreak",
     "<b>Debug.showbreak(number)</b> show information on the specified breakpoint or all breakpoints if zero is "
     "supplied."},
    {6, "showexceptions", 1, "Debug.property.showexceptions", "<b>Debug.showexceptions()</b> show the exceptions."},
    {7, "enableexception", 1, "Debug.property.enableexception",
     "<b>Debug.enableexception(exception, enable)</b> <i>enable</i> break on <i>exception</i>."},
    {8, "stepinto", 0, "Debug.property.stepinto", "<b>Debug.stepinto()</b> step an instruction or a statement."},
    {9, "stepover", 0, "Debug.property.stepover",
     "<b>Debug.stepover()</b> step an instruction or a statement stepping over function calls."},
    {11, "stepout", 0, "Debug.property.stepout",
     "<b>Debug.stepout()</b> continue execution and break on return from current function."},
    {10, "go", 0, "Debug.property.go", "<b>Debug.go()</b> continue execution."},
    {12, "evaluate", 1, "Debug.prototype.evaluate",
     "<b>Debug.evaluate(expression)</b> evaluates debug <i>expression</i> and returns it as a JavaScript value."},
    {14, "print", 1, "Debug.property.print",
     "<b>Debug.print(expression, fmt)</b> evaluate and display debug<i>expression</i> using optional <i>fmt</i>. "
     "Supported formats are <i>b</i> binary, <i>c</i> character, <i>d</i> decimal, <i>e</i> scientific float, "
     "<i>f</i> decimal float, <i>g</i> scientific or decimal float, <i>i</i> signed decimal, <i>o</i> octal, "
     "<i>p</i> pointer value, <i>s</i> null terminated string, <i>u</i> unsigned decimal, <i>x</i> hexadecimal."},
    {15, "printregisters", 0, "Debug.property.printregisters", "<b>Debug.printregisters()</b> display CPU registers."},
    {16, "printlocals", 1, "Debug.property.printlocals", "<b>Debug.printlocals()</b> display local variables."},
    {17, "printglobals", 1, "Debug.property.printglobals", "<b>Debug.printglobals()</b> display global variables."},
    {18, "wait", 1, "Debug.property.wait",
     "<b>Debug.wait(ms)</b> wait <i>ms</i> millseconds for a breakpoint and return the number of the breakpoint "
     "that hit."},
    {19, "stopped", 0, "Debug.property.stopped", "<b>Debug.stopped()</b> return stopped state."},
    {20, "quit", 0, "Debug.property.quit", "<b>Debug.quit()</b> stop debugging."},
    {22, "locate", 0, "Debug.property.locate",
     "<b>Debug.locate(frame)</b> locate the debugger to the optional <i>frame</i> context."},
    {23, "locatepc", 1, "Debug.property.locatepc",
     "<b>Debug.locatepc(pc)</b> locate the debugger to the specified <i>pc</i>."},
    {24, "locateregisters", 0, "Debug.property.locateregisters",
     "<b>Debug.locateregisters(registers)</b> locate the debugger to the specified <i>register</i> context."},
    {21, "where", 0, "Debug.property.where", "<b>Debug.where()</b> display call stack."},
    {25, "disassembly", 0, "debug.property.disassembly",
     "<b>Debug.disassembly(source, labels, before, after)</b> set debugger mode to disassembly mode. Optionally "
     "specify <i>source</i> and <i>labels</i> to be displayed and the number of bytes to disassemble "
     "<i>before</i> and <i>after</i> the located program counter."},
    {26, "source", 0, "debug.property.source",
     "<b>Debug.source(before, after)</b> set debugger mode to source mode. Optionally specify the number of source "
     "lines to display <i>before</i> and <i>after</i> the location."},
    {27, "getfilename", 0, "Debug.property.getfilename", "<b>Debug.getfilename()</b> return located filename."},
    {28, "getlinenumber", 0, "Debug.property.getlinenumber", "<b>Debug.getlineumber()</b> return located linenumber."},
    {29, "setprintradix", 1, "Debug.property.setprintradix",
     "<b>Debug.setprintradix(radix)</b> set the default radix for printing variables."},
    {30, "setprintarray", 1, "Debug.property.setprintarray",
     "<b>Debug.setprintarray(elements)</b> set the maximum number of array elements for printing variables."},
    {31, "setprintstring", 1, "Debug.property.setprintstring",
     "<b>Debug.setprintstring(c)</b> set the default to print character pointers as strings."},
    {32, "echo", 1, "Debug.property.echo", "<b>Debug.echo(s)</b> display string."},
    {33, "getfunction", 1, "Debug.property.getfunction",
     "<b>Debug.getfunction(address)</b> return function name containing address."},
};

} // namespace

// The interface has no source of its own, so its destructor is defined beside the class that uses
// it.
DebugScriptHost::~DebugScriptHost() = default;

DebugScriptObjectClass::DebugScriptObjectClass(DebugScriptHost *host)
    : ESClass("Object")
    , m_host(host)
{
}

ESObject *DebugScriptObjectClass::defineDebugObject(ESContext *context)
{
    // A new object is made and the global Debug replaced each time this is called. The methods are
    // bound to this instance, whose call they run, so it has to exist for as long as scripts can
    // reach them.
    ESObject *object = context->newPlainObject();
    context->setProperty(context->globalObject, ESAtom::intern(QStringLiteral("Debug")), ESValue::fromObject(object));
    for (const Method &m : methods)
        context->defineMethod(object, ESMethodDescriptor(m.name, m.qualifiedName, m.length, m.id, m.help),
                              context->functionPrototype, this);
    return object;
}

void DebugScriptObjectClass::call(ESContext *context, ESObject *function, ESObject *, int, ESValue *arguments)
{
    switch (function->methodId) {
    case 12: {
        // Converted before anything else because arguments[0] is also where the result goes. The
        // conversion lies outside the try block, so a script exception raised by it reaches the
        // script.
        const QString text = context->toString(arguments[0]);
        // The address of a plain symbol can come from the object file, with no debug session or
        // stopped program. For "& main" the ampersand is removed and simplified strips the spaces,
        // leaving "main" to look up. Text that is not a known symbol, as "&table[2]" would
        // normally be, falls through to the debugger with its ampersand still in place.
        if (text.startsWith(QLatin1Char('&')) && m_host && m_host->hasObjectFile()) {
            quint64 address = 0;
            if (m_host->symbolAddress(text.mid(1).simplified(), address)) {
                // Script numbers are doubles, which hold integers exactly up to 2^53; a larger
                // 64-bit address may be rounded.
                arguments[0].setNumber(double(address));
                return;
            }
        }
        // The builder is reused, so it is cleared and given the current context before the host
        // fills it. Otherwise values from an earlier evaluation could mix with the new ones.
        variableView.clear(context);
        // The host evaluates in frame 0 of a stopped program, so it must not be asked while the
        // program runs or when there is no session.
        if (!m_host || !m_host->programStopped())
            return;
        try {
            m_host->evaluate(text, variableView);
            // Read only after evaluate has returned, when the builder holds the whole value.
            arguments[0] = variableView.result();
        } catch (const ParserException &) {
            // A bad expression or an unknown name gives undefined and not a script exception, so a
            // script can probe for a variable by testing the result. Other kinds of exception are
            // not caught here.
            arguments[0].setUndefined();
        }
        return;
    }
    case 33:
        // The address is converted to 32 bits, so higher bits are dropped: 0x100000010 is looked
        // up as 0x10. Without a host the script still gets a string, an empty one.
        arguments[0] = context->stringValue(m_host ? m_host->functionContaining(context->toUint32(arguments[0]))
                                                   : QString());
        return;
    default:
        // The methods with these ids exist on the object, so a script that calls one gets this
        // error, which it can catch, and not a complaint about a missing function.
        context->throwError(context->errorClass, QStringLiteral("Not supported"));
    }
}
