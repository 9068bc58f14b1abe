#pragma once

#include "shell/AutocompleteInterface.h"
#include "shell/ConsoleWidget.h"

// The Forth console: each line goes to a Forth interpreter, whose output continues on the
// input line in the classic style. No Forth engine is built in yet; a line is answered by
// interpret(), which says so.
class FSConsole : public ConsoleWidget, public AutocompleteInterface
{
    Q_OBJECT

public:
    explicit FSConsole(QWidget *parent = nullptr);

    QStringList complete(const QString &prefix) override;
    // Whether a definition is still open after the last line.
    virtual bool isCompiling() const { return false; }

public slots:
    void process(const QString &line);

protected:
    // Runs one line; throws HException with the interpreter's error.
    virtual void interpret(const QByteArray &line);
    void contextMenuEvent(QContextMenuEvent *event) override;
};
