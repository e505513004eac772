// Every writer of a file or a database that a command of the program runs, as its command runs it once the user
// has named the file: one table that the tests of the one rule go through (every_writer_test.cpp: the open
// database refused, and one that another process holds open, a file that is there replaced only with the user's
// word; kill_test.cpp: a kill leaves the earlier file whole). The questions and messages of each command are tested with its window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/open_create.h"
#include "exchange/backup.h"
#include "exchange/export_run.h"
#include "exchange/extract.h"
#include "exchange/html_export.h"
#include "exchange/import_log.h"
#include "platform/kept_files.h"
#include "platform/replacing_file.h"
#include "records/given_names_exchange.h"
#include "records/media_files.h"
#include "records/media_record.h"
#include "records/timeline.h"
#include "report/output/graphics_rtf.h"
#include "report/output/report_converter.h"
#include "report/output/report_document_writer.h"
#include "report/output/report_type.h"

namespace every_writer {

// The export of `source` in `format` to `target`, as the export wizard runs it after its file page (the first
// `csvColumns` columns of a CSV file); `mayReplace` answers the question about the pages of an HTML export that
// are there.
inline bool ExportTo(Database& source, std::uint32_t format, const std::string& target,
                     const HtmlReplaceQuestion& mayReplace = {}, int csvColumns = 1)
{
    ExportWizardData block;
    InitExportWizardData(block);
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", target.c_str());
    block.format = format;
    block.csvSelectedCount = csvColumns;
    for (int n = 0; n < csvColumns; ++n)
        block.csvSelectedColumns[n] = static_cast<std::uint32_t>(n);
    if (format == ExportFormatHtml)
        return ExportHtmlPages(source, block, mayReplace).written;
    return ExportFile(source, block);
}

// A report document of `paragraphs` paragraphs at `path`, written as the report run writes one; its path.
inline std::string WriteReportDocument(const std::string& path, int paragraphs)
{
    ReportDocumentWriter writer;
    EXPECT_TRUE(writer.CreateAt(path));
    writer.WriteHeader(ReportDocumentHeader());
    for (int n = 0; n < ReportStyleCount; ++n) {
        ReportStyle style;
        std::snprintf(style.faceName, sizeof style.faceName, "%s", "Arial");
        style.size = 12;
        writer.WriteStyle(style);
    }
    for (int n = 0; n < paragraphs; ++n) {
        TextRunHeader run;
        run.code = RecordParagraphText;
        writer.WriteTextRunHeader(run);
        writer.WriteTextAndEnd("Paragraph " + std::to_string(n) + " of the report, with some words in it");
    }
    for (int n = 0; n < 3; ++n)
        writer.WriteCode(0);
    EXPECT_TRUE(writer.Close());
    return writer.Release();
}

// What the writers read besides the open database, made in `folder`: a report's document ("report.ves") and
// the backup of another database ("other.vbk").
inline void WriteInputs(const std::string& folder)
{
    const std::filesystem::path at(folder);
    WriteReportDocument((at / "report.ves").string(), 40);
    const std::string other = (at / "other-source.vdb").string();
    {
        std::unique_ptr<Database> made(CreateDatabase(other.c_str(), false));
        ASSERT_NE(made, nullptr);
    }
    ASSERT_EQ(WriteBackupFile(other, (at / "other.vbk").string(), {2024, 1, 1, 1, 1, 1, 1, 1}),
              BackupResult::Written);
}

struct Writer {
    const char* command; // where the user gives it
    std::function<bool(Database& source, const std::string& target)> write;
    // The test that kills this writer part-way, where the table's own cannot: a database, whose bytes differ
    // from run to run, or a file whose header carries the time. Null: the table's kill test, which takes a
    // finished run's bytes for the whole file.
    const char* killedBy = nullptr;
};

// Every writer, reading what WriteInputs made in `folder`.
inline std::vector<Writer> Writers(const std::string& folder)
{
    const std::string report = (std::filesystem::path(folder) / "report.ves").string();
    const std::string backup = (std::filesystem::path(folder) / "other.vbk").string();
    const std::string imported = (std::filesystem::path(folder) / "family.ged").string();
    const auto exporter = [](std::uint32_t format) {
        return [format](Database& source, const std::string& target) {
            // The pages' question answered as the user did: Yes when the user's word was given for each.
            return ExportTo(source, format, target,
                            [](const std::vector<std::string>& existing, platform::ReplaceConsent&) {
                                return std::all_of(existing.begin(), existing.end(), [](const std::string& path) {
                                    return platform::ReplaceConsented(path);
                                });
                            });
        };
    };
    const auto converter = [report](ReportFormat format) {
        return [report, format](Database&, const std::string& target) {
            ReportConversion conversion(format, report, target, {});
            if (!conversion.Start())
                return false;
            while (conversion.Step(100)) {
            }
            return conversion.Finish();
        };
    };
    const auto newDatabase = [](Database&, const std::string& target) {
        return std::unique_ptr<Database>(CreateDatabase(target.c_str(), true)) != nullptr;
    };
    return {
        {"File > New > Database", newDatabase, "KilledWriters.NewDatabaseLeavesTheEarlierFileOrTheWholeNewOne"},
        {"File > Import, into a new database", newDatabase,
         "KilledWriters.NewDatabaseLeavesTheEarlierFileOrTheWholeNewOne"},
        {"File > Import, its log beside the imported file",
         // Each run's log says which run it is: a refused run is told apart from the log of the one before.
         [imported, runs = std::make_shared<int>(0)](Database&, const std::string& target) {
             ImportLog log;
             if (!log.Create(target.c_str(), imported.c_str()))
                 return false;
             const std::string line = "the log of run " + std::to_string(++*runs) + "\r\n";
             log.Write(line);
             log.Close();
             std::ifstream written(target, std::ios::binary);
             return std::string(std::istreambuf_iterator<char>(written), {}) == line;
         },
         "KilledWriters.ImportLogIsTheEarlierOrTheWholeNewOne"},
        {"Tools > Extract",
         [](Database& source, const std::string& target) {
             DatabaseBeside made;
             Database* extract = made.Create(target.c_str(), false);
             if (extract == nullptr)
                 return false;
             ExtractOptions options;
             options.ancestorGenerations = 2;
             return ExtractAll(source, *extract, options) && made.Commit();
         },
         "KilledWriters.ExtractLeavesTheEarlierDatabaseOrTheWholeExtract"},
        {"File > Backup",
         [](Database& source, const std::string& target) {
             return BackupDatabaseFile(source, target) == BackupResult::Written;
         },
         "KilledWriters.BackupLeavesTheEarlierBackupOrTheWholeNewOne"},
        {"File > Open of a backup (restore)",
         [backup](Database&, const std::string& target) {
             return UnpackBackup(backup, target) == RestoreResult::Restored;
         },
         "KilledWriters.RestoreLeavesTheEarlierDatabaseOrTheRestoredOne"},
        {"File > Export, Wexmor 2.0", exporter(ExportFormatWexmor20), "EveryFormat/KilledExport.LeavesTheEarlierFileOrTheWholeNewOne"},
        {"File > Export, GEDML", exporter(ExportFormatGedml), "EveryFormat/KilledExport.LeavesTheEarlierFileOrTheWholeNewOne"},
        {"File > Export, GEDCOM 6 XML", exporter(ExportFormatGedcom6Xml), "EveryFormat/KilledExport.LeavesTheEarlierFileOrTheWholeNewOne"},
        {"File > Export, GEDCOM 5.5.1", exporter(ExportFormatGedcom551), "EveryFormat/KilledExport.LeavesTheEarlierFileOrTheWholeNewOne"},
        {"File > Export, GEDCOM 5.5", exporter(ExportFormatGedcom55), "EveryFormat/KilledExport.LeavesTheEarlierFileOrTheWholeNewOne"},
        {"File > Export, GEDCOM 4", exporter(ExportFormatGedcom4), "EveryFormat/KilledExport.LeavesTheEarlierFileOrTheWholeNewOne"},
        {"File > Export, CSV", exporter(ExportFormatCsv), "EveryFormat/KilledExport.LeavesTheEarlierFileOrTheWholeNewOne"},
        {"File > Export, HTML pages", exporter(ExportFormatHtml), "EveryFormat/KilledExport.LeavesTheEarlierFileOrTheWholeNewOne"},
        {"Timeline window > File > Save as",
         [](Database&, const std::string& target) {
             Timeline timeline;
             timeline.SetTitle("Wars");
             timeline.SetPath(target.c_str());
             return timeline.Save();
         }},
        {"Report type editor > File > Save as",
         [](Database&, const std::string& target) {
             ReportType type;
             type.SetScript("print \"x\"\r\n");
             type.SaveAsPath(target.c_str());
             return type.Save();
         }},
        {"Report window > Save as HTML", converter(ReportFormat::Html),
         "KilledReportOutputs.EachFormatLeavesTheEarlierFileOrTheWholeNewOne"},
        {"Report window > Save as LaTeX", converter(ReportFormat::Latex),
         "KilledReportOutputs.EachFormatLeavesTheEarlierFileOrTheWholeNewOne"},
        {"Report window > Save as RTF", converter(ReportFormat::Rtf),
         "KilledReportOutputs.EachFormatLeavesTheEarlierFileOrTheWholeNewOne"},
        {"Report window > Save as text", converter(ReportFormat::Text),
         "KilledReportOutputs.EachFormatLeavesTheEarlierFileOrTheWholeNewOne"},
        {"Report window > Save as RTF, a graphics report's pages",
         [](Database&, const std::string& target) {
             ReportPageRtfJob job(
                 [](int, std::vector<std::uint8_t>& bytes) {
                     bytes.assign(16, 1);
                     return true;
                 },
                 1, 2100, 2970, target);
             if (!job.Create() || !job.WriteRtfPagesHead() || !job.WriteRtfPagePicture(0) ||
                 !job.WriteRtfPagesTail()) {
                 job.Discard();
                 return false;
             }
             return true;
         },
         "KilledReportOutputs.EachFormatLeavesTheEarlierFileOrTheWholeNewOne"},
        {"Report window > Save as EMF or WMF (the page shown)",
         [](Database&, const std::string& target) {
             const std::string picture(4000, 'p');
             return platform::ReplaceFileContent(target, picture.data(), picture.size());
         }},
        {"Media editor > Export",
         [](Database& source, const std::string& target) {
             MediaRecord media(source);
             media.LoadData();
             media.SetData("picture bytes", 13);
             media.SetFileName("portrait.jpg");
             return WriteMediaFile(media, target);
         }},
        {"Tools > Given names > Export",
         [](Database&, const std::string& target) {
             const std::string text = GivenNamesExportText("Name", "Main", {{"Anne", ""}, {"Brian", "Anne"}});
             return platform::ReplaceFileContent(target, text.data(), text.size());
         }},
    };
}

} // namespace every_writer
