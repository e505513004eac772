// The upgrade of databases written by older versions: before 10000 the name, attribute and event
// assertions lived in the tables ALIAS, ATTRIBUTE and EVENT, before 10200 the places in PLACE. Their live
// rows move into ALIAS2, ATTRIBUTE2, EVENT2 and PLACE2 under the same ids, so every reference to them
// stays valid, and the old tables are dropped.
#pragma once

class Database;

// Each step runs inside the caller's read-write transaction and raises the header's version (10000,
// 10200); false when anything failed, after which the caller must discard the transaction.
bool UpgradeAssertionTables(Database& database);
bool UpgradePlaceTable(Database& database);

// Runs the steps the database's version needs, each in a read-write transaction of its own: true when the
// database has reached version 10200. A step that fails leaves the file (and the Database's header and table
// ids) as that step found it, the steps before it done, and false is answered: the header's version tells
// which steps are done, and the next opening offers the rest.
bool UpgradeOlderDatabase(Database& database);
