// printer_check <name>: prints the names of the printers that Wine shows a program, one a line, and answers 0
// when the printer <name> is among them, 1 when it is not.
//
// The print tests print on a queue of a CUPS server of their own and then wait for its PDF file. A Wine that
// cannot reach CUPS (its own-architecture CUPS library missing) shows no printer at all, and they would wait
// in vain: tests/printer_seen.sh runs this first, under the Wine of the build being tested.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: printer_check <printer name>\n");
        return 2;
    }
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    bool found = false;
    if (needed > 0 && EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) {
        const auto* printers = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data());
        for (DWORD n = 0; n < count; ++n) {
            const char* name = printers[n].pPrinterName != nullptr ? printers[n].pPrinterName : "";
            std::printf("%s\n", name);
            found = found || std::strcmp(name, argv[1]) == 0;
        }
    }
    std::fflush(stdout);
    return found ? 0 : 1;
}
