/*
 * Parses language files into lines, tells whether bytes form a language file, compares keys with
 * Windows-1252 case folding, and keeps the TranslationDocument's rows. LoadReference builds rows_
 * and keys_, a map from folded key to first entry row. LoadPrevious and LoadTranslation both go
 * through LoadColumn, which empties one column and refills it through RowOfKey, so a reference has
 * to be loaded first or every entry counts as absent. The searches walk rows_ by index, and
 * TranslationFileText writes rows_ back in their order. The file helpers wrap the platform layer:
 * a read opens the file unshared, and a write goes through ReplaceFileContent.
 */
#include "langtool/translation_document.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/replacing_file.h"

namespace {

// Windows-1252 folded to lower case: the ASCII letters, the accented Latin letters, and the three pairs in
// the 0x80 block.
unsigned char Folded(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    // Each capital in this range is moved up by 32 to its lower-case partner, for example 0xC9 to
    // 0xE9 as in the tests; 0xD7 is left as it is.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A; // S caron
    case 0x8C: return 0x9C; // OE
    case 0x8E: return 0x9E; // Z caron
    case 0x9F: return 0xFF; // Y diaeresis
    default: return c;
    }
}

// Gives keys_ its keys: two keys that KeysEqual calls equal fold to the same string, so a map
// lookup agrees with the comparison functions.
std::string FoldedKey(std::string_view key)
{
    std::string folded(key);
    for (char& c : folded)
        c = static_cast<char>(Folded(static_cast<unsigned char>(c)));
    return folded;
}

// Cuts a key or text to TranslationColumnLimit characters; a shorter one is copied whole.
std::string Column(std::string_view text)
{
    return std::string(text.substr(0, TranslationColumnLimit));
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

// The returned views point into `bytes`, so the caller must keep those bytes alive while it uses
// the lines.
std::vector<LanguageFileLine> ReadLanguageFileLines(std::string_view bytes)
{
    std::vector<LanguageFileLine> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Skipping the whole run of CRs and LFs treats CR LF, a lone CR, a lone LF and blank lines
        // all alike, so no empty line is produced and front() below always has a character.
        while (at < bytes.size() && IsLineEnd(bytes[at]))
            ++at;
        if (at == bytes.size())
            break;
        std::size_t end = at;
        while (end < bytes.size() && !IsLineEnd(bytes[end]))
            ++end;
        const std::string_view line = bytes.substr(at, end - at);
        LanguageFileLine read;
        if (line.front() == '#') {
            read.comment = true;
            read.key = line;
        } else {
            // When there is no '=', npos makes substr take the whole line as the key and leaves
            // the text empty; `equals` records the difference between "K" and "K=", which
            // CheckLanguageFile needs.
            const std::size_t equals = line.find('=');
            read.key = line.substr(0, equals);
            read.equals = equals != std::string_view::npos;
            if (read.equals)
                read.text = line.substr(equals + 1);
        }
        lines.push_back(read);
        at = end;
    }
    return lines;
}

LanguageFileKind CheckLanguageFile(std::string_view bytes)
{
    // The binary check runs before the scan, so bytes with valid entries and one zero byte are
    // still refused.
    if (platform::HoldsBinaryBytes(bytes))
        return LanguageFileKind::NotALanguageFile;
    bool other = false;
    for (const LanguageFileLine& line : ReadLanguageFileLines(bytes)) {
        if (!line.comment && line.equals)
            return LanguageFileKind::Entries;
        // `other` is set by any non-comment line without '='; a file of only comments leaves it
        // false and gives NoEntries.
        other = other || !line.comment;
    }
    return other ? LanguageFileKind::NotALanguageFile : LanguageFileKind::NoEntries;
}

bool KeysEqual(std::string_view a, std::string_view b)
{
    // Equal sizes plus a folded match over the whole length of `b` mean every byte matches.
    return a.size() == b.size() && KeyStartsWith(a, b);
}

bool KeyStartsWith(std::string_view key, std::string_view start)
{
    if (start.size() > key.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (Folded(static_cast<unsigned char>(key[i])) != Folded(static_cast<unsigned char>(start[i])))
            return false;
    return true;
}

void TranslationDocument::LoadReference(std::string_view bytes)
{
    Clear();
    const std::vector<LanguageFileLine> lines = ReadLanguageFileLines(bytes);
    rows_.reserve(lines.size());
    for (const LanguageFileLine& line : lines) {
        TranslationRow row;
        row.comment = line.comment;
        row.key = Column(line.key);
        if (!line.comment) {
            row.reference = Column(line.text);
            // emplace leaves an existing entry alone, so a key that the reference repeats keeps
            // its first row, and later rows with that key are never filled.
            keys_.emplace(FoldedKey(row.key), static_cast<int>(rows_.size()));
        }
        rows_.push_back(std::move(row));
    }
}

void TranslationDocument::LoadPrevious(std::string_view bytes)
{
    LoadColumn(bytes, &TranslationRow::previous);
}

int TranslationDocument::LoadTranslation(std::string_view bytes)
{
    return LoadColumn(bytes, &TranslationRow::translation);
}

int TranslationDocument::LoadColumn(std::string_view bytes, std::string TranslationRow::*column)
{
    // The column is emptied first, so a row whose key the new file lacks loses its old text.
    for (TranslationRow& row : rows_)
        (row.*column).clear();
    int absent = 0;
    for (const LanguageFileLine& line : ReadLanguageFileLines(bytes)) {
        if (line.comment)
            continue;
        // The key is cut to the column's size, as the reference's keys were on load, so a key
        // longer than 511 characters still finds its row by those characters.
        const int row = RowOfKey(line.key.substr(0, TranslationColumnLimit));
        if (row == None)
            ++absent;
        else
            rows_[static_cast<std::size_t>(row)].*column = Column(line.text);
    }
    return absent;
}

void TranslationDocument::ClearPrevious()
{
    for (TranslationRow& row : rows_)
        row.previous.clear();
}

void TranslationDocument::ClearTranslation()
{
    for (TranslationRow& row : rows_)
        row.translation.clear();
}

void TranslationDocument::Clear()
{
    rows_.clear();
    keys_.clear();
}

void TranslationDocument::SetTranslation(int row, std::string_view text)
{
    // Comment rows and out-of-range rows are ignored without any signal to the caller.
    if (row < 0 || row >= RowCount() || rows_[static_cast<std::size_t>(row)].comment)
        return;
    std::string kept(text.substr(0, TranslatedTextLimit));
    // Each CR and each LF becomes one space, so a CR LF gives two spaces.
    std::replace_if(kept.begin(), kept.end(), IsLineEnd, ' ');
    rows_[static_cast<std::size_t>(row)].translation = std::move(kept);
}

int TranslationDocument::FindMissing(int selected) const
{
    // Starting at selected + 1 with a floor of 0 makes None, which is -1, start at row 0.
    for (int row = std::max(selected + 1, 0); row < RowCount(); ++row)
        if (!rows_[static_cast<std::size_t>(row)].comment && rows_[static_cast<std::size_t>(row)].translation.empty())
            return row;
    return None;
}

int TranslationDocument::FindChanged(int selected) const
{
    for (int row = std::max(selected + 1, 0); row < RowCount(); ++row) {
        const TranslationRow& r = rows_[static_cast<std::size_t>(row)];
        // An empty previous text is never counted as changed; otherwise the comparison is exact,
        // so a change of case alone is found.
        if (!r.comment && !r.previous.empty() && r.previous != r.reference)
            return row;
    }
    return None;
}

int TranslationDocument::FindKey(std::string_view text, bool startsWith, int from) const
{
    // Unlike the other searches, `from` itself is tested, and comment rows are matched by their
    // whole line.
    for (int row = std::max(from, 0); row < RowCount(); ++row) {
        const std::string& key = rows_[static_cast<std::size_t>(row)].key;
        if (startsWith ? KeyStartsWith(key, text) : KeysEqual(key, text))
            return row;
    }
    return None;
}

int TranslationDocument::RowOfKey(std::string_view key) const
{
    const auto found = keys_.find(FoldedKey(key));
    return found == keys_.end() ? None : found->second;
}

std::string TranslationDocument::TranslationFileText() const
{
    std::string text;
    std::size_t size = 0;
    for (const TranslationRow& row : rows_)
        size += row.key.size() + row.translation.size() + 3;
    text.reserve(size);
    for (const TranslationRow& row : rows_) {
        text += row.key;
        if (!row.comment) {
            text += '=';
            text += row.translation;
        }
        text += "\r\n";
    }
    return text;
}

std::string TranslationWindowTitle(bool translationOpen, std::string_view path)
{
    std::string title = "Translation Tool";
    if (!translationOpen)
        return title;
    if (path.empty())
        return title + " - (New)";
    const std::size_t slash = path.find_last_of('\\');
    // With no backslash the whole path is the name.
    return title + " - " + std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string TranslationHelpTarget(std::string_view programPath)
{
    const std::size_t slash = programPath.find_last_of('\\');
    // The folder keeps its trailing backslash, so the file name is simply appended; a path without
    // one gives the bare help file name.
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : programPath.substr(0, slash + 1);
    return std::string(folder) + "Translation.chm::/Translation.htm>standard";
}

bool ReadLanguageFile(const std::string& path, std::string& bytes)
{
    platform::FileOpenOptions options;
    options.access = platform::FileAccess::Read;
    options.share = platform::FileShare::None;
    platform::File file = platform::File::Open(path, options);
    if (!file.IsOpen())
        return false;
    const std::int64_t size = file.Size();
    if (size < 0)
        return false;
    // The buffer is sized from File::Size, and a read that returns fewer bytes than that is a
    // failure.
    bytes.assign(static_cast<std::size_t>(size), '\0');
    // An empty file succeeds without any read.
    return size == 0 || file.ReadAt(0, bytes.data(), bytes.size()) == size;
}

bool WriteLanguageFile(const std::string& path, std::string_view text, std::uint32_t* systemError,
                       platform::WriteRefusal* refusal, const platform::KeptFile* holder)
{
    // Every check and every step of the write is left to ReplaceFileContent, which also reports
    // the refusal and the system error.
    return platform::ReplaceFileContent(path, text.data(), text.size(), systemError, refusal, holder);
}
