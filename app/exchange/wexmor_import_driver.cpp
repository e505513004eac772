// The driver of the Wexmor import: the file, the transaction, the order of the sections and the log.
#include <cstring>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/notice_sink.h"
#include "core/write_refusal.h"
#include "exchange/import_log.h"
#include "exchange/wexmor_import.h"
#include "language/language_table.h"

namespace {

// Changed blocks the import's transaction holds before it writes them early: 8 MB.
constexpr std::int32_t ImportSpillBlocks = 1024;

// Writes into the log why the database refused the import's writes (the engine answered `code`), and answers
// that text: the file's other names (hard links), or a file no longer at the name it was opened by, where they
// are why, else the answer itself.
std::string LogDatabaseRefusal(ImportWizardData& block, const Database& database, std::int32_t code)
{
    std::string text;
    const RefusalCause why = code == TLV_ERROR_MOVED  ? RefusalCause::Moved
                                : code == TLV_ERROR_LINKS ? RefusalCause::OtherNames
                                                          : WhyDatabaseRefused(database);
    if (why == RefusalCause::Moved) {
        text = SubstituteText(GetLanguageText("IMPORT_DATABASE_MOVED"), {database.path});
    } else if (why == RefusalCause::OtherNames) {
        text = SubstituteText(GetLanguageText("IMPORT_DATABASE_LINKS"), {database.path});
    } else {
        const char* key = code == TLV_ERROR_LIMIT ? LanguageKey("IMPORT_DATABASE_FULL")
                                                  : LanguageKey("IMPORT_DATABASE_REFUSED");
        text = SubstituteText(GetLanguageText(key), {std::to_string(code)});
    }
    WriteImportLog(block, text);
    WriteImportLog(block, "\r\n\r\n");
    return text;
}

// One element of a section: create an empty record, read the next element into it, hand it to the
// importer when it was read, release it. The reader's answer.
template <typename Record>
int ReadElement(WexmorFile* file, Record* (*create)(), int (*import)(WexmorFile*, int, Record*),
                void (*release)(Record*), WexmorImportContext& context, void (WexmorImportContext::*handle)(Record*))
{
    Record* record = create();
    if (record == nullptr)
        return WZ_IMPORT_NO_MEMORY;
    const int result = import(file, WZ_NEXT, record);
    if (result == 0)
        (context.*handle)(record);
    release(record);
    return result;
}

// A context of the reader that `get` (buffer, size) copies and whose length it answers; empty when there is none.
template <typename Get>
std::string ReaderContext(Get get)
{
    const int length = get(nullptr, 0);
    if (length <= 0)
        return {};
    std::vector<char> context(static_cast<std::size_t>(length) + 1);
    get(context.data(), length + 1);
    return std::string(context.data(), std::strlen(context.data()));
}

// An error entry of the log: its text, then the reader's context where there is one.
void WriteErrorEntry(ImportWizardData& block, std::string_view text, const std::string& context)
{
    WriteImportLog(block, text);
    WriteImportLog(block, "\r\n\r\n");
    if (context.empty())
        return;
    WriteImportLog(block, context);
    WriteImportLog(block, "\r\n\r\n");
}

// Writes the error entry of a file that does not open: the text of its opening error (a file that cannot be read
// at all is named), then where reading its prolog stopped.
void WriteOpenError(ImportWizardData& block)
{
    int error = 0;
    // The file was just found not to open: asked again, it tells why and where its reading stopped.
    const std::string context = ReaderContext([&block, &error](char* buffer, int size) {
        int length = 0;
        error = GetWZOpenError(buffer, size, &length, block.inputPath);
        return length;
    });
    std::string text;
    switch (error) {
    case WZ_OPEN_UNREADABLE:
        text = SubstituteText(GetLanguageText("WEXMOR_OPENERROR_UNREADABLE"), {block.inputPath});
        break;
    case WZ_OPEN_BAD_DECLARATION:
        text = GetLanguageText("WEXMOR_OPENERROR_DECLARATION");
        break;
    case WZ_OPEN_NO_ROOT:
        text = GetLanguageText("WEXMOR_OPENERROR_ROOT");
        break;
    default:
        // It opens now: it was changed since, and only the box's text holds.
        text = GetLanguageText("WEXMOR_IMPORT_OPENERROR");
        break;
    }
    WriteErrorEntry(block, text, context);
}

struct SectionInfo {
    int endCode;
    const char* countKey; // null: the section writes no count line
};

SectionInfo InfoOf(WexmorSection section)
{
    switch (section) {
    case WexmorSection::Repositories:
        return {WZ_END_REPOSITORY, nullptr};
    case WexmorSection::Sources:
        return {WZ_END_SOURCE, nullptr};
    case WexmorSection::Excerpts:
        return {WZ_END_EXCERPT, nullptr};
    case WexmorSection::EventTypes:
        return {WZ_END_EVENTTYPE, nullptr};
    case WexmorSection::Persons:
        return {WZ_END_PERSON, LanguageKey("IMPORT_MESSAGE_PERSONS")};
    case WexmorSection::Assertions:
        return {WZ_END_ASSERTION, LanguageKey("IMPORT_MESSAGE_ASSERTIONS")};
    case WexmorSection::Objectives:
        return {WZ_END_OBJECTIVE, LanguageKey("IMPORT_MESSAGE_OBJECTIVES")};
    case WexmorSection::Tasks:
        return {WZ_END_TASK, LanguageKey("IMPORT_MESSAGE_TASKS")};
    case WexmorSection::End:
        break;
    }
    return {0, nullptr};
}

} // namespace

void WriteImportLog(ImportWizardData& block, std::string_view text)
{
    if (block.log != nullptr)
        block.log->Write(text);
}

void WriteImportError(ImportWizardData& block, WexmorFile* file, int error)
{
    const std::string key = "IMPORT_ERROR" + std::to_string(error);
    std::string context;
    if (file != nullptr)
        context = ReaderContext([file](char* buffer, int size) { return GetErrorStructure(buffer, size, file); });
    WriteErrorEntry(block, GetLanguageText(key.c_str()), context);
}

WexmorImportDriver::WexmorImportDriver(Database& database, ImportWizardData& block)
    : database_(database), block_(block), context_(database, block)
{
}

WexmorImportDriver::~WexmorImportDriver()
{
    Close();
}

WexmorImportDriver::Opening WexmorImportDriver::Open()
{
    if (OpenFile() != Opening::Opened)
        return Opening::NotOpened;
    return ReadHeader() ? Opening::Opened : Opening::HeaderFailed;
}

WexmorImportDriver::Opening WexmorImportDriver::OpenFile()
{
    Close();
    status_ = Status::Failed;
    refusal_.clear();
    file_ = CreateWZFile(block_.inputPath, WZ_MODE_READ);
    if (file_ == nullptr) {
        // The box says only that the file does not open: the log tells why.
        WriteOpenError(block_);
        block_.failed = 1;
        return Opening::NotOpened;
    }
    closed_ = false;
    return Opening::Opened;
}

bool WexmorImportDriver::ReadHeader()
{
    if (closed_ || file_ == nullptr || transaction_)
        return false;
    savedHeader_ = database_.header;
    // The import's one transaction changes every block it writes: it writes them to the file early in small
    // batches, so that what it holds stays small however large the file.
    tlvSetSpillBatch(ImportSpillBlocks, database_.file);
    transaction_ = std::make_unique<EngineTransaction>(database_.file, TLV_READWRITE);
    if (!transaction_->Running()) {
        // The database, not the file, is what refused: the log and the caller say so.
        refusal_ = LogDatabaseRefusal(block_, database_, database_.LastError());
        block_.failed = 1;
        Close();
        return false;
    }
    WZHeader* header = CreateHeader();
    const int result = header != nullptr ? HeaderImport(file_, WZ_NEXT, header) : -1;
    if (result != 0) {
        ReleaseHeader(header);
        // The box tells only that the header cannot be read: the log tells why, as for every other element.
        FailWith(header != nullptr ? result : WZ_IMPORT_NO_MEMORY, false);
        Close();
        return false;
    }
    context_.ImportHeader(header);
    ReleaseHeader(header);
    status_ = Status::Running;
    section_ = WexmorSection::Repositories;
    count_ = 0;
    if (context_.WriteFailed())
        FailWith(WexmorImportDatabaseRefused, false);
    return true;
}

WexmorImportDriver::Status WexmorImportDriver::Step()
{
    if (status_ != Status::Running)
        return status_;
    WexmorImportContext& c = context_;
    int result = 0;
    switch (section_) {
    case WexmorSection::Repositories:
        result = ReadElement(file_, CreateRepository, RepositoryImport, ReleaseRepository, c,
                             &WexmorImportContext::ImportRepository);
        break;
    case WexmorSection::Sources:
        result = ReadElement(file_, CreateSource, SourceImport, ReleaseSource, c, &WexmorImportContext::ImportSource);
        break;
    case WexmorSection::Excerpts:
        result = ReadElement(file_, CreateExcerpt, ExcerptImport, ReleaseExcerpt, c,
                             &WexmorImportContext::ImportExcerpt);
        break;
    case WexmorSection::EventTypes:
        result = ReadElement(file_, CreateEventtype, EventtypeImport, ReleaseEventtype, c,
                             &WexmorImportContext::ImportEventType);
        break;
    case WexmorSection::Persons:
        result = ReadElement(file_, CreatePerson, PersonImport, ReleasePerson, c, &WexmorImportContext::ImportPerson);
        break;
    case WexmorSection::Assertions:
        result = ReadElement(file_, CreateAssertion, AssertionImport, ReleaseAssertion, c,
                             &WexmorImportContext::ImportAssertion);
        break;
    case WexmorSection::Objectives:
        result = ReadElement(file_, CreateObjective, ObjectiveImport, ReleaseObjective, c,
                             &WexmorImportContext::ImportObjective);
        break;
    case WexmorSection::Tasks:
        result = ReadElement(file_, CreateTask, TaskImport, ReleaseTask, c, &WexmorImportContext::ImportTask);
        break;
    case WexmorSection::End:
        // Whole only when the root element closes after the last task, whatever follows it.
        if (const int end = ReadWZFileEnd(WZ_NEXT, file_); end != 0) {
            FailWith(end, false);
            return status_;
        }
        status_ = Status::Finished;
        return status_;
    }
    const SectionInfo info = InfoOf(section_);
    if (result == 0) {
        ++count_;
        if (context_.WriteFailed())
            FailWith(WexmorImportDatabaseRefused, info.countKey != nullptr);
        return status_;
    }
    if (result == info.endCode) {
        EndSection(info.countKey != nullptr, count_);
        section_ = static_cast<WexmorSection>(static_cast<int>(section_) + 1);
        count_ = 0;
        return status_;
    }
    FailWith(result, info.countKey != nullptr);
    return status_;
}

WexmorImportDriver::Status WexmorImportDriver::Run()
{
    while (Step() == Status::Running) {
    }
    return status_;
}

void WexmorImportDriver::EndSection(bool counted, int count)
{
    if (!counted)
        return;
    std::string line = SubstituteText(GetLanguageText(InfoOf(section_).countKey), {std::to_string(count)});
    if (line.size() > 123)
        line.resize(123);
    line += "\r\n\r\n";
    WriteImportLog(block_, line);
}

void WexmorImportDriver::FailWith(int error, bool writeCount)
{
    if (writeCount)
        EndSection(true, count_);
    if (error == WexmorImportDatabaseRefused) {
        LogDatabaseRefusal(block_, database_, context_.EngineError());
    } else {
        // Where a file cut off stops tells nothing.
        WriteImportError(block_, error == WexmorImportCutOff ? nullptr : file_, error);
        // An element that could not be read may be one that the file ends in: the log says so.
        if (section_ != WexmorSection::End && error != WZ_IMPORT_NO_MEMORY &&
            ReadWZFileEnd(WZ_SEEK, file_) == WexmorImportCutOff)
            WriteImportError(block_, nullptr, WexmorImportCutOff);
    }
    block_.failed = 1;
    status_ = Status::Failed;
}

void WexmorImportDriver::Cancel()
{
    if (status_ == Status::Finished || closed_)
        return;
    block_.failed = 1;
    status_ = Status::Failed;
}

int WexmorImportDriver::Progress() const
{
    return file_ != nullptr ? GetProgress(file_) : 0;
}

bool WexmorImportDriver::Close()
{
    if (closed_)
        return false;
    closed_ = true;
    bool stored = false;
    if (transaction_) {
        const bool commit = status_ == Status::Finished;
        stored = transaction_->End(commit) == 0 && commit;
        transaction_.reset();
        tlvSetSpillBatch(0, database_.file);
        if (!stored) {
            database_.header = savedHeader_;
            database_.Places().Clear();
        } else if (CurrentNoticeSink != nullptr) {
            // The windows already showing this database's records read them again.
            CurrentNoticeSink->Post(NoticeRecordsImported, 0, 0);
        }
    }
    if (!stored && status_ == Status::Finished) {
        // The commit itself failed (a full disk, a file grown past what the format holds): nothing of the
        // import is kept, and the log says why.
        LogDatabaseRefusal(block_, database_, database_.LastError());
        block_.failed = 1;
        status_ = Status::Failed;
    }
    ReleaseWZFile(file_);
    file_ = nullptr;
    return stored;
}

bool ImportWexmorFile(Database& database, ImportWizardData& block)
{
    WexmorImportDriver driver(database, block);
    if (driver.Open() != WexmorImportDriver::Opening::Opened)
        return false;
    driver.Run();
    return driver.Close();
}
