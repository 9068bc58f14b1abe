#pragma once

#include "script/ESClass.h"

#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// The "Threads" object of the debugger's threads window: the threads script defines columns,
// queues and thread rows of the main list and of up to sixteen further named lists. The
// lists are kept here as data; the threads window shows them.
class ThreadsWindowScriptObjectClass : public ESClass
{
public:
    static constexpr int extraListCount = 16;

    struct Row
    {
        QStringList columns;
        bool heading = false;
        bool open = false;
        unsigned locate = 0;
        bool hasLocate = false;
        std::vector<qint32> registers;
        int position = 0;
        std::vector<std::unique_ptr<Row>> children;
    };

    struct List
    {
        QStringList columnTitles;
        bool headerShown = false;
        bool visible = false;
        std::vector<std::unique_ptr<Row>> rows;
        Row *lastItem = nullptr;
        Row *currentQueue = nullptr;
        void clear();
    };

    ThreadsWindowScriptObjectClass();

    ESObject *defineThreadsObject(ESContext *context);
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    List mainList;
    std::array<List, extraListCount> extraLists;
    int maximumThreads = 0;
    bool limitReached = false;

    // Shared with the threads window, which resets them before each run.
    QStringList listNames;
    QStringList shownListNames;
    QStringList threadNames;
    quint32 sortByNumberMask = 0;
    int stateColumn = 2;
    QStringList stateTexts{QStringLiteral("runnable"), QStringLiteral("executing"), QStringLiteral("wait")};

private:
    // The further list of that name, made known when new; null beyond the sixteen lists.
    List *namedList(const QString &name);
    Row *appendRow(List &list, bool heading);
};
