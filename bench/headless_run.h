// A report run without windows, for the benchmarks: the inputs answered by the benchmark, the lines stepped one
// after another, the finished document's path kept. Whatever a window would have shown the user (a message
// box, a run-time error, a file error) is kept as the failure, and a run-time error stops the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "report/run/report_run.h"

namespace bench {

class HeadlessRun : public ReportRunUi, public ReportRunDialog {
public:
    bool AskInputs(ReportRun& run) override
    {
        if (inputs)
            inputs(run);
        return true;
    }
    int Generate(ReportRun& run) override
    {
        GenerationSteps steps(run, *this);
        int result;
        while ((result = steps.Step()) < 0) {
        }
        return result;
    }
    void ShowFileError(const char* key, std::uint32_t) override { failure = std::string("file error ") + key; }
    void ShowDatabaseError(const std::string& text) override { failure = text; }
    void OpenReportWindow(const std::string& path) override { document = path; }
    std::uint32_t CurrentRecord(int) override { return 0; }
    void ShowStatus(const char*) override {}
    void ShowMessage(std::uint32_t, const char* text) override { failure = text; }
    void PumpMessages() override {}
    bool AskStopAfterError(const char* text) override
    {
        failure = std::string("run-time error: ") + text;
        return true;
    }

    // Answers the inputs; none: they keep their first values.
    std::function<void(ReportRun&)> inputs;
    std::string document;
    std::string failure;
};

} // namespace bench
