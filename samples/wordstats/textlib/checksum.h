#ifndef CHECKSUM_H
#define CHECKSUM_H

#include <stddef.h>
#include <stdint.h>

/* CRC-32 (the zip and Ethernet polynomial) of a block of bytes. */
uint32_t checksum_crc32(const void *data, size_t length);

#endif
