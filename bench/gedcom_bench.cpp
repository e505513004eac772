// Speed and memory of the GEDCOM converter, side by side with the goals it is held to: royal92.ged within
// 50 ms, a file of 100,000 persons within 500 ms, and a peak memory of at most three times the input. The large
// file is made from royal92.ged and pres2020.ged, copied with renumbered cross-references; a file of a tenth of
// the size shows whether the time grows with the input only.
//
// Each file is converted in a run of its own (this program started again with --measure and the file), so
// that the peak memory of the process is that of one conversion: the input mapped as the DLL maps it, the
// record stores, and the output handed on in pieces.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "build_paths.h"
#include "bench/bench_support.h"
#include "bench/process_memory.h"
#include "platform/temp_file.h"
#include "tests/support/gedcom_generate.h"
#ifdef _WIN32
#include "gedcom/pendrax.h"
#else
#include "gedcom/convert.h"
#endif

namespace {

using bench::CountPersons;
using bench::MakeLargeFile;
using bench::ReadFile;

namespace fs = std::filesystem;

#ifdef _WIN32
// The Windows build converts as the program does: through the DLL, which maps the input itself, gives the read
// part back as it goes, writes the log to the handle given and the output to a file of its own.
const char* PENDRAX_CALL MessageText(int32_t)
{
    return "text";
}

bool ConvertOnce(const char* path, const std::string& outputPath, HANDLE log)
{
    ConvertParams params {};
    params.size = sizeof params;
    params.inputPath = path;
    params.outputPath = outputPath.c_str();
    params.logFile = log;
    params.getText = MessageText;
    params.defaultGregorian = 1;
    params.readExtensions = 1;
    return ConvertFile(&params, nullptr) == CONVERT_OK;
}
#else
class NoFiles : public pendrax::MediaFiles {
public:
    std::optional<std::string> Read(const std::string&) override { return std::nullopt; }
    std::optional<std::string> CopyToCurrentFolder(const std::string&) override { return std::nullopt; }
    std::optional<std::string> WriteTemporary(const std::string&, std::string_view) override { return std::nullopt; }
};

class CountingHost : public pendrax::ConvertHost {
public:
    // The input read so far leaves memory as the DLL lets it leave its working set.
    void InputRead(uint64_t offset) override
    {
        constexpr uint64_t kStep = 4 << 20;
        uint64_t end = std::min<uint64_t>(offset, input.size()) / kStep * kStep;
        if (end <= released)
            return;
        madvise(const_cast<uint8_t*>(input.data()) + released, end - released, MADV_DONTNEED);
        released = end;
    }
    std::span<const uint8_t> input;
    uint64_t released = 0;
    std::string Text(int32_t code) override { return "text"; }
    void WriteLog(std::string_view bytes) override { logBytes += bytes.size(); }
    bool Progress(int) override { return true; }
    bool CreateOutput() override { return true; }
    void WriteOutput(std::string_view bytes) override { outputBytes += bytes.size(); }
    pendrax::MediaFiles& Media() override { return files; }
    size_t logBytes = 0, outputBytes = 0;
    NoFiles files;
};

// Natively the portable converter reads a view of the file mapped as the DLL maps it; its output and log are
// counted, not written.
bool ConvertOnce(const char* path)
{
    int descriptor = open(path, O_RDONLY);
    if (descriptor < 0)
        return false;
    struct stat info {};
    fstat(descriptor, &info);
    size_t size = static_cast<size_t>(info.st_size);
    void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    close(descriptor);
    if (view == MAP_FAILED)
        return false;
    pendrax::ConvertOptions options;
    options.readExtensions = true;
    options.defaultGregorian = true;
    CountingHost host;
    host.input = std::span(static_cast<const uint8_t*>(view), size);
    bool converted = pendrax::Convert(host.input, options, host) == pendrax::ConvertOk;
    munmap(view, size);
    return converted;
}
#endif

// The processor time the process has used, in milliseconds: on a machine that others load, it moves less than
// the time on the clock.
double ProcessorMilliseconds()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    auto ticks = [](const FILETIME& time) {
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e4;
    };
    return ticks(kernel) + ticks(user);
#else
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
#endif
}

struct Figures {
    double milliseconds = 0;
    double processorMilliseconds = 0; // of the conversion that took the least time on the clock
    double peakMegabytes = 0;    // all the process held at its peak
    double privateMegabytes = 0; // its own allocations at their peak
    double startMegabytes = 0;   // what it held before converting
};

// The child run: converts the file `repeats` times and prints the best time, the peaks and the memory held
// before the first conversion, in MiB.
int MeasureFile(const char* path, int repeats)
{
    bench::PeakMemoryMeter meter;
    // What the process held before converting: its peak so far (under Wine, Wine's own memory).
    const long startKb = meter.Peak().residentKb;
#ifdef _WIN32
    const std::string outputPath = platform::NewTemporaryPath("gbo");
    HANDLE log = CreateFileA((outputPath + ".log").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
#endif
    double best = 1e30, bestProcessor = 0;
    for (int i = 0; i < repeats; ++i) {
        const double processorStart = ProcessorMilliseconds();
        auto start = std::chrono::steady_clock::now();
#ifdef _WIN32
        bool converted = ConvertOnce(path, outputPath, log);
#else
        bool converted = ConvertOnce(path);
#endif
        std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        if (!converted) {
            std::fprintf(stderr, "gedcom_bench: %s was not converted\n", path);
            return 1;
        }
        if (elapsed.count() < best) {
            best = elapsed.count();
            bestProcessor = ProcessorMilliseconds() - processorStart;
        }
    }
#ifdef _WIN32
    CloseHandle(log);
    DeleteFileA(outputPath.c_str());
#endif
    const bench::PeakMemory peak = meter.Peak();
    std::printf("%f %f %f %f %f\n", best, bestProcessor, peak.residentKb / 1024.0, peak.privateKb / 1024.0,
                startKb / 1024.0);
    return 0;
}

// One child run: its best time and its peak memory.
Figures RunChild(const std::string& self, const std::string& file, int repeats)
{
#ifdef _WIN32
    const std::string command = "\"\"" + self + "\" --measure \"" + file + "\" " + std::to_string(repeats) + "\"";
    FILE* child = _popen(command.c_str(), "r");
#else
    const std::string command = "'" + self + "' --measure '" + file + "' " + std::to_string(repeats);
    FILE* child = popen(command.c_str(), "r");
#endif
    Figures figures;
    if (child) {
        if (std::fscanf(child, "%lf %lf %lf %lf %lf", &figures.milliseconds, &figures.processorMilliseconds,
                        &figures.peakMegabytes, &figures.privateMegabytes, &figures.startMegabytes) != 5)
            figures = {};
#ifdef _WIN32
        _pclose(child);
#else
        pclose(child);
#endif
    }
    return figures;
}

Figures Measure(const std::string& self, const std::string& gedcom, int repeats)
{
    const fs::path file = platform::NewTemporaryPath("gbi");
    std::ofstream(file, std::ios::binary).write(gedcom.data(), static_cast<std::streamsize>(gedcom.size()));
    // The peak memory is that of a single conversion; the time the best of several in another run.
    Figures figures = RunChild(self, file.string(), repeats);
    Figures single = RunChild(self, file.string(), 1);
    figures.peakMegabytes = single.peakMegabytes;
    figures.privateMegabytes = single.privateMegabytes;
    figures.startMegabytes = single.startMegabytes;
    fs::remove(file);
    return figures;
}

void Row(const std::string& self, const char* name, const std::string& gedcom, int repeats, const char* goal)
{
    Figures figures = Measure(self, gedcom, repeats);
    double megabytes = gedcom.size() / 1e6;
    size_t persons = CountPersons(gedcom);
    // MiB to MB, as the input is counted.
    double peak = figures.peakMegabytes * 1.048576;
    double own = (figures.peakMegabytes - figures.startMegabytes) * 1.048576;
    double privatePeak = figures.privateMegabytes * 1.048576;
    std::printf("%-18s %6.2f MB %7zu %8.1f ms %8.1f ms %6.1f MB/s %8.0f/s %7.1f MB %5.2fx %7.1f MB %5.2fx %7.1f MB   %s\n",
                name, megabytes, persons, figures.milliseconds, figures.processorMilliseconds,
                megabytes / (figures.milliseconds / 1000),
                persons / (figures.milliseconds / 1000), peak, peak / megabytes, own, own / megabytes, privatePeak,
                goal);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0)
        return MeasureFile(argv[2], std::atoi(argv[3]));
    std::string self = bench::ThisProgram();
    std::string folder = std::string(VESTRADA_TESTDATA) + "/gedcom/";
    std::string royal = ReadFile(folder + "royal92.ged");
    std::string presidents = ReadFile(folder + "pres2020.ged");
    if (royal.empty() || presidents.empty()) {
        std::fprintf(stderr, "gedcom_bench: test files not found in %s\n", folder.c_str());
        return 1;
    }
    // --generate PERSONS FILE writes a generated file, to measure one conversion alone (--measure FILE RUNS) or
    // with other tools.
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
        const std::string gedcom = MakeLargeFile(royal, presidents, std::strtoul(argv[2], nullptr, 10));
        std::ofstream(argv[3], std::ios::binary).write(gedcom.data(), static_cast<std::streamsize>(gedcom.size()));
        return 0;
    }
    std::string tenThousand = MakeLargeFile(royal, presidents, 10'000);
    std::string hundredThousand = MakeLargeFile(royal, presidents, 100'000);
    std::printf("%-18s %9s %7s %11s %11s %11s %10s %16s %16s %10s   %s\n", "input", "size", "persons", "time",
                "processor", "speed", "persons", "peak", "peak less start", "private", "goal");
    Row(self, "royal92.ged", royal, 5, "under 50 ms");
    Row(self, "pres2020.ged", presidents, 5, "");
    Row(self, "generated 10,000", tenThousand, 3, "(scaling check)");
    Row(self, "generated 100,000", hundredThousand, 3, "under 500 ms, peak at most 3x the input");
    return 0;
}
