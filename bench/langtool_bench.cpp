// The translation tool with the master language file as its reference: the file and a translation of it
// loaded and every missing key found, beside the floor, the program's own loader reading the same two files
// into its language tables. Two translations: one of every key (Find Missing goes through the whole list and
// finds nothing) and one of every other key (Find Missing is given again and again until it finds no more).
// In the Windows build the same is measured once more through the tool's window, from an empty window: Open
// Reference File and Open as the menu gives them and the list of four columns painted, then each Find Missing
// with the list scrolled to the row it selects and painted. Every answer is checked: a failure ends the run
// with a message instead of printing a figure for work not done.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "build_paths.h"
#include "bench/bench_support.h"
#include "langtool/translation_document.h"
#include "language/language_table.h"

#ifdef _WIN32
#include "langtool/res/langtool_resource.h"
#include "langtool/ui/translation_window.h"

#include <commctrl.h>
#endif

namespace {

using bench::Best;
using bench::Seconds;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "langtool_bench: %s\n", what.c_str());
    std::exit(1);
}

struct Translation {
    const char* name;
    std::string path;
    int missing; // entries it leaves untranslated
};

// A translation of the master's entries: every `every`-th one translated.
Translation Write(const char* name, const std::filesystem::path& folder, const std::string& master, int every)
{
    std::string text = "# " + std::string(name) + "\r\n";
    int entry = 0, missing = 0;
    for (const LanguageFileLine& line : ReadLanguageFileLines(master)) {
        if (line.comment)
            continue;
        if (entry++ % every == 0)
            text += std::string(line.key) + "=[xx] " + std::string(line.text) + "\r\n";
        else
            ++missing;
    }
    const std::filesystem::path path = folder / (std::string(name) + ".lan");
    std::ofstream(path, std::ios::binary) << text;
    return {name, path.string(), missing};
}

// The document alone: both files read, the list's rows filled, Find Missing until it finds no more.
void Document(const std::string& master, const Translation& translation)
{
    std::string reference, translated;
    if (!ReadLanguageFile(master, reference) || !ReadLanguageFile(translation.path, translated))
        Fail("cannot read the files");
    TranslationDocument document;
    document.LoadReference(reference);
    if (document.LoadTranslation(translated) != 0)
        Fail("the translation has keys the master lacks");
    int found = 0;
    for (int row = document.FindMissing(TranslationDocument::None); row != TranslationDocument::None;
         row = document.FindMissing(row))
        ++found;
    if (found != translation.missing)
        Fail("Find Missing found " + std::to_string(found) + " of " + std::to_string(translation.missing));
}

// The floor: the program's loader reading both files into its language tables.
void Floor(const std::string& master, const Translation& translation)
{
    std::unique_ptr<LanguageTable> reference = LanguageTable::LoadFile(master.c_str());
    std::unique_ptr<LanguageTable> translated = LanguageTable::LoadFile(translation.path.c_str());
    if (!reference || !translated || reference->Find("BUTTON_OK") == nullptr)
        Fail("the program's loader read nothing");
}

#ifdef _WIN32
// The tool's window, made once for the runs, its file dialogs answered with the two paths.
class WindowRuns {
public:
    WindowRuns(const std::string& master, const Translation& translation)
        : files_ {master, translation.path}, missing_(translation.missing)
    {
        prompts_.chooseFile = [this](HWND, bool, const char*, std::string& path) {
            path = files_[next_++ % 2];
            return true;
        };
        prompts_.messageBox = [](HWND, const char* text, const char*, UINT) -> int {
            Fail(std::string("a box: ") + text);
        };
        SetTranslationToolPrompts(&prompts_);
        window_ = CreateTranslationWindow(SW_SHOW);
        if (window_ == nullptr)
            Fail("no window");
    }
    ~WindowRuns()
    {
        SendMessageA(window_, WM_COMMAND, IDM_EXIT, 0);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        SetTranslationToolPrompts(nullptr);
    }

    struct Times {
        double load = 0;  // Open Reference File and Open, the window painted after them
        double finds = 0; // every Find Missing, the window painted after each
        int found = 0;
    };

    // From an empty window: Open Reference File and Open as the menu gives them, then Find Missing until it
    // finds no more, as a user would give them: the window painted after each.
    Times Run()
    {
        Command(IDM_CLOSE_REFERENCE, true);
        Times times;
        times.load = Seconds([this] {
            // The list is painted once both files are in, as a user who opens them one after the other sees it.
            Command(IDM_OPEN_REFERENCE, false);
            Command(IDM_OPEN, true);
        });
        HWND list = TranslationList(window_);
        times.finds = Seconds([&] {
            for (int selected = -1;;) {
                Command(IDM_FIND_MISSING, true);
                const int now = ListView_GetNextItem(list, -1, LVNI_SELECTED);
                if (now == selected)
                    break;
                selected = now;
                ++times.found;
            }
        });
        if (times.found != missing_)
            Fail("the window found " + std::to_string(times.found) + " of " + std::to_string(missing_));
        return times;
    }

private:
    void Command(int id, bool paint)
    {
        SendMessageA(window_, WM_COMMAND, id, 0);
        if (paint)
            UpdateWindow(window_);
    }

    std::string files_[2];
    int missing_;
    int next_ = 0;
    TranslationToolPrompts prompts_;
    HWND window_ = nullptr;
};
#endif

} // namespace

int main(int argc, char** argv)
{
    const std::string master = argc > 1 ? argv[1] : VESTRADA_ENGLISH;
    std::string bytes;
    if (!ReadLanguageFile(master, bytes))
        Fail("cannot read " + master);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("langtool-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    const Translation translations[] = {Write("full", folder, bytes, 1), Write("half", folder, bytes, 2)};
#ifdef _WIN32
    if (!RegisterTranslationWindowClass())
        Fail("no window class");
#endif

    std::printf("%-38s %12s %12s\n", "English.lan with a translation", "langtool ms", "floor ms");
    for (const Translation& translation : translations) {
        const double floor = Best(20, [&] { Floor(master, translation); }) * 1000;
        const double document = Best(20, [&] { Document(master, translation); }) * 1000;
        std::printf("%-38s %12.2f %12.2f\n",
                    (std::string(translation.name) + ", document (" + std::to_string(translation.missing) + " missing)").c_str(),
                    document, floor);
#ifdef _WIN32
        // The best run by its whole time.
        WindowRuns runs(master, translation);
        WindowRuns::Times best;
        for (int round = 0; round < (translation.missing > 0 ? 1 : 10); ++round) {
            const WindowRuns::Times times = runs.Run();
            if (round == 0 || times.load + times.finds < best.load + best.finds)
                best = times;
        }
        std::printf("%-38s %12.2f %12.2f\n", (std::string(translation.name) + ", window").c_str(),
                    (best.load + best.finds) * 1000, floor);
        std::printf("%-38s %12.2f\n", "  of which opening both files", best.load * 1000);
        if (best.found > 0)
            std::printf("%-38s %12.2f\n", "  each Find Missing", best.finds * 1000 / best.found);
#endif
    }
    std::filesystem::remove_all(folder);
    return 0;
}
