// The translation tool's document: every line of a reference language file as a row, beside the text of
// the same key in the reference file's previous version and in the translation being made; the searches
// for what is still missing or has changed; and the translation written in the reference file's order.
//
// Language files as the tool reads them: 8-bit text, one line an entry or a comment. A line ends at a CR or
// an LF, and the run of CRs and LFs after it is skipped, so empty lines vanish; a last line may lack its end.
// A line that begins with "#" is a comment; any other line is an entry whose key runs up to its first "=" and
// whose text follows that "=" to the end of the line (a line without "=" is a key with an empty text). Keys
// are compared without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The most characters a column of the list holds; longer keys and texts are cut.
inline constexpr std::size_t TranslationColumnLimit = 511;
// The most characters the user may type as a translation, and the most of them a translation keeps.
inline constexpr std::size_t TranslationTypedLimit = 512;
inline constexpr std::size_t TranslatedTextLimit = 510;
// The most characters of the Find Key text.
inline constexpr std::size_t FindKeyTextLimit = 31;

// One line of a language file, pointing into the file's bytes.
struct LanguageFileLine {
    bool comment = false;
    std::string_view key;  // an entry's key; a comment's whole line, "#" included
    std::string_view text; // an entry's text
    bool equals = false;   // an entry whose line holds its "="
};

// The lines of a language file's bytes.
std::vector<LanguageFileLine> ReadLanguageFileLines(std::string_view bytes);

// What a file's bytes are as a language file: entries; none (an empty file, or only blank lines and
// comments); or no language file at all: bytes that no text holds (a picture, a file of UTF-16, random
// bytes), or lines of which not one is a comment or an entry with its "=".
enum class LanguageFileKind { Entries, NoEntries, NotALanguageFile };
LanguageFileKind CheckLanguageFile(std::string_view bytes);

// Whether two keys are equal / whether `key` begins with `start`, without regard to case (Windows-1252
// letters).
bool KeysEqual(std::string_view a, std::string_view b);
bool KeyStartsWith(std::string_view key, std::string_view start);

// One row of the list: a comment line of the reference file, or an entry with its three texts.
struct TranslationRow {
    bool comment = false;
    std::string key; // an entry's key; a comment's whole line
    std::string reference;
    std::string previous;
    std::string translation;
};

class TranslationDocument {
public:
    static constexpr int None = -1;

    // Replaces every row by the lines of a reference file.
    void LoadReference(std::string_view bytes);
    // Puts the previous version's text of each key the reference has into its row, after emptying that
    // column; entries of keys the reference lacks are ignored, and so are comments.
    void LoadPrevious(std::string_view bytes);
    // The same for the translation's column; answers how many of its entries have keys the reference lacks:
    // those are dropped.
    int LoadTranslation(std::string_view bytes);
    void ClearPrevious();
    void ClearTranslation();
    void Clear();

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const TranslationRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // A typed translation of an entry: at most TranslatedTextLimit characters are kept, and a line break
    // becomes a space (a text of a language file is one line).
    void SetTranslation(int row, std::string_view text);

    // The first entry after row `selected` (from the first row when it is None) whose translation is empty;
    // None when there is none.
    int FindMissing(int selected) const;
    // The first entry after `selected` that has a previous-version text differing from its reference text.
    int FindChanged(int selected) const;
    // The first row from `from` on whose first column is `text` (or begins with it), without regard to case;
    // the search does not wrap.
    int FindKey(std::string_view text, bool startsWith, int from) const;
    // The first entry row of `key`, or None.
    int RowOfKey(std::string_view key) const;

    // The translation as a language file in the reference file's order: each comment line as it stands,
    // each entry as its key, "=" and its translation (empty when untranslated), every line ended by CR LF.
    std::string TranslationFileText() const;

private:
    int LoadColumn(std::string_view bytes, std::string TranslationRow::*column);

    std::vector<TranslationRow> rows_;
    // The first entry row of each key folded to one case.
    std::unordered_map<std::string, int> keys_;
};

// "Translation Tool", or with " - " and the translation's name after its last backslash ("(New)" for a new
// translation without a path).
std::string TranslationWindowTitle(bool translationOpen, std::string_view path);

// What HTML Help is asked to show for Help Topics: the help file Translation.chm in the program's folder (the
// program's path up to its last backslash), at the tool's page.
std::string TranslationHelpTarget(std::string_view programPath);

// Reads a whole file, sharing it with nobody while it is read; false when it cannot be opened or read.
bool ReadLanguageFile(const std::string& path, std::string& bytes);
// Writes `text` as the file at `path` so that a failed write leaves the old file whole: the text goes to a new
// file beside it first, which takes the old one's place only when every write succeeded. False with the
// system's error code when any step failed.
bool WriteLanguageFile(const std::string& path, std::string_view text, std::uint32_t* systemError);
