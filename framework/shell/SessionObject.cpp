/*
 * Makes resetting optional: this default forgets nothing, so stateful participants override it.
 */
#include "shell/SessionObject.h"

SessionObject::~SessionObject() = default;

void SessionObject::reset()
{
}
