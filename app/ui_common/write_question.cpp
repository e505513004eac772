#include "ui_common/write_question.h"

#include "platform/file.h"

bool DecideWriteOf(const std::string& path, const platform::KeptFile* holder, platform::ReplaceConsent& consent,
                   const std::function<void()>& refuse, const std::function<bool()>& ask)
{
    if (platform::IsKeptFile(path, holder)) {
        consent.Withdraw();
        refuse();
        return false;
    }
    if (consent.Covers(path))
        return true;
    // The command turned to another file: what it was told for the one before serves no longer.
    consent.Withdraw();
    if (!platform::NameTaken(path) || (holder != nullptr && holder->IsFile(path)))
        return true;
    if (!ask())
        return false;
    consent.Give(path);
    return true;
}
