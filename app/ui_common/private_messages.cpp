/*
 * Connects the model's notices to the frame window and from there to its document windows.
 * PostToFrame, the one sink that FrameNoticeSink hands out, posts each notice to the frame, and
 * InstallFrameNoticeSink makes it the current sink. The frame uses IsRelayedNotice to pick which
 * messages it passes on and RelayNotice to post them to its unowned MDI children;
 * AskChildrenForCurrentRecord asks those same children in turn. ReplaceOpenDatabase hands a
 * successor to the frame, or, with no frame yet, opens it only where no database is open.
 */
#include "ui_common/private_messages.h"

#include "core/notice_sink.h"
#include "ui_common/frame_command_state.h"
#include "ui_common/frame_globals.h"

namespace {

class PostToFrame : public NoticeSink {
public:
    void Post(Notice notice, std::uint32_t wParam, std::int32_t lParam) override
    {
        // The notice's value is used as the message number, so the frame receives the private
        // message of that same value; the casts widen the 32-bit parameters to WPARAM and LPARAM.
        PostNoticeToFrame(static_cast<UINT>(notice), static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    }
};

} // namespace

NoticeSink& FrameNoticeSink()
{
    // A function-local static, built on the first call; every caller gets the same sink.
    static PostToFrame sink;
    return sink;
}

void InstallFrameNoticeSink()
{
    CurrentNoticeSink = &FrameNoticeSink();
}

bool IsRelayedNotice(UINT message)
{
    switch (message) {
    case WM_DATABASEOPENED:
    case WM_DATABASECLOSED:
    case WM_EDITORSETTINGSCHANGED:
    case WM_ASSERTIONLINKCHANGED:
    case WM_ASSERTIONLINKADDED:
    case WM_ASSERTIONLINKREMOVED:
    case WM_PERSONDELETED:
    case WM_SOURCEDELETED:
    case WM_REPOSITORYDELETED:
    case WM_OBJECTIVEDELETED:
    case WM_DATEFORMATCHANGED:
    case WM_TASKSCHANGED:
    case WM_REPREFSCHANGED:
    case WM_SOURCESAVED:
    case WM_RECORDSIMPORTED:
    case WM_EXCERPTSTORED:
        return true;
    default:
        return false;
    }
}

void RelayNotice(HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posting lets every child see the notice after the sender's own work has finished.
    for (HWND child = GetWindow(mdiClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!GetWindow(child, GW_OWNER))
            PostMessageA(child, message, wParam, lParam);
    }
}

LRESULT AskChildrenForCurrentRecord(HWND mdiClient, WPARAM kind)
{
    for (HWND child = GetWindow(mdiClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetWindow(child, GW_OWNER))
            continue;
        // The first child answering non-zero ends the search, so children later in the z-order are
        // not asked.
        if (LRESULT id = SendMessageA(child, WM_GETCURRENTRECORD, kind, 0))
            return id;
    }
    return 0;
}

Succession ReplaceOpenDatabase(const DatabaseSuccession& successor)
{
    if (FrameWindow != nullptr)
        return static_cast<Succession>(
            SendMessageA(FrameWindow, WM_REPLACEDATABASE, 0, reinterpret_cast<LPARAM>(&successor)));
    if (CurrentDatabase != nullptr)
        return Succession::Stopped;
    // A successor without a make function counts as failed: NotMade, with nothing opened.
    Database* made = successor.make ? successor.make() : nullptr;
    if (made == nullptr)
        return Succession::NotMade;
    CurrentDatabase = made;
    if (successor.show != nullptr)
        successor.show(*made);
    return Succession::Replaced;
}
