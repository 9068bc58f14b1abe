#pragma once

class QObject;
class QString;

// Calls the slot with no arguments whose signature is the slot text without its leading code
// character, declared by the object's class or a base class; false when none declares it.
bool invokeSlotByName(QObject *object, const QString &slot);
