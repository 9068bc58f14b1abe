#pragma once

class QObject;
class QString;

// Calls the slot with no arguments whose signature is the slot text without its leading code
// character, declared by the object's class or a base class; false when none declares it.
bool invokeSlotByName(QObject *object, const QString &slot);

// Whether the object's class or a base class declares the method (slot, signal or invokable)
// with this signature, as in "selectBreakpointAt(Path,int)"; false for no object.
bool declaresMethod(const QObject *object, const char *signature);
