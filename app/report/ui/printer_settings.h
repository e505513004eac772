// The printer settings a report window or a report-type editor keeps between its page-setup and print
// dialogs (a device mode and the device's names, in blocks of global memory), and the page-setup dialog
// over them.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <cstdint>
#include <string>
#include <vector>

// A copy of a block of global memory; null for null or when there is no memory for it.
HGLOBAL CopyGlobal(HGLOBAL block);

// Puts `kept` in the place of `block`, freeing the one that was there (unless it is the same).
void PutBack(HGLOBAL& block, HGLOBAL kept);

// The printer settings of a setup as they were when made, put back on request; the copies are freed when it
// goes.
class KeptPrinterSettings {
public:
    explicit KeptPrinterSettings(const PAGESETUPDLGA& setup);
    KeptPrinterSettings(const KeptPrinterSettings&) = delete;
    KeptPrinterSettings& operator=(const KeptPrinterSettings&) = delete;
    ~KeptPrinterSettings();

    // The settings of `setup` become the kept ones again, the changed ones freed.
    void PutBackInto(PAGESETUPDLGA& setup);

private:
    bool hadMode_;
    bool hadNames_;
    HGLOBAL mode_;
    HGLOBAL names_;
};

// The printers' own settings as their drivers give them, put back when it goes. Under Wine a page-setup or
// print dialog leaves what the user chose in the driver, for the rest of the program's run: the landscape of
// one report window would be the default of every window opened later. Windows keeps a driver's defaults
// apart from a dialog's choice, and putting them back changes nothing there.
class KeptDriverSettings {
public:
    KeptDriverSettings();
    KeptDriverSettings(const KeptDriverSettings&) = delete;
    KeptDriverSettings& operator=(const KeptDriverSettings&) = delete;
    ~KeptDriverSettings();

private:
    struct Printer {
        std::string name;
        std::vector<std::uint8_t> mode; // the driver's device mode, as it gave it
    };
    std::vector<Printer> printers_;
};

// The page-setup dialog over `setup`: true when the user chose OK. Cancel changes nothing: the system's
// dialog changes the printer settings (the orientation, say) as the user picks them, whether or not the
// choice is then confirmed, so the settings as they were are put back.
bool ChoosePageSetup(PAGESETUPDLGA& setup);
// The print dialog over `print`, the printers' own settings kept (above).
BOOL ChoosePrinter(PRINTDLGA& print);
