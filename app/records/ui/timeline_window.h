// The timeline window: the MDI child (TimelineWClass) in which a timeline is edited, its title, author and
// description at the top and its events in a list below, with the commands to insert, edit and delete
// events and to save the timeline to its file; and the event dialog. Timeline windows belong to no
// database: they stay open when one is opened or closed.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/kept_files.h"

class Timeline;
struct TimelineEvent;

inline constexpr const char* TimelineWindowClass = "TimelineWClass";
// The window keeps its state in its first extra slot.
inline constexpr int TimelineWindowExtraBytes = 12;

LRESULT CALLBACK TimelineWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TimelineDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TimelineEventDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A window on the timeline file at `path` (read over the frame, which tells the user when it cannot be
// read: then no window is made), or on a new, empty timeline without a path. The window, or null.
HWND OpenTimelineFile(const char* path);
// A window that shows `timeline` and owns it from then on (the person's timeline, say). The window, or
// null (the timeline freed) when none could be made.
HWND CreateTimelineWindow(std::unique_ptr<Timeline> timeline);

// "<TIMELINE_WINDOWTITLE>: <title> - [<file name or TIMELINE_NONAME>]", at most 259 characters.
std::string TimelineWindowTitle(const Timeline& timeline);

// The event dialog over `owner` on `event`, for the timeline titled `title`: 1 after OK with the dates and
// the text taken into the event, 0 after Cancel with the event unchanged.
INT_PTR RunTimelineEventDialog(HWND owner, TimelineEvent& event, const char* title);

// The save-file dialog of timelines over `owner`: on OK the chosen path (with the timeline extension when
// the name has none) becomes the timeline's. The open database, or another file the program works on, is
// refused with TIMELINE_SAVE_SAMEFILE and no question; another file that is there (not the timeline's own) is
// replaced only after Yes to FILE_REPLACE, which goes into `consent` for the save that follows. After a
// refusal or a No the dialog comes back for another name. False when cancelled.
bool ChooseTimelineSaveFile(Timeline& timeline, HWND owner, platform::ReplaceConsent& consent);
