// The place view (dialog 278): one place name chosen in the place list with the persons whose events and
// attributes took place there. It opens a person from that list, and renames the place on every event and
// attribute that carries the name at once, or, with an empty name, removes it from all of them.
#pragma once

#include <windows.h>

#include <cstdint>

class Database;

// Runs the view over `owner` on the PLACE2 row `placeId`; 0 at once for the id 0, and for a row that cannot be
// read, after a box over `owner` that says so.
INT_PTR ShowPlaceView(HWND owner, Database& database, std::int32_t placeId);

INT_PTR CALLBACK PlaceViewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
