#include "ui_common/write_target.h"

#include "exchange/import_log.h"
#include "language/language_table.h"
#include "platform/file.h"
#include "ui_common/message_box.h"

bool RefuseKeptFile(HWND owner, const std::string& path, const WriteTargetTexts& texts, const platform::KeptFile* holder)
{
    if (!platform::IsKeptFile(path, holder))
        return false;
    ShowMessageBox(owner, SubstituteText(GetLanguageText(texts.refusedKey), {path}).c_str(), texts.caption,
                   MB_OK | texts.refusedIcon);
    return true;
}

bool MayWriteFile(HWND owner, const std::string& path, const WriteTargetTexts& texts, const platform::KeptFile* holder)
{
    if (RefuseKeptFile(owner, path, texts, holder))
        return false;
    if (!platform::NameTaken(path) || (holder != nullptr && holder->IsFile(path)))
        return true;
    return MayReplaceFiles(owner, {path}, SubstituteText(GetLanguageText(texts.replaceKey), {path}),
                           texts.questionCaption != nullptr ? texts.questionCaption : texts.caption);
}

bool MayReplaceFiles(HWND owner, const std::vector<std::string>& paths, const std::string& text, const char* caption)
{
    if (ShowMessageBox(owner, text.c_str(), caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;
    for (const std::string& path : paths)
        platform::ConsentToReplace(path);
    return true;
}
