#include "ui_common/message_box.h"

namespace {

MessageBoxAnswerer g_answerer = nullptr;
void* g_answererContext = nullptr;
HWND g_answeredOwner = nullptr;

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
    return MessageBoxA(owner, text, caption, type);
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
