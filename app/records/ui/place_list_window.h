// The place list (dialog 211): the distinct place names of the open database, flat on one page and as a
// hierarchy of their parts on the other, from which the user chooses one. The frame's place-list command
// opens the place view on the choice; the report inputs dialog uses it for a place input.
#pragma once

#include <windows.h>

#include <cstdint>

class Database;

// Runs the list over `owner`: the id of the PLACE2 row chosen, 0 when the dialog was closed.
std::int32_t ShowPlaceList(HWND owner, Database& database);

// Fills a tree view with the hierarchy of the database's places, reading them first when the place cache
// has not kept them (the reading dialog over `owner`). Each item's data is the row chosen through it (0 for
// an item that only holds others).
void FillPlaceTree(HWND owner, HWND tree, Database& database);
