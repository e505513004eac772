/*
 * Keeps printer settings across the common page-setup and print dialogs and restores them.
 * KeptPrinterSettings copies a setup's device-mode and device-names global blocks, so that a
 * cancelled page setup can get them back together with its margins and paper size.
 * KeptDriverSettings reads the device mode of every local and connected printer from its driver on
 * construction and hands each back on destruction. ChoosePageSetup and ChoosePrinter hold one on
 * the stack, so the drivers are restored whichever way they return.
 */
#include "report/ui/printer_settings.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>

HGLOBAL CopyGlobal(HGLOBAL block)
{
    if (block == nullptr)
        return nullptr;
    const SIZE_T size = GlobalSize(block);
    // The copy takes the source's whole GlobalSize, including any bytes past the structure.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    const void* from = GlobalLock(block);
    void* to = copy != nullptr ? GlobalLock(copy) : nullptr;
    if (from != nullptr && to != nullptr)
        std::memcpy(to, from, size);
    if (to != nullptr)
        GlobalUnlock(copy);
    if (from != nullptr)
        GlobalUnlock(block);
    // If either lock fails, the new block is freed and null is answered; callers tell this apart
    // from a null source through their own record, such as hadMode_.
    if (copy != nullptr && (from == nullptr || to == nullptr)) {
        GlobalFree(copy);
        copy = nullptr;
    }
    return copy;
}

void PutBack(HGLOBAL& block, HGLOBAL kept)
{
    // The comparison stops a block that the dialog left unchanged from being freed and then handed
    // back.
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

KeptDriverSettings::KeptDriverSettings()
{
    DWORD needed = 0, returned = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // Level 4 lists only the names and attributes; this first call, with no buffer, only fills
    // needed.
    EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &returned);
    if (needed == 0)
        return;
    std::vector<std::uint8_t> list(needed);
    if (!EnumPrintersA(flags, nullptr, 4, list.data(), needed, &needed, &returned) || returned == 0)
        return;
    const auto* infos = reinterpret_cast<const PRINTER_INFO_4A*>(list.data());
    for (DWORD n = 0; n < returned; ++n) {
        if (infos[n].pPrinterName == nullptr)
            continue;
        HANDLE printer = nullptr;
        if (!OpenPrinterA(infos[n].pPrinterName, &printer, nullptr))
            continue;
        char* name = infos[n].pPrinterName;
        const LONG size = DocumentPropertiesA(nullptr, printer, name, nullptr, nullptr, 0);
        // A size below DEVMODEA, including a negative error answer, skips the printer.
        if (size >= static_cast<LONG>(sizeof(DEVMODEA))) {
            std::vector<std::uint8_t> mode(static_cast<std::size_t>(size));
            if (DocumentPropertiesA(nullptr, printer, name, reinterpret_cast<DEVMODEA*>(mode.data()), nullptr,
                                    DM_OUT_BUFFER) == IDOK)
                printers_.push_back(Printer{name, std::move(mode)});
        }
        ClosePrinter(printer);
    }
}

KeptDriverSettings::~KeptDriverSettings()
{
    for (Printer& kept : printers_) {
        HANDLE printer = nullptr;
        if (!OpenPrinterA(kept.name.data(), &printer, nullptr))
            continue;
        // Handing the driver its own settings back sets them again; what it answers is not wanted.
        const LONG size = DocumentPropertiesA(nullptr, printer, kept.name.data(), nullptr, nullptr, 0);
        // The buffer is at least as large as the kept mode, even when the driver now answers a
        // smaller or failing size.
        std::vector<std::uint8_t> answer(std::max<std::size_t>(static_cast<std::size_t>(std::max<LONG>(size, 0)),
                                                               kept.mode.size()));
        DocumentPropertiesA(nullptr, printer, kept.name.data(), reinterpret_cast<DEVMODEA*>(answer.data()),
                            reinterpret_cast<DEVMODEA*>(kept.mode.data()), DM_IN_BUFFER | DM_OUT_BUFFER);
        ClosePrinter(printer);
    }
}

bool ChoosePageSetup(PAGESETUPDLGA& setup)
{
    // Constructed before the dialog, so the drivers' settings are read before the user can change
    // them, and they are put back on return even after OK.
    const KeptDriverSettings driver;
    KeptPrinterSettings kept(setup);
    const RECT margins = setup.rtMargin;
    const POINT paper = setup.ptPaperSize;
    if (PageSetupDlgA(&setup))
        return true;
    kept.PutBackInto(setup);
    // Margins and paper size are restored as well, since the dialog can change them before Cancel
    // is pressed.
    setup.rtMargin = margins;
    setup.ptPaperSize = paper;
    return false;
}

BOOL ChoosePrinter(PRINTDLGA& print)
{
    const KeptDriverSettings driver;
    return PrintDlgA(&print);
}
