// The private window messages by which the windows of the program tell each other of changes. Notices
// go to the frame, which relays them to every document window.
#pragma once

#include <windows.h>

#include <functional>

class Database;
class NoticeSink;

// Sent by the frame to each MDI child while closing the database: 0 lets the close go on.
inline constexpr UINT WM_QUERYCLOSECHILD = 0x2270;
// Sent by the frame to each MDI child before anything closes, with what is about to close (wParam, below): a
// child that would close asks its questions about unsaved work now and keeps the answers for its close (a
// Yes saves at once, a No lets the close go without asking again); non-zero stops the close (Cancel, or a
// save that failed), and then every child is sent CloseQuestionsForgotten. Nothing closes before every child
// has answered 0.
inline constexpr UINT WM_ASKBEFORECLOSING = 0x228A;
// Sent to the frame by a command that makes or opens a database to take the open one's place (an import into
// a new database, a restore that opens what it restored): lParam is a DatabaseSuccession. The frame asks every
// window its questions first and then makes the successor; only when it stands is the open database closed
// and the new one shown. Nothing changes when a window stops it or the successor fails. Answers the
// Succession that came about.
inline constexpr UINT WM_REPLACEDATABASE = 0x228B;
enum class Succession : LRESULT {
    Replaced,  // the new database is open and shown
    Stopped,   // a window kept the open database before anything was made
    NotMade,   // the successor failed (and said why); the open database is as it was
    NotClosed, // the successor was made, but a window kept the open database: the new one is not opened
};
struct DatabaseSuccession {
    // Makes or opens the successor, telling the user why when it fails; the caller takes it.
    std::function<Database*()> make;
    // How the new database is shown (null: as the frame shows an opened database).
    void (*show)(Database& database) = nullptr;
};
// Hands `successor` to the frame (WM_REPLACEDATABASE). Without a frame (no window of the program yet) the
// successor is made and shown only when no database is open.
Succession ReplaceOpenDatabase(const DatabaseSuccession& successor);
inline constexpr WPARAM ClosingDatabase = 0;         // the database closes, with the windows that show it
inline constexpr WPARAM ClosingProgram = 1;          // the program ends: every window closes
inline constexpr WPARAM CloseQuestionsForgotten = 2; // the close was stopped: the answers given lapse
inline constexpr UINT WM_DATABASEOPENED = 0x2271;
inline constexpr UINT WM_DATABASECLOSED = 0x2272;
// Sent by window openers to each MDI child: (record kind, record id); non-zero: this child shows it.
inline constexpr UINT WM_SHOWSRECORD = 0x2273;
inline constexpr UINT WM_EDITORSETTINGSCHANGED = 0x2274;
// Between an editing page and its host dialog, never through the frame.
inline constexpr UINT WM_PAGECHANGED = 0x2275;
inline constexpr UINT WM_PAGEREFRESH = 0x2276;
// Posted by an assertion editor's kind page to the editor when the user chose another event or attribute
// type; the editor sends it on to its pages.
inline constexpr UINT WM_ASSERTIONTYPECHANGED = 0x1FE2;
inline constexpr UINT WM_ASSERTIONLINKCHANGED = 0x2278;
inline constexpr UINT WM_ASSERTIONLINKADDED = 0x2279;
inline constexpr UINT WM_ASSERTIONLINKREMOVED = 0x227A;
inline constexpr UINT WM_PERSONDELETED = 0x227B;
inline constexpr UINT WM_SOURCEDELETED = 0x227C;
inline constexpr UINT WM_REPOSITORYDELETED = 0x227D;
inline constexpr UINT WM_OBJECTIVEDELETED = 0x227E;
inline constexpr UINT WM_DATEFORMATCHANGED = 0x227F;
inline constexpr UINT WM_TASKSCHANGED = 0x2282;
inline constexpr UINT WM_REPREFSCHANGED = 0x2283;
inline constexpr UINT WM_SOURCESAVED = 0x2284;
// An import committed records into the open database: every window showing its records reads them again.
inline constexpr UINT WM_RECORDSIMPORTED = 0x2288;
// (source id, excerpt id): a new excerpt was stored through a citation; the source's window lists it too.
inline constexpr UINT WM_EXCERPTSTORED = 0x2289;
// Posted by the frame to itself when it is created: reopen the last database.
inline constexpr UINT WM_REOPENDATABASE = 0x22DD;
// Sent by a report run to the frame: (record kind, 0); the id of such a record that a child shows.
inline constexpr UINT WM_GETCURRENTRECORD = 0x22DE;
// Posted by the frame to itself after an opened database's notice: the backup reminder of the opening.
inline constexpr UINT WM_BACKUPREMINDER = 0x22DF;

// Record kinds of WM_SHOWSRECORD and WM_GETCURRENTRECORD.
inline constexpr WPARAM RecordKindSource = 4;
inline constexpr WPARAM RecordKindPerson = 7;
inline constexpr WPARAM RecordKindRepository = 20;
inline constexpr WPARAM RecordKindObjective = 22;
inline constexpr WPARAM RecordKindGivenNames = 7777;

// The program's notice sink: posts each notice of the model to the frame window, which relays it.
NoticeSink& FrameNoticeSink();

// Whether the frame relays `message` to its children.
bool IsRelayedNotice(UINT message);
// Posts the notice to every MDI child of `mdiClient` that has no owner, with its parameters unchanged.
void RelayNotice(HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the model's notices (CurrentNoticeSink) reach the frame as its private messages.
void InstallFrameNoticeSink();
// Sends WM_GETCURRENTRECORD to the unowned MDI children in order; the first non-zero answer, else 0.
LRESULT AskChildrenForCurrentRecord(HWND mdiClient, WPARAM kind);
