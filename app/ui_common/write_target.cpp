#include "ui_common/write_target.h"

#include "exchange/import_log.h"
#include "language/language_table.h"
#include "platform/file.h"
#include "ui_common/message_box.h"
#include "ui_common/write_question.h"

namespace {

// The replace question: Yes to `text` under `caption`, No preset.
bool AskToReplace(HWND owner, const std::string& text, const char* caption)
{
    return ShowMessageBox(owner, text.c_str(), caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

} // namespace

std::string KeptFileRefusal(const char* refusedKey, const std::string& path, const platform::KeptFile* holder)
{
    const char* key = platform::KeptByAnotherProgram(path, holder) ? LanguageKey("FILE_INUSE") : refusedKey;
    return SubstituteText(GetLanguageText(key), {path});
}

bool RefuseKeptFile(HWND owner, const std::string& path, const WriteTargetTexts& texts, const platform::KeptFile* holder)
{
    if (!platform::IsKeptFile(path, holder))
        return false;
    ShowMessageBox(owner, KeptFileRefusal(texts.refusedKey, path, holder).c_str(), texts.caption,
                   MB_OK | texts.refusedIcon);
    return true;
}

bool MayWriteFile(HWND owner, const std::string& path, const WriteTargetTexts& texts,
                  platform::ReplaceConsent& consent, const platform::KeptFile* holder)
{
    return DecideWriteOf(
        path, holder, consent, [&] { RefuseKeptFile(owner, path, texts, holder); },
        [&] {
            const std::string text = SubstituteText(GetLanguageText(texts.replaceKey), {path});
            return AskToReplace(owner, text, texts.questionCaption != nullptr ? texts.questionCaption : texts.caption);
        });
}

bool MayReplaceFiles(HWND owner, const std::vector<std::string>& paths, const std::string& text, const char* caption,
                     platform::ReplaceConsent& consent)
{
    consent.Withdraw();
    if (!AskToReplace(owner, text, caption))
        return false;
    for (const std::string& path : paths)
        consent.Give(path);
    return true;
}
