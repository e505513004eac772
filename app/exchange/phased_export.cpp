/*
 * Writes an XML export in small steps so that a caller can show progress. Start creates the output
 * file and a read transaction and writes the document's opening; each Step writes one record of
 * the current phase, moving to the next phase when the current one is done, until a negative
 * PhaseCount ends the walk. Finish then writes the end and finishes the file, while Cancel, or
 * destruction before Finish, abandons it. XmlDocumentWriter gathers text in out_, and each Flush
 * hands that text to the sink.
 */
#include "exchange/phased_export.h"

#include <algorithm>

#include "core/database.h"
#include "exchange/export_text.h"

XmlDocumentWriter::XmlDocumentWriter(Database& database, const ExportWizardData& options, ExportSink& sink)
    : database_(database), options_(options), sink_(sink), lookups_(database)
{
}

void XmlDocumentWriter::WriteElement(std::string_view tag, std::string_view text)
{
    AppendXmlElement(out_, tag, text);
}

void XmlDocumentWriter::WriteIdTag(std::string_view tag, std::string_view attribute, std::string_view prefix,
                                   std::int64_t id, bool open)
{
    out_ += '<';
    out_ += tag;
    out_ += ' ';
    out_ += attribute;
    out_ += "=\"";
    out_ += prefix;
    out_ += std::to_string(id);
    // With open true the tag stays open after the quote for further attributes; ("A", "id", "P",
    // 5, false) gives <A id="P5">.
    out_ += open ? "\"" : "\">";
}

void XmlDocumentWriter::Flush()
{
    sink_.Write(out_);
    // Cleared so that each Flush passes on only text written since the last one.
    out_.clear();
}

PhasedExportRun::PhasedExportRun(Database& database, ExportWizardData& options)
    : database_(database), options_(options)
{
}

PhasedExportRun::~PhasedExportRun()
{
    if (transaction_)
        Cancel();
}

bool PhasedExportRun::Start()
{
    if (!CreateExportFile(sink_, database_, options_.outputPath))
        return false;
    transaction_ = StartExportTransaction(database_);
    if (transaction_ == nullptr) {
        // The output file exists already at this point: Cancel abandons it.
        Cancel();
        return false;
    }
    phase_ = 0;
    id_ = 0;
    done_ = 0;
    ended_ = false;
    total_ = Begin();
    Writer().Flush();
    count_ = PhaseCount(0);
    return true;
}

bool PhasedExportRun::Step()
{
    if (!transaction_ || sink_.Failed())
        return false;
    while (count_ >= 0) {
        // Ids run from 1 to count_; a phase with count 0 only gets its end written.
        if (++id_ <= count_) {
            WriteRecord(phase_, static_cast<std::int32_t>(id_));
            Writer().Flush();
            ++done_;
            return true;
        }
        EndPhase(phase_);
        Writer().Flush();
        count_ = PhaseCount(++phase_);
        id_ = 0;
    }
    ended_ = true;
    return false;
}

int PhasedExportRun::Progress() const
{
    // 30 of 120 records done gives 25; a total of 0 or less gives 100, and the value never exceeds
    // 100.
    return total_ <= 0 ? 100 : static_cast<int>(std::min<std::int64_t>(100, done_ * 100 / total_));
}

bool PhasedExportRun::Finish()
{
    if (!transaction_)
        return false;
    // A run stopped by a failed write never reached its end: the document would be cut short.
    if (!ended_) {
        Cancel();
        return false;
    }
    End();
    Writer().Flush();
    // The transaction ends before the file is finished, whether or not finishing succeeds.
    transaction_.reset();
    return sink_.Finish();
}

void PhasedExportRun::Cancel()
{
    transaction_.reset();
    sink_.Abandon();
}
