/*
 * Turns the calls of a threads script into row trees that a window can display. One object is
 * published to the script, and its methods return to a single dispatcher by id. Columns are
 * declared first, since later calls look them up by title; then queues are opened, and thread rows
 * go under the latest queue of their list. The main list and the named lists have separate methods
 * but build rows the same way. Rows own their children, while the lists' pointers to the last row
 * and current queue merely refer into that tree.
 */
#include "script/ThreadsWindowScriptObjectClass.h"

#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

// The two pointers refer to rows, so they must be reset together with them. Column titles and the
// shown flags survive.
void ThreadsWindowScriptObjectClass::List::clear()
{
    rows.clear();
    lastItem = nullptr;
    currentQueue = nullptr;
}

ThreadsWindowScriptObjectClass::ThreadsWindowScriptObjectClass()
    : ESClass("Object")
{
}

ESObject *ThreadsWindowScriptObjectClass::defineThreadsObject(ESContext *context)
{
    ESObject *object = context->newPlainObject();
    context->setProperty(context->globalObject, ESAtom::intern(QStringLiteral("Threads")), ESValue::fromObject(object));
    // As in a dispatch table, the position of an entry is its method id in call, so the order must
    // not change.
    static const struct { const char *name; const char *qualified; } methods[] = {
        {"clear", "Debug.prototype.clear"}, {"newqueue", "Debug.prototype.newqueue"},
        {"add", "Debug.prototype.add"}, {"setColumns", "Debug.prototype.setColumns"},
        {"setSortByNumber", "Debug.prototype.setSortByNumber"}, {"setColor", "Debug.prototype.setColor"},
        {"setColumns2", "Debug.prototype.setColumns"}, {"newqueue2", "Debug.prototype.newqueue2"},
        {"add2", "Debug.prototype.add2"}, {"shown", "Debug.prototype.shown"},
    };
    int id = 0;
    for (const auto &m : methods) {
        // Every method but clear declares one argument, so slot 0 exists for reading the name and
        // for the result of shown.
        context->defineMethod(object, ESMethodDescriptor(m.name, m.qualified, id == 0 ? 0 : 1, id),
                              context->functionPrototype, this);
        ++id;
    }
    return object;
}

ThreadsWindowScriptObjectClass::List *ThreadsWindowScriptObjectClass::namedList(const QString &name)
{
    // The order of first mention decides the slot in extraLists. A seventeenth name gets index 16:
    // it is still recorded, but there is no list for it.
    int index = int(listNames.indexOf(name));
    if (index < 0) {
        listNames.append(name);
        index = int(listNames.size()) - 1;
    }
    return index < extraListCount ? &extraLists[size_t(index)] : nullptr;
}

ThreadsWindowScriptObjectClass::Row *ThreadsWindowScriptObjectClass::appendRow(List &list, bool heading)
{
    auto row = std::make_unique<Row>();
    row->heading = heading;
    // The plain pointer stays valid after the move and when the vector grows, because only the
    // owning pointer moves and not the row.
    Row *made = row.get();
    if (heading) {
        list.rows.push_back(std::move(row));
        // Taken after the insertion, so positions start at 1 and count among siblings.
        made->position = int(list.rows.size());
    } else if (list.currentQueue) {
        list.currentQueue->children.push_back(std::move(row));
        made->position = int(list.currentQueue->children.size());
    } else {
        list.rows.push_back(std::move(row));
        made->position = int(list.rows.size());
    }
    return made;
}

void ThreadsWindowScriptObjectClass::call(ESContext *context, ESObject *function, ESObject *, int argumentCount,
                                          ESValue *arguments)
{
    auto text = [&](int i) { return context->toString(ESContext::argument(argumentCount, arguments, i)); };
    switch (function->methodId) {
    case 0:
        mainList.clear();
        for (List &list : extraLists)
            list.clear();
        return;
    case 1:
    case 7: {
        List *list = function->methodId == 1 ? &mainList : namedList(text(0));
        if (!list)
            return;
        Row *queue = appendRow(*list, true);
        // newqueue2 carries the list name first, which moves the title to argument 1.
        queue->columns.append(text(function->methodId == 1 ? 0 : 1));
        queue->open = true;
        list->currentQueue = queue;
        return;
    }
    case 2: {
        // Positions start at 1, so a maximumThreads of 0 never matches and means no limit.
        if (mainList.lastItem && mainList.lastItem->position == maximumThreads) {
            limitReached = true;
            context->throwError(context->errorClass, QStringLiteral("Maximum thread number to display reached"));
        }
        // The last argument is not a column: a number is a location, an object an array of
        // registers. add("main", "idle", 4096) makes two columns and locate 4096.
        const ESValue &locate = ESContext::argument(argumentCount, arguments, argumentCount - 1);
        std::vector<qint32> registers;
        // Converted before the row is appended, so a failure here leaves no half-filled row.
        if (locate.isObject())
            registers = context->int32ArrayArgument(locate);
        Row *row = appendRow(mainList, false);
        if (locate.isNumber()) {
            row->locate = context->toUint32(locate);
            row->hasLocate = true;
        }
        row->registers = std::move(registers);
        for (int i = 0; i + 1 < argumentCount; ++i)
            row->columns.append(text(i));
        mainList.lastItem = row;
        threadNames.append(text(0));
        return;
    }
    case 3:
        for (int i = 0; i < argumentCount; ++i)
            mainList.columnTitles.append(text(i));
        mainList.headerShown = true;
        return;
    case 4: {
        const int column = int(mainList.columnTitles.indexOf(text(0)));
        // One bit per column: column 3 sets 0x8. An unknown title gives -1, and columns from 32 on
        // do not fit the mask; both are ignored.
        if (column >= 0 && column < 32)
            sortByNumberMask |= 1u << column;
        return;
    }
    case 5: {
        stateTexts = QStringList{text(1), text(2), text(3)};
        const int column = int(mainList.columnTitles.indexOf(text(0)));
        // An unknown title keeps the previous state column, although the three texts have already
        // been replaced.
        if (column >= 0)
            stateColumn = column;
        return;
    }
    case 6: {
        const QString name = text(0);
        List *list = namedList(name);
        if (!list)
            return;
        for (int i = 1; i < argumentCount; ++i)
            list->columnTitles.append(text(i));
        // Titles are stored in any case; the list becomes visible only if its name is among those
        // to be shown.
        if (shownListNames.contains(name)) {
            list->visible = true;
            list->headerShown = true;
        }
        return;
    }
    case 8: {
        List *list = namedList(text(0));
        if (!list)
            return;
        Row *row = appendRow(*list, false);
        for (int i = 1; i < argumentCount; ++i)
            row->columns.append(text(i));
        list->lastItem = row;
        return;
    }
    case 9:
        arguments[0] = ESContext::booleanValue(shownListNames.contains(text(0)));
        return;
    default:
        return;
    }
}
