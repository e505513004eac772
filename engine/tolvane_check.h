/* The check of a whole database file, for a caller that must know a file is sound before it trusts it (a
   restored backup before it replaces a database), and the room a table has left, for a caller that must know
   before a long run of writes whether they can fit. */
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

/* Inside the caller's transaction: the most new records that the table can still take, as far as the file
   format holds them (record ids, and the blocks the file has left, all counted as the table's own). No more
   than this ever fit; fewer may, when other tables grow meanwhile. -1 with the last error set on failure. */
int32_t TLVAPI tlvRoomForRecords(int32_t table, DatabaseFile* db);

#ifdef __cplusplus
}
#endif

#endif
