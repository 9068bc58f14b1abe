/*
 * Defines the virtual destructor through which streams can be deleted by interface pointer.
 */
#include "packages/PackageArchiveIOFileInterface.h"

PackageArchiveIOFileInterface::~PackageArchiveIOFileInterface() = default;
