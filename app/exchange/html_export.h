// The HTML pages export: the persons of the open database as static pages, twenty persons a page, each with
// their pictures, parents, the sentences of their events, attributes and informations, and their children;
// and an index page of every name. The person with id n lies on page (n - 1) / 20, a file named by the index
// page's name and the page number in eight digits, so that every link between the pages is known before the
// page it points to is written. Every stored text is escaped; pictures are written under plain names of
// their own inside the output's folder. It runs to its end in one call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/export_data.h"
#include "platform/replacing_file.h"
#include "records/media_files.h"

class Database;
class MediaRecord;
class PersonRecord;

inline constexpr std::int32_t HtmlPersonsPerPage = 20;
inline constexpr int HtmlChildrenShown = 24;

struct HtmlExportResult {
    bool written = false;
    // The file that could not be written; "" when the export succeeded or the database could not be read.
    std::string failedPath;
    // The export would have written over the open database or another file the program works on (named in
    // failedPath); nothing was written.
    bool refused = false;
    // The user chose not to replace the files that exist; nothing was written.
    bool cancelled = false;
};

// Asked once, before anything is written, with the files of the export that exist already: true when the user
// said Yes, which goes into `consent` (the export's own, used by its writes and gone with the export).
using HtmlReplaceQuestion =
    std::function<bool(const std::vector<std::string>& existing, platform::ReplaceConsent& consent)>;

// The page of a person id, and the file name of a page ("family00000002.htm" for the base name "family").
std::int32_t HtmlPageOf(std::int32_t personId);
std::string HtmlPageFileName(const std::string& baseName, std::int32_t page);

// The name a media file of the export is written under: the stored name's last component with every
// character but ASCII letters, digits, ".", "-" and "_" made "_", and a Windows device name (CON, NUL,
// COM1 ...) prefixed by "_"; "" when nothing of it is left.
std::string HtmlMediaName(const std::string& stored);

class HtmlPageWriter {
public:
    HtmlPageWriter(Database& database, const ExportWizardData& options);

    // Asks `mayReplace` about the files of the export that exist (without the question they are never
    // replaced), then writes the pages, the pictures and the index, each beside its target first; when all are
    // written, each takes its target's place, the index last. On failure or No nothing that stood there before
    // is touched, and only files this export made are removed.
    HtmlExportResult Run(const HtmlReplaceQuestion& mayReplace = {});

private:
    bool OpenPage(std::int32_t personId);
    bool ClosePage();
    void WritePersonSection(PersonRecord& person);
    void WritePictures(PersonRecord& person);
    bool WriteIndexPage();
    void WriteLine(const std::string& text);
    std::string PersonLink(std::int32_t personId, const std::string& name) const;
    std::string NameOf(std::int32_t personId);
    // Writes `bytes` into a new file beside `path`, which takes its place when the export ends well; false
    // when it cannot. While the export is planned, only names the file.
    bool WriteFile(const std::string& path, const std::string& bytes);
    // Every file the export will write, in the order it writes them (the index last), found by a walk that
    // writes nothing.
    std::vector<std::string> PlannedFiles();
    // Writes every file beside its target; false when one could not be written.
    bool WriteAll();
    // Puts every file written in its target's place, the index last.
    void Commit(HtmlExportResult& result);
    // A media name not used before in this export.
    std::string UniqueMediaName(const std::string& stored);

    Database& database_;
    const ExportWizardData& options_;
    std::string folder_;
    std::string baseName_;
    std::string page_;        // the page being built
    std::int32_t pageNumber_ = -1;
    std::vector<std::unique_ptr<platform::ReplacingFile>> written_; // every file written, not yet in place
    std::vector<std::string>* planned_ = nullptr; // while planning: the files named so far
    platform::ReplaceConsent consent_;            // the user's yes to replacing files that exist
    ExportMediaNames mediaNames_;
    bool refused_ = false;
    std::unordered_map<std::int32_t, bool> persons_; // whether a person id reads
    std::string failedPath_;
};

// The whole HTML export of the open database.
HtmlExportResult ExportHtmlPages(Database& database, const ExportWizardData& options,
                                 const HtmlReplaceQuestion& mayReplace = {});
