// The report's progress dialogs work in steps and let the messages that wait on the thread's queue through
// between them, so that the program stays live and Cancel works.
#pragma once

// Dispatches every waiting message. False when the program is closing: a WM_QUIT was met, and posted again
// for the main loop.
bool DispatchWaitingMessages();
