/*
 * Turns stored values into the text of GEDCOM lines and writes those lines into an export sink.
 * Latin-1 bytes from 0x80 up are mapped through a table built at compile time. Dates become GEDCOM
 * date values with calendar escapes, month codes and range keywords, and media bytes become the
 * 6-bit BLOB text. GedcomLineWriter builds each line in line_ from level, tag and value, doubling
 * at signs and turning breaks into blanks, and hands it to the sink in Flush. Longer texts are
 * split by WriteNoteText into CONT and CONC lines that all pass through WriteLine.
 */
#include "exchange/gedcom_lines.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/event_type_tables.h"
#include "core/date_format.h"
#include "exchange/export_sink.h"
#include "records/excerpt_record.h"

namespace {

// The ANSEL form of each Latin-1 byte from 0x80 up. Letters with a diacritic are the non-spacing mark
// followed by the base letter; the degree sign and the two C-cedillas take the codes that the GEDCOM
// reader turns back into the same characters.
using AnselTable = std::array<const char*, 128>;

// Starts with every entry a single blank, so any byte from 0x80 up that the entries do not name
// becomes one blank in ANSEL text. The entries then overwrite their own slots at latin - 0x80.
constexpr AnselTable MakeAnselTable()
{
    AnselTable table {};
    for (auto& entry : table)
        entry = " ";
    struct Entry {
        unsigned char latin;
        const char* ansel;
    };
    constexpr Entry entries[] = {
        // Special characters with an ANSEL code.
        {0xA1, "\xC6"}, {0xA3, "\xB9"}, {0xA9, "\xC3"}, {0xB0, "\xC0"}, {0xB4, "\xA7"}, {0xB7, "\xA8"},
        {0xBF, "\xC5"}, {0xC6, "\xA5"}, {0xD0, "\xA3"}, {0xD8, "\xA2"}, {0xDE, "\xA4"}, {0xDF, "\xCF"},
        {0xE6, "\xB5"}, {0xF0, "\xBA"}, {0xF8, "\xB2"}, {0xFE, "\xB4"},
        // Characters spelled in ASCII.
        {0xA2, "c"}, {0xA6, "|"}, {0xAB, "<<"}, {0xAE, "(R)"}, {0xB1, "+-"}, {0xB5, "u"}, {0xBB, ">>"},
        {0xBC, "1/4"}, {0xBD, "1/2"}, {0xBE, "3/4"}, {0xD7, "x"}, {0xF7, "-"},
        // Letters: the mark (grave E1, acute E2, circumflex E3, tilde E4, diaeresis E8, ring EA, cedilla
        // F0), then the base letter.
        {0xC0, "\xE1" "A"}, {0xC1, "\xE2" "A"}, {0xC2, "\xE3" "A"}, {0xC3, "\xE4" "A"}, {0xC4, "\xE8" "A"},
        {0xC5, "\xEA" "A"}, {0xC7, "\xF0" "C"}, {0xC8, "\xE1" "E"}, {0xC9, "\xE2" "E"}, {0xCA, "\xE3" "E"},
        {0xCB, "\xE8" "E"}, {0xCC, "\xE1" "I"}, {0xCD, "\xE2" "I"}, {0xCE, "\xE3" "I"}, {0xCF, "\xE8" "I"},
        {0xD1, "\xE4" "N"}, {0xD2, "\xE1" "O"}, {0xD3, "\xE2" "O"}, {0xD4, "\xE3" "O"}, {0xD5, "\xE4" "O"},
        {0xD6, "\xE8" "O"}, {0xD9, "\xE1" "U"}, {0xDA, "\xE2" "U"}, {0xDB, "\xE3" "U"}, {0xDC, "\xE8" "U"},
        {0xDD, "\xE2" "Y"}, {0xE0, "\xE1" "a"}, {0xE1, "\xE2" "a"}, {0xE2, "\xE3" "a"}, {0xE3, "\xE4" "a"},
        {0xE4, "\xE8" "a"}, {0xE5, "\xEA" "a"}, {0xE7, "\xF0" "c"}, {0xE8, "\xE1" "e"}, {0xE9, "\xE2" "e"},
        {0xEA, "\xE3" "e"}, {0xEB, "\xE8" "e"}, {0xEC, "\xE1" "i"}, {0xED, "\xE2" "i"}, {0xEE, "\xE3" "i"},
        {0xEF, "\xE8" "i"}, {0xF1, "\xE4" "n"}, {0xF2, "\xE1" "o"}, {0xF3, "\xE2" "o"}, {0xF4, "\xE3" "o"},
        {0xF5, "\xE4" "o"}, {0xF6, "\xE8" "o"}, {0xF9, "\xE1" "u"}, {0xFA, "\xE2" "u"}, {0xFB, "\xE3" "u"},
        {0xFC, "\xE8" "u"}, {0xFD, "\xE2" "y"}, {0xFF, "\xE8" "y"},
    };
    for (const Entry& entry : entries)
        table[entry.latin - 0x80] = entry.ansel;
    return table;
}

// Built once at compile time. ConvertToAnsel, AppendAnsel and WriteValueLine all index it with
// byte - 0x80, which is 0 to 127 for any byte from 0x80 up.
constexpr AnselTable Ansel = MakeAnselTable();

// Month codes by month number counted from 1. The French and Hebrew lists have 13 entries and the
// Gregorian list 12, and MonthCode checks the range before indexing.
constexpr const char* GregorianMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr const char* FrenchMonths[] = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM",
                                        "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};
constexpr const char* HebrewMonths[] = {"TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS",
                                        "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};

// Null for a month outside its calendar's list, e.g. month 13 in any calendar other than French
// and Hebrew, since those all use the Gregorian codes. AppendGedcomDate then leaves the month out.
const char* MonthCode(int calendar, int month)
{
    if (calendar == CalendarFrench)
        return month >= 1 && month <= 13 ? FrenchMonths[month - 1] : nullptr;
    if (calendar == CalendarHebrew)
        return month >= 1 && month <= 13 ? HebrewMonths[month - 1] : nullptr;
    return month >= 1 && month <= 12 ? GregorianMonths[month - 1] : nullptr;
}

// The escape put before every date of one of these four calendars, trailing blank included. Any
// other calendar, Hijri among them, gets an empty escape.
const char* CalendarEscape(int calendar)
{
    switch (calendar) {
    case CalendarGregorian:
        return "@#DGREGORIAN@ ";
    case CalendarJulian:
        return "@#DJULIAN@ ";
    case CalendarHebrew:
        return "@#DHEBREW@ ";
    case CalendarFrench:
        return "@#DFRENCH R@ ";
    default:
        return "";
    }
}

// Appends to the NUL-terminated text already in buffer without going past size - 1 characters. A
// full buffer takes nothing more; otherwise snprintf cuts the text at the space left. The buffer
// must already hold a NUL within size.
void AppendBounded(char* buffer, std::size_t size, const char* text)
{
    const std::size_t used = std::strlen(buffer);
    if (used + 1 >= size)
        return;
    std::snprintf(buffer + used, size - used, "%s", text);
}

// One date as GEDCOM text through a 64-byte buffer, which must start empty because
// AppendGedcomDate appends to what is there.
std::string DateOf(const DateValue& date)
{
    char text[64] = "";
    return AppendGedcomDate(date, text, sizeof text);
}

// The 64 characters of the BLOB encoding indexed by 6-bit value: 0 is '.', 15 is 'D' and 63 is
// 'z'.
constexpr char BlobAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
static_assert(sizeof BlobAlphabet == 65, "64 characters");

// NotePieceLength and BlobLineLength bound each CONC or CONT piece; ValueLimit bounds an ANSEL
// value in bytes.
constexpr std::size_t NotePieceLength = 72;
constexpr std::size_t BlobLineLength = 72;
constexpr std::size_t ValueLimit = 255;

} // namespace

// Never null, so callers can pass the result straight to snprintf and string appends.
const char* GedcomTag(int code)
{
    const char* tag = GedcomTagText(code);
    return tag != nullptr ? tag : "";
}

// Copies byte by byte, ASCII as it is and the rest through Ansel, and stops at the first form that
// would leave no room for the NUL. With size 4, 'AB' followed by a letter whose form takes two
// bytes keeps only 'AB', as 2 + 2 > 3. Size 0 writes nothing at all, not even the NUL.
char* ConvertToAnsel(char* out, std::size_t size, const char* text)
{
    if (size == 0)
        return out;
    std::size_t used = 0;
    for (const unsigned char* from = reinterpret_cast<const unsigned char*>(text); *from != 0; ++from) {
        char single[2] = {static_cast<char>(*from), 0};
        const char* form = *from < 0x80 ? single : Ansel[*from - 0x80];
        const std::size_t length = std::strlen(form);
        if (used + length > size - 1)
            break;
        std::memcpy(out + used, form, length);
        used += length;
    }
    out[used] = '\0';
    return out;
}

// The unbounded counterpart for whole strings: no NUL is written and no character is ever dropped.
void AppendAnsel(std::string& out, std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            out += Ansel[byte - 0x80];
    }
}

// Builds the value from left to right: calendar escape, day, month code, year, alternate year,
// then B.C. Example: day 5, month 3, year 1790 in the Gregorian calendar appends '@#DGREGORIAN@ 05
// MAR 1790'.
char* AppendGedcomDate(const DateValue& date, char* buffer, std::size_t size)
{
    char piece[16];
    AppendBounded(buffer, size, CalendarEscape(date.calendar));
    // A day is written only together with a month, so a day without a month is dropped.
    if (date.day != 0 && date.month != 0) {
        std::snprintf(piece, sizeof piece, "%02u ", static_cast<unsigned>(date.day));
        AppendBounded(buffer, size, piece);
    }
    const int year = date.Year();
    // A month with no code in its calendar is left out, and the year follows straight after the
    // day or escape.
    if (date.month != 0) {
        if (const char* month = MonthCode(date.calendar, date.month)) {
            AppendBounded(buffer, size, month);
            // A day and month without a year ("10 JAN") are written as they are: nothing is added.
            if (year == 0)
                return buffer;
            AppendBounded(buffer, size, " ");
        }
    }
    // The year is zero-padded to four digits and written without its sign. Year 850 gives '0850',
    // and -44 gives '0044' followed by ' B.C.' below.
    std::snprintf(piece, sizeof piece, "%04u", static_cast<unsigned>(std::abs(year)));
    AppendBounded(buffer, size, piece);
    // The second year of a dual date is written only when alternateYear is at most 127, as two
    // digits after a slash, e.g. 1 as '/01'.
    if (date.alternateYear <= 127) {
        std::snprintf(piece, sizeof piece, "/%02u", static_cast<unsigned>(date.alternateYear));
        AppendBounded(buffer, size, piece);
    }
    if (year < 0)
        AppendBounded(buffer, size, " B.C.");
    return buffer;
}

// Picks one form per range. A text range becomes its phrase in parentheses, a Hijri first date its
// screen form in parentheses, and a first date with neither year nor month gives nothing. Any
// other range gets the range keywords around its GEDCOM dates, e.g. 'FROM 1800 TO 1810' or 'ABT
// 1750'. The result is cut to 127 characters.
std::string GedcomDateText(const DateRange& range, const char* hijriPicture)
{
    constexpr std::size_t Limit = 127;
    std::string text;
    if (range.type == DateRangeText) {
        const std::string_view phrase = range.Text();
        if (phrase.empty())
            return text;
        text = "(" + std::string(phrase) + ")";
    } else if (range.dates.first.calendar == CalendarHijri) {
        char shown[128] = "";
        // A null hijriPicture is passed on as an empty picture.
        FormatDateRange(shown, sizeof shown, range, hijriPicture != nullptr ? hijriPicture : "", false, false);
        text = "(" + std::string(shown) + ")";
    } else if (range.dates.first.Year() == 0 && range.dates.first.month == 0) {
        return text;
    } else {
        const std::string first = DateOf(range.dates.first);
        switch (range.type) {
        case DateRangeFrom:
            text = "FROM " + first;
            break;
        case DateRangeTo:
            text = "TO " + first;
            break;
        case DateRangeFromTo:
            text = "FROM " + first + " TO " + DateOf(range.dates.second);
            break;
        case DateRangeBetween:
            text = "BET " + first + " AND " + DateOf(range.dates.second);
            break;
        // A single date takes the keyword of its first date's modifier; any other modifier gives
        // the date alone.
        default:
            switch (range.dates.first.modifier) {
            case DateModifierAbout:
                text = "ABT ";
                break;
            case DateModifierAfter:
                text = "AFT ";
                break;
            case DateModifierBefore:
                text = "BEF ";
                break;
            case DateModifierEstimated:
                text = "EST ";
                break;
            default:
                break;
            }
            text += first;
        }
    }
    if (text.size() > Limit)
        text.resize(Limit);
    return text;
}

// Each group of three bytes gives four characters of six bits each, and the reserve allows four
// characters per started group. Worked example: the single byte 0x00 is padded to 0x00 0xFF 0xFF
// and encodes as '.Dzz', from indexes 0, 15, 63 and 63.
std::string EncodeBlob(const std::uint8_t* data, std::size_t size)
{
    std::string encoded;
    encoded.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        const unsigned b0 = data[i];
        const unsigned b1 = i + 1 < size ? data[i + 1] : 0xFF;
        const unsigned b2 = i + 2 < size ? data[i + 2] : 0xFF;
        encoded += BlobAlphabet[b0 >> 2];
        encoded += BlobAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        encoded += BlobAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)];
        encoded += BlobAlphabet[b2 & 0x3F];
    }
    return encoded;
}

// Puts 'level tag' into line_, e.g. '1 NAME'; the caller adds the value and the line end.
void GedcomLineWriter::AppendLevelTag(int level, const char* tag)
{
    char number[16];
    const int length = std::snprintf(number, sizeof number, "%i ", level);
    line_.append(number, static_cast<std::size_t>(length));
    line_ += tag;
}

// Sends the collected line and empties line_ for the next one; every method that builds a line in
// line_ ends here.
void GedcomLineWriter::Flush()
{
    sink_->Write(line_.data(), line_.size());
    line_.clear();
}

// Writes no line end; WriteTrailer adds the CR LF through WriteLineEnd.
void GedcomLineWriter::WriteLevelTag(int level, int tag)
{
    AppendLevelTag(level, GedcomTag(tag));
    Flush();
}

void GedcomLineWriter::WriteLineEnd()
{
    sink_->Write("\r\n", 2);
}

void GedcomLineWriter::WriteLine(int level, const char* tag, std::string_view value)
{
    WriteValueLine(level, tag, value, false);
}

void GedcomLineWriter::WriteValueLine(int level, const char* tag, std::string_view value, bool dateEscapes)
{
    AppendLevelTag(level, tag);
    if (!value.empty()) {
        line_ += ' ';
        const std::size_t start = line_.size();
        // An at sign of the text is doubled, as readers take a single one for the start of a pointer or an
        // escape and a doubled one for the sign; a date's calendar escapes ("@#DJULIAN@") stay as they are.
        // ANSEL keeps to the 255 bytes of a value, dropping whole the character whose form does not fit,
        // never a mark without its letter; a Windows text goes out whole, which the program's own import
        // reads at any length.
        std::size_t escapeEnd = 0;
        // The fast path: ANSI text with no at sign is appended whole, and the loop below does not
        // run.
        const bool plain = !Ansel() && value.find('@') == std::string_view::npos;
        if (plain)
            line_.append(value);
        // Otherwise the value goes byte by byte. In ANSEL a byte from 0x80 up takes its table
        // form, an at sign outside a calendar escape becomes '@@', and everything else is kept.
        for (std::size_t i = 0; i < value.size() && !plain; ++i) {
            const char c = value[i];
            const auto byte = static_cast<unsigned char>(c);
            std::string_view form = std::string_view(&c, 1);
            if (byte >= 0x80 && Ansel())
                form = ::Ansel[byte - 0x80];
            else if (c == '@' && i >= escapeEnd) {
                // With dateEscapes, '@#D' opens an escape that runs to the next at sign, or to the
                // end when there is none, and escapeEnd then covers it so that its closing sign is
                // not doubled. For '@#DJULIAN@ 1700/01', escapeEnd becomes 10 and both at signs
                // stay single.
                if (dateEscapes && value.substr(i, 3) == "@#D") {
                    const std::size_t close = value.find('@', i + 1);
                    escapeEnd = close == std::string_view::npos ? value.size() : close + 1;
                } else {
                    form = "@@";
                }
            }
            // The 255-byte bound counts from the first value byte, so level and tag do not use it
            // up. A form that would cross the bound ends the value there.
            if (Ansel() && line_.size() - start + form.size() > ValueLimit)
                break;
            line_.append(form);
        }
        // Runs over the converted value from either path, so any CR or LF in it becomes a blank
        // before the CR LF that ends the line.
        for (std::size_t i = start; i < line_.size(); ++i)
            if (line_[i] == '\r' || line_[i] == '\n')
                line_[i] = ' ';
    }
    line_ += "\r\n";
    Flush();
}

// Formatted straight into the sink, bypassing line_ and the ANSEL conversion. For example, tag
// INDI with prefix 'I' and id 12 gives '0 @I12@ INDI'.
void GedcomLineWriter::WriteRecordHead(int tag, const char* prefix, std::int64_t id)
{
    char text[48];
    std::snprintf(text, sizeof text, "0 @%s%lld@ %s\r\n", prefix, static_cast<long long>(id), GedcomTag(tag));
    sink_->Write(std::string_view(text));
}

// For example, level 1 with FAMS, 'F' and id 3 gives '1 FAMS @F3@'.
void GedcomLineWriter::WritePointerLine(int level, int tag, const char* prefix, std::int64_t id)
{
    char text[48];
    std::snprintf(text, sizeof text, "%i %s @%s%lld@\r\n", level, GedcomTag(tag), prefix, static_cast<long long>(id));
    sink_->Write(std::string_view(text));
}

// Walks the text piece by piece: a piece ends at the next CR or LF, or after NotePieceLength
// characters. The first piece takes the given level and tag; each later piece goes at level + 1,
// as CONT after a break and CONC after a cut. For example, 'ab\r\ncd' gives '1 NOTE ab' and '2
// CONT cd', and an empty text gives one line with no value.
void GedcomLineWriter::WriteNoteText(int level, int tag, std::string_view text)
{
    std::size_t position = 0;
    bool first = true;
    bool afterBreak = false;
    do {
        std::size_t end = text.find_first_of("\r\n", position);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > position + NotePieceLength) {
            end = position + NotePieceLength;
            // A reader may drop the blanks at either side of a CONC value: the cut falls between two
            // characters that are not blanks where the piece has such a place.
            std::size_t cut = end;
            // Steps back while either side of the cut is a blank. If no such place exists after
            // the piece's first character, the cut stays at 72, blanks and all.
            while (cut > position + 1 && (text[cut] == ' ' || text[cut - 1] == ' '))
                --cut;
            if (cut > position + 1)
                end = cut;
        }
        const std::string_view piece = text.substr(position, end - position);
        if (first)
            WriteLine(level, tag, piece);
        else
            WriteLine(level + 1, afterBreak ? GedcomCont : GedcomConc, piece);
        first = false;
        position = end;
        afterBreak = false;
        // Consumes the break here, a CR LF pair as one. The next piece is then a CONT line even
        // when it is empty, as with two breaks in a row.
        if (position < text.size() && (text[position] == '\r' || text[position] == '\n')) {
            afterBreak = true;
            const bool pair = text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n';
            position += pair ? 2 : 1;
        }
        // A break at the very end is kept as an empty CONT line.
    } while (position < text.size() || (afterBreak && position == text.size()));
}

// For example, 100 bytes make 34 groups, or 136 characters, written as CONT lines of 72 and 64
// characters.
void GedcomLineWriter::WriteBlobData(int level, const std::uint8_t* data, std::size_t size)
{
    const std::string encoded = EncodeBlob(data, size);
    for (std::size_t i = 0; i < encoded.size(); i += BlobLineLength)
        WriteLine(level, GedcomCont, std::string_view(encoded).substr(i, BlobLineLength));
}

// dateEscapes keeps the calendar escape's at signs single; an empty text means the range has
// nothing to write.
void GedcomLineWriter::WriteDateLine(int level, const DateRange& range, const char* hijriPicture)
{
    const std::string text = GedcomDateText(range, hijriPicture);
    if (!text.empty())
        WriteValueLine(level, GedcomTag(GedcomDate), text, true);
}

// Maps the four known grades to QUAY 3 down to 0. Any other grade gives -1, and the caller then
// writes no QUAY line.
int GedcomCertainty(std::uint8_t grade)
{
    switch (grade) {
    case ExcerptQualityVeryGood:
        return 3;
    case ExcerptQualityGood:
        return 2;
    case ExcerptQualityQuestionable:
        return 1;
    case ExcerptQualityPoor:
        return 0;
    default:
        return -1;
    }
}
