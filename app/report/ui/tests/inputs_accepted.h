// A run of a report type in the program's windows, the inputs dialog answered at once: for report types that ask
// for nothing.
#pragma once

#include "report/ui/report_generate_dialog.h"

namespace report_ui_test {

struct InputsAccepted : ProgramReportRunUi {
    bool AskInputs(ReportRun&) override { return true; }
};

} // namespace report_ui_test
