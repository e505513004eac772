// Language files as a translator may hand them to the translation tool: a reference, its previous version
// and a translation, each any bytes (the input split at its first form feed and its second). Whatever they
// hold: every row the reference gives is a comment or an entry of at most the column's length, each key of
// the translation lands in its row, the searches stay inside the list, and the translation written out reads
// back as the same texts. A file the tool refuses as no language file has a byte no text holds or not one
// line of the form.
#include "langtool/translation_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "translation_fuzz: %s\n", what);
    std::abort();
}

// The next part of the input: up to its next form feed, or the rest.
std::string_view TakePart(std::string_view& input)
{
    const std::size_t end = input.find('\f');
    const std::string_view part = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    return part;
}

void CheckKind(std::string_view bytes)
{
    const LanguageFileKind kind = CheckLanguageFile(bytes);
    bool entry = false;
    bool other = false;
    for (const LanguageFileLine& line : ReadLanguageFileLines(bytes)) {
        entry = entry || (!line.comment && line.equals);
        other = other || !line.comment;
    }
    const bool binary = platform::HoldsBinaryBytes(bytes);
    const LanguageFileKind expected = binary  ? LanguageFileKind::NotALanguageFile
                                      : entry ? LanguageFileKind::Entries
                                      : other ? LanguageFileKind::NotALanguageFile
                                              : LanguageFileKind::NoEntries;
    if (kind != expected)
        Fail("a file of one kind taken for another");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string reference(TakePart(input));
    const std::string previous(TakePart(input));
    const std::string translation(input);
    for (const std::string* part : {&reference, &previous, &translation})
        CheckKind(*part);

    TranslationDocument document;
    document.LoadReference(reference);
    document.LoadPrevious(previous);
    const int absent = document.LoadTranslation(translation);
    if (absent < 0)
        Fail("a negative count of dropped keys");
    const int rows = document.RowCount();
    for (int row = 0; row < rows; ++row) {
        const TranslationRow& r = document.Row(row);
        if (r.key.size() > TranslationColumnLimit || r.reference.size() > TranslationColumnLimit ||
            r.previous.size() > TranslationColumnLimit || r.translation.size() > TranslationColumnLimit)
            Fail("a column longer than the list holds");
        if (r.comment && (r.key.empty() || r.key[0] != '#' || !r.translation.empty() || !r.previous.empty()))
            Fail("a comment row that is no comment");
        if (!r.comment && document.RowOfKey(r.key) > row)
            Fail("a key found at a later row than its first");
    }
    // The searches answer a row of the list after (Find Key: from) their start, or none.
    for (int from : {TranslationDocument::None, 0, rows / 2, rows - 1, rows}) {
        const int after = from + 1 > 0 ? from + 1 : 0;
        for (int found : {document.FindMissing(from), document.FindChanged(from)})
            if (found != TranslationDocument::None && (found < after || found >= rows))
                Fail("a search answered a row outside the list or before its start");
        const int key = document.FindKey(reference.substr(0, 3), true, from);
        if (key != TranslationDocument::None && (key < (from > 0 ? from : 0) || key >= rows))
            Fail("Find Key answered a row outside the list or before its start");
    }
    // A key that several rows hold (the same letters in another case, or cut to the same column) takes its
    // texts into its first row only: the rows of such keys are left out of the comparisons below.
    std::vector<bool> shared(static_cast<std::size_t>(rows), false);
    for (int row = 0; row < rows; ++row) {
        const TranslationRow& r = document.Row(row);
        const int first = r.comment ? row : document.RowOfKey(r.key);
        if (first != row && first >= 0) {
            shared[static_cast<std::size_t>(row)] = true;
            shared[static_cast<std::size_t>(first)] = true;
        }
    }
    // A typed text is one line of at most its limit.
    for (int row = rows - 1; row >= 0; --row) {
        if (document.Row(row).comment || shared[static_cast<std::size_t>(row)])
            continue;
        document.SetTranslation(row, translation);
        const std::string& typed = document.Row(row).translation;
        if (typed.size() > TranslatedTextLimit || typed.find_first_of("\r\n") != std::string::npos)
            Fail("a typed translation of more than one line or beyond its limit");
        break;
    }

    // The translation written and read back as the translation of the same reference gives the same texts.
    const std::string saved = document.TranslationFileText();
    TranslationDocument again;
    again.LoadReference(reference);
    again.LoadTranslation(saved);
    if (again.RowCount() != rows)
        Fail("the reference read twice gave other rows");
    for (int row = 0; row < rows; ++row) {
        const TranslationRow& before = document.Row(row);
        if (before.comment || shared[static_cast<std::size_t>(row)])
            continue;
        if (again.Row(row).translation != before.translation)
            Fail("a translation written out read back differently");
    }
    return 0;
}
