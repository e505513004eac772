/* The check of a whole database file, for a caller that must know a file is sound before it trusts it (a
   restored backup before it replaces a database). */
#ifndef TOLVANE_CHECK_H
#define TOLVANE_CHECK_H

#include "engine/tolvane.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Checks, inside the caller's transaction, that every table's catalogue entry and every index can be read and
   that each index holds exactly the table's live records in key order: TLV_OK, else TLV_ERROR_IO (a damaged
   file) or another error code. Changes nothing. */
int32_t TLVAPI tlvCheckDatabase(DatabaseFile* db);

#ifdef __cplusplus
}
#endif

#endif
