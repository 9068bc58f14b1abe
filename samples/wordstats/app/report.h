#ifndef REPORT_H
#define REPORT_H

/* Prints the statistics of one text; answers 0 when its checksum is the expected one. */
int report_text(const char *name, const char *text, unsigned long expected_crc);

#endif
