// Where a dialog opens: over the middle of the window it belongs to, never off its screen.
#pragma once

#include <windows.h>

// Moves `dialog` so that its centre lies on its owner's centre (the screen's work area when it has no
// owner), then pulls it inside the work area of the owner's monitor. Called from WM_INITDIALOG.
void CentreOnOwner(HWND dialog);

// Moves `window` the least that puts it inside the work area of its monitor; one larger than the work area
// keeps its top-left corner inside, so that its caption stays reachable. For a dialog that changed its size.
void PullInsideWorkArea(HWND window);

// The callback of a property sheet or wizard (PSH_USECALLBACK, pfnCallback): centres the sheet on its owner
// once it is made, as CentreOnOwner does a dialog.
int CALLBACK CentreSheetOnOwner(HWND sheet, UINT message, LPARAM parameter);
