#include "ui_common/message_box.h"

#include <cstring>

#include "ui_common/dialog_position.h"

namespace {

MessageBoxAnswerer g_answerer = nullptr;
void* g_answererContext = nullptr;
HWND g_answeredOwner = nullptr;

// The system places a message box in the middle of the screen, whichever window asked; the hook set for
// one box moves it over its owner, where the program's dialogs stand, once, as it is first activated.
thread_local HHOOK t_placingHook = nullptr;

LRESULT CALLBACK PlaceBoxOnActivation(int code, WPARAM parameter, LPARAM details)
{
    const HHOOK hook = t_placingHook;
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(parameter);
        char className[16] = {};
        if (GetClassNameA(box, className, sizeof className) > 0 && std::strcmp(className, "#32770") == 0) {
            UnhookWindowsHookEx(hook);
            t_placingHook = nullptr;
            CentreOnOwner(box);
        }
    }
    return CallNextHookEx(hook, code, parameter, details);
}

int ShowPlacedMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    // Each box has its own hook, set until it is placed: one asked for while another is up is placed too.
    const bool placing = t_placingHook == nullptr;
    if (placing)
        t_placingHook = SetWindowsHookExA(WH_CBT, PlaceBoxOnActivation, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxA(owner, text, caption, type);
    if (placing && t_placingHook != nullptr) {
        UnhookWindowsHookEx(t_placingHook);
        t_placingHook = nullptr;
    }
    return answer;
}

} // namespace

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    int answer = 0;
    const HWND outer = g_answeredOwner;
    g_answeredOwner = owner;
    const bool answered = AnswerInPlaceOfUser(text, caption, type, &answer);
    g_answeredOwner = outer;
    if (answered)
        return answer;
    return ShowPlacedMessageBox(owner, text, caption, type);
}

HWND AnsweredMessageBoxOwner()
{
    return g_answeredOwner;
}

bool AnswerInPlaceOfUser(const char* text, const char* caption, UINT type, int* answer)
{
    if (!g_answerer)
        return false;
    *answer = g_answerer(text, caption, type, g_answererContext);
    return true;
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer, void* context)
{
    g_answerer = answerer;
    g_answererContext = context;
}
