#include "report/ui/printer_settings.h"

#include <cstring>

HGLOBAL CopyGlobal(HGLOBAL block)
{
    if (block == nullptr)
        return nullptr;
    const SIZE_T size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    const void* from = GlobalLock(block);
    void* to = copy != nullptr ? GlobalLock(copy) : nullptr;
    if (from != nullptr && to != nullptr)
        std::memcpy(to, from, size);
    if (to != nullptr)
        GlobalUnlock(copy);
    if (from != nullptr)
        GlobalUnlock(block);
    if (copy != nullptr && (from == nullptr || to == nullptr)) {
        GlobalFree(copy);
        copy = nullptr;
    }
    return copy;
}

void PutBack(HGLOBAL& block, HGLOBAL kept)
{
    if (block != nullptr && block != kept)
        GlobalFree(block);
    block = kept;
}

KeptPrinterSettings::KeptPrinterSettings(const PAGESETUPDLGA& setup)
    : hadMode_(setup.hDevMode != nullptr), hadNames_(setup.hDevNames != nullptr), mode_(CopyGlobal(setup.hDevMode)),
      names_(CopyGlobal(setup.hDevNames))
{
}

KeptPrinterSettings::~KeptPrinterSettings()
{
    if (mode_ != nullptr)
        GlobalFree(mode_);
    if (names_ != nullptr)
        GlobalFree(names_);
}

void KeptPrinterSettings::PutBackInto(PAGESETUPDLGA& setup)
{
    // A block that could not be copied stays as it is rather than be lost.
    if (mode_ != nullptr || !hadMode_) {
        PutBack(setup.hDevMode, mode_);
        mode_ = nullptr;
    }
    if (names_ != nullptr || !hadNames_) {
        PutBack(setup.hDevNames, names_);
        names_ = nullptr;
    }
}

bool ChoosePageSetup(PAGESETUPDLGA& setup)
{
    KeptPrinterSettings kept(setup);
    const RECT margins = setup.rtMargin;
    const POINT paper = setup.ptPaperSize;
    if (PageSetupDlgA(&setup))
        return true;
    kept.PutBackInto(setup);
    setup.rtMargin = margins;
    setup.ptPaperSize = paper;
    return false;
}
