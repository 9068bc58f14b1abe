#pragma once

#include "base/Path.h"
#include "editor/CodeEdit.h"
#include "shell/LocateInterface.h"
#include "widgets/Edit.h"

#include <QKeyEvent>
#include <QList>
#include <QStringList>
#include <QWidget>

// Records the focus-target slots that reach it.
class SlotRecorder : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    QStringList calls;

public slots:
    void undoAll() { calls.append(QStringLiteral("undoAll")); }
    void commentSelection() { calls.append(QStringLiteral("commentSelection")); }
    void tab() { calls.append(QStringLiteral("tab")); }
    void duplicateLine() { calls.append(QStringLiteral("duplicateLine")); }
};

// The active editor: the slots that nothing in the focus chain declares reach it.
class EditorRecorder : public SlotRecorder
{
    Q_OBJECT

public:
    using SlotRecorder::SlotRecorder;

public slots:
    void bookmarkToggle() { calls.append(QStringLiteral("bookmarkToggle")); }
};

// A result view that the locate commands step through.
class LocateRecorder : public QWidget, public LocateInterface
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    QStringList steps;
    void locateNext() override { steps.append(QStringLiteral("next")); }
    void locatePrevious() override { steps.append(QStringLiteral("previous")); }
};

// Records the keys that reach it.
class KeyRecorder : public QWidget
{
    Q_OBJECT

public:
    explicit KeyRecorder(QWidget *parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// Offers its own help.
class HelpRecorder : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    int asked = 0;

public slots:
    void help() { ++asked; }
};

// A stand-in for the disassembly editor, which the filter knows by class name, over the real
// code editor.
class DisassemblyCodeEdit : public CodeEdit
{
    Q_OBJECT

public:
    using CodeEdit::CodeEdit;
};
