#include "exchange/html_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "core/assertion_link.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "exchange/export_run.h"
#include "exchange/export_text.h"
#include "exchange/import_data.h"
#include "language/language_table.h"
#include "persons/assertion.h"
#include "persons/assertion_factory.h"
#include "persons/person_record.h"
#include "platform/file.h"
#include "platform/kept_files.h"
#include "platform/same_file.h"
#include "records/media_record.h"
#include "settings/settings.h"

namespace {

constexpr const char* DocumentType =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">";
constexpr std::size_t SentenceSize = 4096;

// A label of the language table with its first letter in upper case.
std::string Label(const char* key)
{
    std::string text = GetLanguageText(key);
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

bool IsPicture(const MediaRecord& media)
{
    std::string extension = media.GetFileExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "jpg" || extension == "gif" || extension == "png";
}

} // namespace

std::int32_t HtmlPageOf(std::int32_t personId)
{
    return (personId - 1) / HtmlPersonsPerPage;
}

std::string HtmlPageFileName(const std::string& baseName, std::int32_t page)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08ld", static_cast<long>(page));
    return baseName + digits + ".htm";
}

std::string HtmlMediaName(const std::string& stored)
{
    std::string name(ExportFileNameOf(stored));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80)
            if (c != '.' && c != '-' && c != '_')
                c = '_';
    // A name of dots alone would name a folder.
    if (name.find_first_not_of('.') == std::string::npos)
        return std::string();
    return IsDeviceFileName(name) ? "_" + name : name;
}

HtmlPageWriter::HtmlPageWriter(Database& database, const ExportWizardData& options)
    : database_(database), options_(options)
{
    const std::string path = options.outputPath;
    // The pages and pictures go beside the index as it is written: in the folder of the file its name reaches
    // through links.
    folder_ = path.empty() ? std::string() : platform::FolderOfFileReached(path);
    const std::string name(ExportFileNameOf(path));
    baseName_ = name.substr(0, name.find_last_of('.'));
}

void HtmlPageWriter::WriteLine(const std::string& text)
{
    page_ += text;
    page_ += "\r\n";
}

bool HtmlPageWriter::WriteFile(const std::string& path, const std::string& bytes)
{
    if (planned_ != nullptr) {
        planned_->push_back(path);
        return true;
    }
    auto file = std::make_unique<platform::ReplacingFile>();
    if (!file->Open(path)) {
        failedPath_ = path;
        refused_ = file->Refusal() == platform::WriteRefusal::Kept;
        return false;
    }
    const bool written = (bytes.empty() || file->Handle().WriteAt(0, bytes.data(), bytes.size())) && file->Close();
    written_.push_back(std::move(file));
    if (!written) {
        failedPath_ = path;
        return false;
    }
    return true;
}

void HtmlPageWriter::Commit(HtmlExportResult& result)
{
    std::vector<std::string> targets;
    std::vector<bool> existed;
    for (const auto& file : written_) {
        targets.push_back(file->Target());
        existed.push_back(platform::NameTaken(file->Target()));
    }
    // Each file to be replaced must let itself be written (no folder, no file held by another program)
    // before any is: a failure half-way would leave some replaced and others not.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!existed[i])
            continue;
        const platform::File probe = platform::File::Open(
            targets[i], {platform::FileAccess::ReadWrite, platform::FileShare::None, platform::FileDisposition::OpenExisting});
        if (!probe.IsOpen()) {
            result.failedPath = targets[i];
            written_.clear();
            return;
        }
    }
    // The index was written last and takes its place last: it never points at pages that are not yet in
    // place. (The pages and the index are files of their own in a folder that holds the user's other files
    // too: they cannot take their places as one, and a kill part-way leaves each file whole, the earlier index
    // with some pages of each export.)
    for (std::size_t i = 0; i < written_.size(); ++i) {
        if (written_[i]->Commit())
            continue;
        // The files of this export that are in place already and were not there before go again; a file
        // that was replaced is whole, and nothing of the earlier one is left to put back.
        for (std::size_t j = 0; j < i; ++j)
            if (!existed[j])
                platform::RemoveFile(targets[j]);
        result.failedPath = targets[i];
        written_.clear();
        return;
    }
    written_.clear();
    result.written = true;
}

bool HtmlPageWriter::OpenPage(std::int32_t personId)
{
    pageNumber_ = HtmlPageOf(personId);
    page_.clear();
    WriteLine(DocumentType);
    for (const char* line : {"<HTML>", "<HEAD>", "<TITLE>Genealogy</TITLE>", "</HEAD>", "<BODY>"})
        WriteLine(line);
    return true;
}

bool HtmlPageWriter::ClosePage()
{
    WriteLine("</BODY>");
    WriteLine("</HTML>");
    return WriteFile(folder_ + HtmlPageFileName(baseName_, pageNumber_), page_);
}

std::string HtmlPageWriter::NameOf(std::int32_t personId)
{
    PersonRecord person(database_);
    person.Read(personId);
    if (person.Id() == 0 || person.row.nameId == 0)
        return std::string();
    NameRecord name(person.row.nameId, database_);
    char text[128] = "";
    if (name.Id() != 0)
        name.Format(text, sizeof text);
    return text;
}

std::string HtmlPageWriter::PersonLink(std::int32_t personId, const std::string& name) const
{
    return "<A href=\"" + HtmlPageFileName(baseName_, HtmlPageOf(personId)) + "#" + std::to_string(personId) +
           "\">" + HtmlText(name) + "</A>";
}

std::string HtmlPageWriter::UniqueMediaName(const std::string& stored)
{
    const std::string name = HtmlMediaName(stored);
    return name.empty() ? name : mediaNames_.Claim(name);
}

void HtmlPageWriter::WritePictures(PersonRecord& person)
{
    person.LoadMedia();
    auto& media = person.Media();
    for (std::size_t i = 0; i < media.Count() && failedPath_.empty(); ++i) {
        MediaRecord& object = media[i];
        // A picture without its bytes would be a link to nothing.
        if (!IsPicture(object) || !object.HasData() || object.DataSize() == 0)
            continue;
        const std::string name = UniqueMediaName(object.FileName());
        if (name.empty())
            continue;
        if (!WriteFile(folder_ + name,
                       std::string(reinterpret_cast<const char*>(object.Data()), object.DataSize())))
            return;
        WriteLine("<A HREF=\"" + name + "\"><IMG SRC=\"" + name + "\" TITLE=\"" + HtmlText(object.Description()) +
                  "\" WIDTH=300></A>");
    }
}

void HtmlPageWriter::WritePersonSection(PersonRecord& person)
{
    const std::int32_t id = person.Id();
    person.LoadLinks(nullptr);
    NameRecord name(database_);
    if (person.row.nameId != 0)
        name.Read(person.row.nameId);
    char nameText[128] = "";
    if (name.Id() != 0)
        name.Format(nameText, sizeof nameText);
    WriteLine("<H1 id=\"" + std::to_string(id) + "\">" + HtmlText(nameText) + "</H1>");
    if (options_.includeObjects != 0)
        WritePictures(person);
    WriteLine("<TABLE><COLGROUP WIDTH=\"50\"><TBODY>");
    const std::int32_t father = person.FindFather(AnyRelationKind, 0);
    const std::int32_t mother = person.FindMother(AnyRelationKind, 0);
    for (const auto& [parent, key] : {std::pair {father, "STANDARD_FATHER"}, std::pair {mother, "STANDARD_MOTHER"}})
        if (parent != 0)
            WriteLine("<TR><TD>" + HtmlText(Label(key)) + ":</TD><TD>" + PersonLink(parent, NameOf(parent)) +
                      "</TD></TR>");
    WriteLine("</TBODY></TABLE>");
    auto& links = person.Links();
    if (links.Count() > 0) {
        WriteLine("<P>");
        for (std::size_t i = 0; i < links.Count(); ++i) {
            const AssertionLink& link = links[i];
            const std::unique_ptr<Assertion> assertion =
                CreateAssertionByKind(link.row.assertionId, link.row.kind, database_);
            if (!assertion || assertion->Id() == 0)
                continue;
            assertion->LoadLinked();
            char sentence[SentenceSize] = "";
            assertion->FormatSentence(sentence, sizeof sentence, link, name, person.row.sex, false,
                                      ScreenDatePicture());
            WriteLine(HtmlText(sentence));
        }
        WriteLine("</P>");
    }
    std::int32_t children[HtmlChildrenShown] = {};
    const int count = person.CollectChildIds(AnyRelationKind, children, HtmlChildrenShown);
    if (count > 0) {
        WriteLine("<TABLE><COLGROUP WIDTH=\"50\"><TBODY>");
        WriteLine("<TR><TD>" + HtmlText(Label(LanguageKey("STANDARD_CHILDREN"))) + ":</TD><TD></TD></TR>");
        for (int i = 0; i < count; ++i)
            WriteLine("<TR><TD></TD><TD>" + PersonLink(children[i], NameOf(children[i])) + "</TD></TR>");
        WriteLine("</TBODY></TABLE>");
    }
    WriteLine("<HR>");
}

bool HtmlPageWriter::WriteIndexPage()
{
    page_.clear();
    WriteLine(DocumentType);
    for (const char* line : {"<HTML>", "<HEAD>", "<TITLE>Genealogy</TITLE>", "</HEAD>", "<BODY>", "<H1>Index</H1>"})
        WriteLine(line);
    NameRecord name(database_);
    for (name.ReadFirst(); name.Id() != 0; name.ReadNext(name.Id())) {
        const std::int32_t owner = name.row.number;
        // A name whose person is gone has no section to point at.
        auto known = persons_.find(owner);
        if (known == persons_.end()) {
            PersonRecord person(database_);
            person.Read(owner);
            known = persons_.emplace(owner, owner > 0 && person.Id() != 0).first;
        }
        if (!known->second)
            continue;
        char text[128] = "";
        name.GetDisplayText(text, sizeof text);
        WriteLine(PersonLink(owner, text) + "<BR>");
    }
    WriteLine("</BODY>");
    WriteLine("</HTML>");
    return WriteFile(options_.outputPath, page_);
}

std::vector<std::string> HtmlPageWriter::PlannedFiles()
{
    std::vector<std::string> files;
    planned_ = &files;
    WriteAll();
    planned_ = nullptr;
    mediaNames_ = ExportMediaNames();
    persons_.clear();
    return files;
}

bool HtmlPageWriter::WriteAll()
{
    OpenPage(1);
    PersonRecord walker(database_);
    bool ok = true;
    for (std::int32_t next = walker.ReadNext(1); ok && next != 0; next = walker.ReadNext(next + 1)) {
        persons_[next] = true;
        if (HtmlPageOf(next) != pageNumber_) {
            ok = ClosePage();
            OpenPage(next);
        }
        // A record of its own for each person: a record loads its linked records only once.
        PersonRecord person(database_);
        person.Read(next);
        if (ok && person.Id() != 0) {
            // The plan needs only the names of the pictures, not the sentences.
            if (planned_ != nullptr) {
                if (options_.includeObjects != 0)
                    WritePictures(person);
            } else {
                WritePersonSection(person);
            }
            ok = failedPath_.empty();
        }
    }
    return ok && ClosePage() && (planned_ != nullptr ? WriteFile(options_.outputPath, {}) : WriteIndexPage());
}

HtmlExportResult HtmlPageWriter::Run(const HtmlReplaceQuestion& mayReplace)
{
    HtmlExportResult result;
    // The index, written last, is refused before any page is made: the open database named as the export's
    // file is no reason to write the pages of every person first.
    if (platform::IsKeptFile(options_.outputPath)) {
        result.failedPath = options_.outputPath;
        result.refused = true;
        return result;
    }
    const std::unique_ptr<EngineTransaction> transaction = StartExportTransaction(database_);
    if (transaction == nullptr)
        return result;
    // The files that are there are replaced only when the user says so, asked once for all of them before
    // anything is written; without a question to ask, never.
    std::vector<std::string> existing;
    for (const std::string& path : PlannedFiles()) {
        if (platform::IsKeptFile(path)) {
            result.failedPath = path;
            result.refused = true;
            return result;
        }
        if (platform::NameTaken(path))
            existing.push_back(path);
    }
    if (!existing.empty() && (!mayReplace || !mayReplace(existing, consent_))) {
        result.cancelled = true;
        return result;
    }
    if (!WriteAll()) {
        written_.clear();
        result.failedPath = failedPath_;
        result.refused = refused_;
        return result;
    }
    Commit(result);
    return result;
}

HtmlExportResult ExportHtmlPages(Database& database, const ExportWizardData& options,
                                 const HtmlReplaceQuestion& mayReplace)
{
    HtmlPageWriter writer(database, options);
    return writer.Run(mayReplace);
}
