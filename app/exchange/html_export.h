// The HTML pages export: the persons of the open database as static pages, twenty persons a page, each with
// their pictures, parents, the sentences of their events, attributes and informations, and their children;
// and an index page of every name. The person with id n lies on page (n - 1) / 20, a file named by the index
// page's name and the page number in eight digits, so that every link between the pages is known before the
// page it points to is written. Every stored text is escaped; pictures are written under plain names of
// their own inside the output's folder. It runs to its end in one call.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/export_data.h"

class Database;
class MediaRecord;
class PersonRecord;

inline constexpr std::int32_t HtmlPersonsPerPage = 20;
inline constexpr int HtmlChildrenShown = 24;

struct HtmlExportResult {
    bool written = false;
    // The file that could not be written; "" when the export succeeded or the database could not be read.
    std::string failedPath;
};

// The page of a person id, and the file name of a page ("family00000002.htm" for the base name "family").
std::int32_t HtmlPageOf(std::int32_t personId);
std::string HtmlPageFileName(const std::string& baseName, std::int32_t page);

// The name a media file of the export is written under: the stored name's last component with every
// character but ASCII letters, digits, ".", "-" and "_" made "_"; "" when nothing of it is left.
std::string HtmlMediaName(const std::string& stored);

class HtmlPageWriter {
public:
    HtmlPageWriter(Database& database, const ExportWizardData& options);

    // Writes the pages, the pictures and the index; on failure removes every file it wrote.
    HtmlExportResult Run();

private:
    bool OpenPage(std::int32_t personId);
    bool ClosePage();
    void WritePersonSection(PersonRecord& person);
    void WritePictures(PersonRecord& person);
    bool WriteIndexPage();
    void WriteLine(const std::string& text);
    std::string PersonLink(std::int32_t personId, const std::string& name) const;
    std::string NameOf(std::int32_t personId);
    // Writes `bytes` into a new file of the output's folder; false when it cannot.
    bool WriteFile(const std::string& path, const std::string& bytes);
    // A media name not used before in this export.
    std::string UniqueMediaName(const std::string& stored);

    Database& database_;
    const ExportWizardData& options_;
    std::string folder_;
    std::string baseName_;
    std::string page_;        // the page being built
    std::int32_t pageNumber_ = -1;
    std::vector<std::string> written_; // every file written, removed again on failure
    std::set<std::string> mediaNames_;
    std::unordered_map<std::int32_t, bool> persons_; // whether a person id reads
    std::string failedPath_;
};

// The whole HTML export of the open database.
HtmlExportResult ExportHtmlPages(Database& database, const ExportWizardData& options);
