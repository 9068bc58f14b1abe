/*
 * Defines the interface's virtual destructor, which lets implementations be deleted through a base
 * pointer.
 */
#include "debug/ObjectFileInterface.h"

ObjectFileInterface::~ObjectFileInterface() = default;
