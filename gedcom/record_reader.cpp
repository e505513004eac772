// The record loop and the readers of the header, submitters, repositories, sources, notes, media objects,
// and the pieces that many records share (addresses, notes, citations, media links, dates, texts).
#include "gedcom/record_reader.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "gedcom/gedcom_dates.h"

namespace pendrax {

namespace {

// Drives the reading of a GEDCOM file record by record and holds the readers that all record types
// share. Run reads the header, chooses the character set from it, then sends each level-0 record
// to its reader by tag until TRLR. At TRLR, the pointers noted on the way are checked and families
// are linked. Every reader starts on its own line, consumes that line and the lines under it
// through the GedcomReader, and returns false once reading cannot go on, which ends Run with
// false. Pointers to other records are noted by ExpectRecord and checked only at the end, because
// a record may be named before it is read.
constexpr size_t kFormatLimit = 11;
constexpr int kTemporaryNameAttempts = 100;

// Decoded inline media files are numbered on through the life of the loaded library.
int g_blobCounter = 0;

// Each character gives six bits: '.' is 0, '/' is 1, digits are 2 to 11, 'A' to 'Z' are 12 to 37,
// 'a' to 'z' are 38 to 63, and any other character counts as 0.
int BlobValue(char c)
{
    if (c == '.')
        return 0;
    if (c == '/')
        return 1;
    if (c >= '0' && c <= '9')
        return c - '0' + 2;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 12;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 38;
    return 0;
}

// The header's CORP reader uses this test to decide whether the next deeper line starts an address
// run.
bool IsAddressTag(Tag tag)
{
    return tag == Tag::ADDR || tag == Tag::PHON || tag == Tag::FAX || tag == Tag::EMAIL || tag == Tag::UserEMAIL ||
           tag == Tag::WWW;
}

// The structured parts of an address, in the order in which they become lines.
constexpr int kAddressPartCount = 6;

// The slot is the index into the parts array, so ADR1 through CTRY become address lines in that
// order.
int AddressPartSlot(Tag tag)
{
    switch (tag) {
    case Tag::ADR1:
        return 0;
    case Tag::ADR2:
        return 1;
    case Tag::CITY:
        return 2;
    case Tag::STAE:
        return 3;
    case Tag::POST:
        return 4;
    case Tag::CTRY:
        return 5;
    default:
        return -1;
    }
}

// Bytes from 0x80 up count as word characters, so a non-ASCII letter next to a match is never
// taken for a word boundary.
bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0x80;
}

// Whether `line` holds `text` as words of its own, whatever the case: "UT" is in "Salt Lake City, UT 84121"
// but not in "South Street".
bool HoldsWords(std::string_view line, std::string_view text)
{
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // The boundary tests apply only where the text itself starts or ends with a word character, so
    // "84121" is found in "UT 84121" but not in "UT 841210".
    for (size_t at = 0; at + text.size() <= line.size(); ++at) {
        if (at > 0 && IsWordCharacter(line[at - 1]) && IsWordCharacter(text.front()))
            continue;
        size_t end = at + text.size();
        if (end < line.size() && IsWordCharacter(line[end]) && IsWordCharacter(text.back()))
            continue;
        bool same = true;
        for (size_t i = 0; i < text.size() && same; ++i)
            same = lower(line[at + i]) == lower(text[i]);
        if (same)
            return true;
    }
    return false;
}

// The parts of an ADDR whose text its own lines (those from `ownLines` on) do not hold become lines of the
// address after them, in the order of the parts; a part that repeats an earlier one is not added twice. Other
// programs write the same address both ways, or the street alone on the ADDR line and the rest as parts.
void AddAddressParts(Address& address, size_t ownLines, const std::string (&parts)[kAddressPartCount])
{
    // Values are trimmed of spaces and tabs, and a blank part is skipped. ADDR "1 Main St" with
    // ADR1 "1 Main St" and CITY "Springfield" adds only "Springfield". A part added here is
    // searched by later parts too, since it lands past ownLines.
    for (std::string_view value : parts) {
        const size_t first = value.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            continue;
        const std::string_view text = value.substr(first, value.find_last_not_of(" \t") + 1 - first);
        bool held = false;
        for (size_t i = ownLines; i < address.lines.size() && !held; ++i)
            held = HoldsWords(address.lines[i], text);
        if (!held)
            address.lines.emplace_back(text);
    }
}

} // namespace

// Every four characters give three bytes; one to three characters left over at the end are
// ignored. "0000" has the values 2, 2, 2, 2 and gives the bytes 8, 32 and 130.
std::string DecodeBlob(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i + 4 <= text.size(); i += 4) {
        int a = BlobValue(text[i]), b = BlobValue(text[i + 1]), c = BlobValue(text[i + 2]), d = BlobValue(text[i + 3]);
        bytes += static_cast<char>((a * 4 + b / 16) & 0xFF);
        bytes += static_cast<char>(((b % 16) * 16 + c / 4) & 0xFF);
        bytes += static_cast<char>(((c % 4) * 64 + d) & 0xFF);
    }
    return bytes;
}

RecordReader::RecordReader(GedcomReader& reader, RecordStore& store, MediaFiles& media)
    : reader_(reader), store_(store), media_(media), options_(reader.Options())
{
}

// peculiarity_ is set from the header's SOUR line, so this is false before the header is read and
// whenever readExtensions is off.
bool RecordReader::Honours(Peculiarity peculiarity) const
{
    return options_.readExtensions && peculiarity_ == peculiarity;
}

// A position of 512 in an input of 2048 gives 25.
int ProgressPercent(uint64_t position, uint64_t size)
{
    if (size == 0)
        return 0;
    // position * 100 would overflow only beyond 184 petabytes; the quotient is clamped for a position past the end.
    return static_cast<int>(std::min<uint64_t>(position * 100 / size, 100));
}

// The host hears the position read so far and then the percentage; a false from Progress makes Run
// stop and log it.
bool RecordReader::SendProgress()
{
    reader_.Host().InputRead(reader_.LinePosition());
    return reader_.Host().Progress(ProgressPercent(reader_.LinePosition(), reader_.InputSize()));
}

namespace {

// Trailing spaces are cut as well, so "utf-8 " becomes "UTF-8".
std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!upper.empty() && upper.back() == ' ')
        upper.pop_back();
    return upper;
}

// True when the bytes are well-formed UTF-8 with at least one character beyond ASCII.
bool LooksLikeUtf8(std::span<const uint8_t> bytes)
{
    bool beyondAscii = false;
    for (size_t i = 0; i < bytes.size();) {
        uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Leads C2 to DF begin two bytes, E0 to EF three, and F0 to F4 four; leads 80 to C1 fail.
        // Input that is all ASCII gives false.
        size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        beyondAscii = true;
        i += length;
    }
    return beyondAscii;
}

} // namespace

void RecordReader::SelectCharSet()
{
    const Header& header = store_.header;
    // A byte-order mark says more than any header: the file was written in that form.
    if (reader_.HasByteOrderMark())
        return;
    if (header.hasCharSet) {
        std::string name = UpperCase(header.charSetName);
        if (name == "ANSI" || name == "ISO-8859-1" || name == "ISO8859-1" || name == "LATIN1" ||
            name == "WINDOWS-1252" || name == "CP1252")
            return reader_.SetCharSet(CharSet::Ansi);
        if (name == "ANSEL")
            return reader_.SetCharSet(CharSet::Ansel);
        if (name == "IBMPC")
            return reader_.SetCharSet(CharSet::IbmPc);
        if (name == "UTF-8" || name == "UTF8")
            return reader_.SetCharSet(CharSet::Utf8);
        // No set is chosen here for this name.
        if (name == "UNICODE")
            return;
    } else if (header.gedcomVersion.starts_with("7") || LooksLikeUtf8(reader_.Input())) {
        // GEDCOM 7 names no set: its files are UTF-8, as are other files without CHAR whose bytes are.
        return reader_.SetCharSet(CharSet::Utf8);
    }
    // An unknown name, such as "ASCII", or a file with no CHAR and no UTF-8 bytes, is logged and
    // read as ANSEL.
    reader_.LogError(LogUnknownCharSet, false);
    reader_.SetCharSet(CharSet::Ansel);
}

bool RecordReader::Run()
{
    // An input with no first line is a failed run.
    if (!reader_.Next())
        return false;
    if (reader_.CurrentTag() != Tag::HEAD)
        reader_.LogError(LogNoHead, false);
    else if (!ReadHeader())
        return false;
    // The set is chosen only after the header, since the CHAR line is inside it; the header lines
    // themselves are read before any set is chosen.
    SelectCharSet();

    for (;;) {
        Tag tag = reader_.CurrentTag();
        if (tag == Tag::TRLR) {
            // Missing records are logged before linking, while every xref table is complete.
            LogMissingRecords();
            LinkFamilies();
            return true;
        }
        // Progress is reported once per level-0 record; declining it ends the run with false.
        if (!SendProgress()) {
            reader_.LogError(LogStopped, false);
            return false;
        }
        bool read = true;
        if (reader_.Xref().empty()) {
            // Nothing could refer to such a record: it is logged and passed by with its lines.
            reader_.LogError(LogMissingXref, true);
            read = reader_.SkipSubtree();
            // Tag::None makes the switch below do nothing for the record that was just skipped.
            tag = Tag::None;
        }
        switch (tag) {
        case Tag::None:
            break;
        case Tag::SUBM:
            read = ReadSubmitter();
            break;
        case Tag::REPO:
            KeepXref(store_.repositoryXrefs);
            read = ReadRepository();
            break;
        case Tag::SOUR:
            KeepXref(store_.sourceXrefs);
            read = ReadSource();
            break;
        case Tag::INDI:
            KeepXref(store_.personXrefs);
            read = ReadPerson();
            break;
        // No xref table is kept for families, since no reader here expects a FAM record through
        // ExpectRecord.
        case Tag::FAM:
            read = ReadFamily();
            break;
        case Tag::NOTE:
            KeepXref(store_.noteXrefs);
            read = ReadNoteRecord();
            break;
        case Tag::OBJE:
            KeepXref(store_.objectXrefs);
            read = ReadObject();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
        if (!read)
            return false;
    }
}

// A duplicate xref is logged, and the record is still read.
void RecordReader::KeepXref(XrefTable& table)
{
    if (!table.Add(reader_.Xref()))
        reader_.LogError(LogDuplicateXref, true);
}

// The set is keyed by the table's address, so one xref expected in two tables is kept for each;
// the shown line is stored so that the log can repeat it.
void RecordReader::ExpectRecord(const XrefTable& table)
{
    // Records are looked up once the file is read, when every table is whole; until then only the first
    // line that names each record is kept.
    if (expectedXrefs_[&table].insert(reader_.Pointer()).second)
        expected_.push_back({&table, reader_.Pointer(), reader_.LineNumber(), reader_.Line()});
}

// Find gives 0 for an xref the table does not hold; both lists are emptied afterwards.
void RecordReader::LogMissingRecords()
{
    for (const ExpectedRecord& expected : expected_)
        if (expected.table->Find(expected.xref) == 0)
            reader_.LogAt(LogMissingXref, expected.line, expected.shown);
    expected_.clear();
    expectedXrefs_.clear();
}

// Moves past the HEAD line and reads the lines under it.
bool RecordReader::ReadHeader()
{
    return reader_.Next() && ReadHeaderLines(0, Tag::None);
}

// Recursive: at level 0 the branch becomes the level-1 tag, and deeper calls carry it along, so a
// VERS knows whether it sits under SOUR, GEDC or CHAR. "1 GEDC" with "2 VERS 5.5.1" sets
// gedcomVersion.
bool RecordReader::ReadHeaderLines(int level, Tag branch)
{
    Header& header = store_.header;
    bool read = true;
    while (reader_.Subordinate(level, read)) {
        const Tag tag = reader_.CurrentTag();
        const int own = reader_.Level();
        if (level == 0)
            branch = tag;
        // The value is copied because Next replaces what the reader holds.
        std::string value(reader_.Value());
        switch (tag) {
        case Tag::CHAR:
            header.charSetName = value;
            header.hasCharSet = true;
            read = reader_.Next() && ReadHeaderLines(own, branch);
            break;
        case Tag::COPR:
            header.copyright = value;
            read = reader_.Next();
            break;
        case Tag::CORP:
            header.corporation = value;
            read = reader_.Next();
            // The address is read only if the line right after CORP is one level deeper and has an
            // address tag.
            if (read && reader_.Level() == own + 1 && IsAddressTag(reader_.CurrentTag()))
                read = ReadAddress(header.corporationAddress);
            break;
        case Tag::DATE:
            read = ReadSingleDate(header.date);
            break;
        case Tag::DEST:
            header.destination = value;
            read = reader_.Next();
            break;
        case Tag::FILE:
            header.fileName = value;
            read = reader_.Next();
            break;
        case Tag::FORM:
            header.gedcomForm = value;
            // GEDCOM 5.5.5 gives the form its version too, GEDCOM's own.
            read = reader_.Next() && ReadHeaderLines(own, branch);
            break;
        case Tag::NAME:
            header.product = value;
            read = reader_.Next();
            break;
        case Tag::SOUR:
            header.system = value;
            // The names are compared exactly, so a case variant not listed here gives
            // Peculiarity::None.
            peculiarity_ = value == "Legacy" || value == "LEGACY" ? Peculiarity::Legacy
                           : value == "FamilyOrigins"             ? Peculiarity::FamilyOrigins
                           : value == "BROSKEEP"                  ? Peculiarity::BrothersKeeper
                           : value == "FAMILY_HISTORIAN"          ? Peculiarity::FamilyHistorian
                                                                  : Peculiarity::None;
            read = reader_.Next() && ReadHeaderLines(own, branch);
            break;
        case Tag::SUBM:
            // The header's SUBM pointer is stored but not noted through ExpectRecord.
            header.submitter = reader_.Pointer();
            read = reader_.Next();
            break;
        case Tag::VERS:
            if (branch == Tag::SOUR)
                header.version = value;
            else if (branch == Tag::GEDC)
                header.gedcomVersion = value;
            else if (branch == Tag::CHAR)
                header.charSetVersion = value;
            read = reader_.Next();
            break;
        case Tag::GEDC:
            read = reader_.Next() && ReadHeaderLines(own, branch);
            break;
        case Tag::DATA:
        case Tag::NOTE:
        case Tag::PLAC:
            read = reader_.SkipSubtree();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    return read;
}

// The submitter keeps its own xref; Run adds it to no table.
bool RecordReader::ReadSubmitter()
{
    Submitter submitter;
    submitter.xref = reader_.Xref();
    bool read = reader_.Next();
    while (reader_.Subordinate(0, read)) {
        switch (reader_.CurrentTag()) {
        case Tag::ADDR:
            read = ReadAddress(submitter.address);
            break;
        case Tag::CHAN:
            read = ReadChange(submitter.change);
            break;
        case Tag::NAME:
            submitter.name = reader_.Value();
            read = reader_.Next();
            break;
        case Tag::UserEMAIL:
            submitter.email = reader_.Value();
            read = reader_.Next();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    store_.submitters.push_back(std::move(submitter));
    return read;
}

bool RecordReader::ReadRepository()
{
    Repository repository;
    bool read = reader_.Next();
    while (reader_.Subordinate(0, read)) {
        switch (reader_.CurrentTag()) {
        case Tag::ADDR:
            read = ReadAddress(repository.address);
            break;
        case Tag::CHAN:
            read = ReadChange(repository.change);
            break;
        case Tag::NAME:
            repository.name = reader_.Value();
            read = reader_.Next();
            break;
        case Tag::NOTE:
            read = ReadNote(repository.notes, false);
            break;
        case Tag::REFN:
        case Tag::RIN:
            read = reader_.NotConverted();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    store_.repositories.push_back(std::move(repository));
    return read;
}

// AUTH, PUBL, TEXT and TITL join their CONT lines with "\n", unlike notes, which use "\r\n".
bool RecordReader::ReadSource()
{
    Source source;
    bool read = reader_.Next();
    while (reader_.Subordinate(0, read)) {
        switch (reader_.CurrentTag()) {
        case Tag::ABBR:
            source.shortTitle = reader_.Value();
            read = reader_.Next();
            break;
        case Tag::AUTH:
            read = ReadText(source.author, "\n");
            break;
        case Tag::PUBL:
            read = ReadText(source.published, "\n");
            break;
        case Tag::TEXT:
            read = ReadText(source.text, "\n");
            break;
        case Tag::TITL:
            read = ReadText(source.title, "\n");
            break;
        case Tag::CHAN:
            read = ReadChange(source.change);
            break;
        case Tag::NOTE:
            read = ReadNote(source.notes, false);
            break;
        case Tag::OBJE:
            read = ReadMediaLink(source.media);
            break;
        case Tag::REPO: {
            if (reader_.Pointer().empty()) {
                reader_.LogError(LogMissingXref, true);
                read = reader_.SkipSubtree();
                break;
            }
            // The output has room for one repository citation: the first one stays, and a further one is
            // logged as not converted.
            if (!source.repository.pointer.empty()) {
                read = reader_.NotConvertedSubtree();
                break;
            }
            RepositoryCitation citation;
            citation.pointer = reader_.Pointer();
            // The repository pointer is checked against repositoryXrefs at TRLR.
            ExpectRecord(store_.repositoryXrefs);
            int level = reader_.Level();
            read = reader_.Next();
            while (reader_.Subordinate(level, read)) {
                if (reader_.CurrentTag() == Tag::CALN) {
                    citation.callNumber = reader_.Value();
                    read = reader_.Next();
                } else if (reader_.CurrentTag() == Tag::NOTE) {
                    read = ReadNote(citation.notes, false);
                } else {
                    read = reader_.SkipUnexpected();
                }
            }
            source.repository = std::move(citation);
            break;
        }
        case Tag::REFN:
        case Tag::RIN:
            read = reader_.NotConverted();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    store_.sources.push_back(std::move(source));
    return read;
}

bool RecordReader::ReadNoteRecord()
{
    NoteRecord note;
    note.text = reader_.Value();
    bool read = reader_.Next();
    while (reader_.Subordinate(0, read)) {
        switch (reader_.CurrentTag()) {
        case Tag::CONC:
        case Tag::CONT:
            // CONC appends directly, and CONT adds "\r\n" first.
            read = Continue(note.text, "\r\n");
            break;
        case Tag::CHAN:
        case Tag::REFN:
        case Tag::SOUR:
            read = reader_.NotConvertedSubtree();
            break;
        case Tag::RIN:
            read = reader_.NotConverted();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    store_.notes.push_back(std::move(note));
    return read;
}

bool RecordReader::ReadObject()
{
    MediaObject object;
    bool read = reader_.Next();
    while (reader_.Subordinate(0, read)) {
        switch (reader_.CurrentTag()) {
        case Tag::BLOB:
            read = ReadBlob(object.blob);
            break;
        case Tag::NOTE:
            read = ReadNote(object.notes, false);
            break;
        case Tag::REFN:
        case Tag::RIN:
            // REFN and RIN lines are consumed here without a log line.
            read = reader_.Next();
            break;
        default:
            // ReadMediaLine returns false for a tag it does not take, and only then is the line
            // passed by.
            if (!ReadMediaLine(object, read))
                read = reader_.SkipUnexpected();
            break;
        }
    }
    // Decoded once the record is read, so that a FORM after the BLOB names the file's type too.
    if (!object.blob.empty())
        StoreBlob(object);
    store_.objects.push_back(std::move(object));
    return read;
}

void RecordReader::StoreBlob(MediaObject& object)
{
    // The type comes from the file: only letters and digits may reach the file name.
    std::string extension;
    // FORM "jp.g" gives the extension "jpg"; a FORM with no letters or digits gives no extension.
    for (char c : object.format)
        if (std::isalnum(static_cast<unsigned char>(c)))
            extension += c;
    std::string bytes = DecodeBlob(object.blob);
    object.blob.clear();
    // The encoded text is no longer needed once it is decoded, so its memory is given back.
    object.blob.shrink_to_fit();
    // The next free name: a file left by another program or an earlier conversion is never replaced.
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        char name[32];
        // The counter moves on at each attempt, and names wrap at 100000: a counter of 7 gives
        // "OBJ00008". After 100 failed attempts, object.file keeps the value from the FILE line,
        // if there was one.
        std::snprintf(name, sizeof name, "OBJ%05d", ++g_blobCounter % 100000);
        std::string fileName = name;
        if (!extension.empty())
            fileName += "." + extension;
        if (auto path = media_.WriteTemporary(fileName, bytes)) {
            object.file = *path;
            return;
        }
    }
}

// The values of CONT lines are joined with no separator; the BLOB line's own value is not read.
bool RecordReader::ReadBlob(std::string& data)
{
    int level = reader_.Level();
    bool read = reader_.Next();
    while (reader_.Subordinate(level, read)) {
        if (reader_.CurrentTag() == Tag::CONT) {
            data += reader_.Value();
            read = reader_.Next();
        } else {
            read = reader_.SkipUnexpected();
        }
    }
    return read;
}

// Reads a run of address lines at one level, such as ADDR followed by PHON and EMAIL, into one
// Address. The first line of another tag at that level ends the run and is left for the caller.
bool RecordReader::ReadAddress(Address& address)
{
    int runLevel = reader_.Level();
    bool read = true;
    // The output has one place for each: a second one is logged as not converted.
    auto keep = [&](Text& field) {
        if (!field.empty()) {
            read = reader_.NotConverted();
            return;
        }
        field = reader_.Value();
        read = reader_.Next();
    };
    while (read && reader_.Level() == runLevel) {
        switch (reader_.CurrentTag()) {
        case Tag::ADDR: {
            // Lines from here on belong to this ADDR; lines from an earlier ADDR in the same run
            // are not searched for its parts.
            size_t ownLines = address.lines.size();
            if (!reader_.Value().empty())
                address.lines.emplace_back(reader_.Value());
            read = reader_.Next();
            std::string parts[kAddressPartCount];
            bool ended = false;
            while (!ended && reader_.Subordinate(runLevel, read)) {
                Tag tag = reader_.CurrentTag();
                int part = AddressPartSlot(tag);
                if (tag == Tag::CONT) {
                    address.lines.emplace_back(reader_.Value());
                    read = reader_.Next();
                } else if (part >= 0) {
                    // The first value of each part is kept; a repeated part line is consumed and
                    // dropped.
                    if (parts[part].empty())
                        parts[part] = reader_.Value();
                    read = reader_.Next();
                } else {
                    ended = true; // the run ends; the enclosing reader passes the line by, deeper than its own
                }
            }
            AddAddressParts(address, ownLines, parts);
            if (ended)
                return true;
            break;
        }
        case Tag::PHON:
            keep(address.phone);
            break;
        case Tag::FAX:
            keep(address.fax);
            break;
        case Tag::EMAIL:
        case Tag::UserEMAIL:
            keep(address.email);
            break;
        case Tag::WWW:
            keep(address.web);
            break;
        default:
            return true;
        }
    }
    return read;
}

bool RecordReader::ReadNote(std::vector<Note>& notes, bool citationsAllowed)
{
    Note note;
    int level = reader_.Level();
    std::string text;
    // A pointer note keeps no text of its own line, and is checked against noteXrefs at TRLR.
    if (!reader_.Pointer().empty()) {
        note.pointer = reader_.Pointer();
        ExpectRecord(store_.noteXrefs);
    } else {
        text = reader_.Value();
    }
    bool read = reader_.Next();
    while (reader_.Subordinate(level, read)) {
        switch (reader_.CurrentTag()) {
        case Tag::CONC:
        case Tag::CONT:
            read = Continue(text, "\r\n");
            break;
        case Tag::SOUR:
            // Only notes read with citationsAllowed take SOUR lines; elsewhere they are logged as
            // not converted.
            read = citationsAllowed ? ReadCitation(note.citations) : reader_.NotConvertedSubtree();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    note.text = text;
    notes.push_back(std::move(note));
    return read;
}

// Reads either a citation by pointer to a SOUR record or an inline source text, spills it to
// store_.citations, and gives the owner its 1-based number, which is the count right after Write.
bool RecordReader::ReadCitation(std::vector<int>& owner)
{
    Citation citation;
    int level = reader_.Level();
    bool read = true;
    if (!reader_.Pointer().empty()) {
        citation.pointer = reader_.Pointer();
        ExpectRecord(store_.sourceXrefs);
        read = reader_.Next();
        while (reader_.Subordinate(level, read)) {
            switch (reader_.CurrentTag()) {
            case Tag::DATA: {
                int dataLevel = reader_.Level();
                read = reader_.Next();
                // The DATA loop stops at its first line that is neither DATE nor TEXT; the outer
                // loop then sees that line.
                while (reader_.Subordinate(dataLevel, read) &&
                       (reader_.CurrentTag() == Tag::DATE || reader_.CurrentTag() == Tag::TEXT)) {
                    if (reader_.CurrentTag() == Tag::DATE) {
                        citation.dataDate = reader_.Value();
                        read = reader_.Next();
                    } else {
                        read = ReadText(citation.dataText, "\r\n");
                    }
                }
                break;
            }
            case Tag::NOTE:
                read = ReadNote(citation.notes, false);
                break;
            case Tag::PAGE:
                citation.page = reader_.Value();
                read = reader_.Next();
                break;
            case Tag::QUAY:
                citation.quality = reader_.Value();
                read = reader_.Next();
                break;
            default:
                read = reader_.SkipUnexpected();
                break;
            }
        }
    } else {
        std::string sourceText(reader_.Value());
        read = reader_.Next();
        while (reader_.Subordinate(level, read)) {
            switch (reader_.CurrentTag()) {
            case Tag::CONC:
            case Tag::CONT:
                // The text becomes the title of a source of its own: its lines part as a title's do.
                read = Continue(sourceText, "\n");
                break;
            case Tag::NOTE:
                read = ReadNote(citation.notes, false);
                break;
            case Tag::TEXT:
                read = ReadText(citation.dataText, "\r\n");
                break;
            case Tag::PAGE:
                if (Honours(Peculiarity::BrothersKeeper)) {
                    citation.page = reader_.Value();
                    read = reader_.Next();
                } else {
                    read = reader_.SkipUnexpected();
                }
                break;
            default:
                read = reader_.SkipUnexpected();
                break;
            }
        }
        citation.sourceText = sourceText;
    }
    store_.citations.Write(citation);
    owner.push_back(static_cast<int>(store_.citations.Count()));
    return read;
}

bool RecordReader::ReadMediaLink(std::vector<MediaLink>& links)
{
    MediaLink link;
    int level = reader_.Level();
    link.pointer = reader_.Pointer();
    if (!link.pointer.empty())
        ExpectRecord(store_.objectXrefs);
    bool read = reader_.Next();
    // A link by pointer takes none of its own lines (a GEDCOM 7 crop or title): they are passed by as lines
    // of no item, never read as lines of the record that holds the link.
    while (link.pointer.empty() && reader_.Subordinate(level, read)) {
        if (reader_.CurrentTag() == Tag::NOTE)
            read = ReadNote(link.notes, false);
        else if (!ReadMediaLine(link, read))
            read = reader_.SkipUnexpected();
    }
    links.push_back(std::move(link));
    return read;
}

// Serves both MediaObject and MediaLink; it returns true when it took the line and has set read.
template <typename Media> bool RecordReader::ReadMediaLine(Media& media, bool& read)
{
    switch (reader_.CurrentTag()) {
    case Tag::FILE: {
        media.file = reader_.Value();
        media.fileLine = reader_.LineNumber();
        // GEDCOM 5.5.1 and 7 give the file's format and title under its FILE line, GEDCOM 5.5 beside it.
        const int level = reader_.Level();
        read = reader_.Next();
        // A second FILE under a FILE is passed by, so a FILE line keeps a single file; FORM and
        // TITL under it are read as they would be beside it.
        while (reader_.Subordinate(level, read))
            if (reader_.CurrentTag() == Tag::FILE || !ReadMediaLine(media, read))
                read = reader_.SkipUnexpected();
        return true;
    }
    case Tag::FORM:
        // The format is cut to kFormatLimit characters.
        media.format = reader_.Value().substr(0, kFormatLimit);
        read = reader_.Next();
        return true;
    case Tag::TITL:
        media.title = reader_.Value();
        read = reader_.Next();
        return true;
    default:
        return false;
    }
}

// Only the DATE under a CHAN is read; a NOTE under it is logged as not converted.
bool RecordReader::ReadChange(SimpleDate& change)
{
    int level = reader_.Level();
    bool read = reader_.Next();
    while (reader_.Subordinate(level, read)) {
        switch (reader_.CurrentTag()) {
        case Tag::DATE:
            read = ReadSingleDate(change);
            break;
        case Tag::NOTE:
            read = reader_.NotConvertedSubtree();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    return read;
}

bool RecordReader::ReadDate(GedcomDate& date)
{
    int level = reader_.Level();
    DateRules rules;
    rules.defaultGregorian = options_.defaultGregorian;
    rules.keepUnreadDates = options_.keepUnreadDates;
    rules.numericDates = Honours(Peculiarity::BrothersKeeper);
    // Date warnings are logged only at log level 0.
    rules.logWarnings = options_.logLevel == 0;
    DateReading reading = ReadDateValue(reader_.Value(), rules);
    for (int code : reading.logCodes)
        reader_.LogError(code, true);
    date = std::move(reading.date);
    if (!reader_.Next())
        return false;
    // A TIME at the same level or deeper is taken only for an exact date; otherwise the TIME line
    // is left for the caller.
    if (date.kind == DateKind::Exact && reader_.CurrentTag() == Tag::TIME && reader_.Level() >= level) {
        if (options_.logLevel == 0)
            reader_.LogError(LogTimeOnDate, true);
        ReadTimeValue(reader_.Value(), date.first);
        return reader_.Next();
    }
    return true;
}

bool RecordReader::ReadSingleDate(SimpleDate& date)
{
    int level = reader_.Level();
    // Unlike ReadDate, a TIME line is taken here whatever date was read.
    date = ReadSimpleDateValue(reader_.Value(), options_.defaultGregorian);
    if (!reader_.Next())
        return false;
    if (reader_.CurrentTag() == Tag::TIME && reader_.Level() >= level) {
        ReadTimeValue(reader_.Value(), date);
        return reader_.Next();
    }
    return true;
}

// Builds the text in a std::string and assigns it to the Text once.
bool RecordReader::ReadText(Text& text, std::string_view lineBreak)
{
    std::string built;
    bool read = ReadText(built, lineBreak);
    text = built;
    return read;
}

bool RecordReader::ReadText(std::string& text, std::string_view lineBreak)
{
    int level = reader_.Level();
    text = reader_.Value();
    bool read = reader_.Next();
    // Stops at the first subordinate line that is neither CONC nor CONT, and leaves that line for
    // the caller.
    while (reader_.Subordinate(level, read) &&
           (reader_.CurrentTag() == Tag::CONC || reader_.CurrentTag() == Tag::CONT))
        read = Continue(text, lineBreak);
    return read;
}

// "Ab" followed by CONC "cd" gives "Abcd"; a further CONT "ef" then gives "Abcd", the line break,
// and "ef".
bool RecordReader::Continue(std::string& text, std::string_view lineBreak)
{
    if (reader_.CurrentTag() == Tag::CONT)
        text += lineBreak;
    text += reader_.Value();
    return reader_.Next();
}

} // namespace pendrax
