/*
 * Maps the Document, Data and Font pages of the report options onto the ReportSettings block.
 * Every changed value is also written to the Report section through Settings. Two tables drive the
 * Data and Font pages: each row pairs the language key of its label with its value names in the
 * store. A Data row also holds a pointer to its ReportSettings member, so the row index alone
 * links page row, field and stored name. Store keeps block and store in step by writing both.
 */
#include "report/run/report_options.h"

#include "language/language_table.h"

namespace {

constexpr const char* Section = "Report";

// key labels the row; value is the stored value's name; field selects the member of
// ReportSettings.
struct DataRow {
    const char* key;
    const char* value;
    std::int32_t ReportSettings::*field;
};

// A row's index is its row on the Data page; ReportDataRowField, ReportDataRowKey and
// ApplyDataOptions all index this table.
const DataRow DataRows[ReportDataRowCount] = {
    {LanguageKey("REPORT_DATA_PERSONS"), "IncludePersons", &ReportSettings::IncludePersons},
    {LanguageKey("REPORT_DATA_EVENTS"), "IncludeEvents", &ReportSettings::IncludeEvents},
    {LanguageKey("REPORT_DATA_ATTRIBUTES"), "IncludeAttributes", &ReportSettings::IncludeAttributes},
    {LanguageKey("REPORT_DATA_NAMES"), "IncludeAlias", &ReportSettings::IncludeAlias},
    {LanguageKey("REPORT_DATA_RELATIONSHIPS"), "IncludeRelationships", &ReportSettings::IncludeRelationships},
    {LanguageKey("REPORT_DATA_INFOS"), "IncludeInfos", &ReportSettings::IncludeInfos},
    {LanguageKey("REPORT_DATA_OBJECTS"), "IncludeObjects", &ReportSettings::IncludeObjects},
    {LanguageKey("REPORT_DATA_PLACES"), "IncludePlaces", &ReportSettings::IncludePlaces},
    {LanguageKey("REPORT_DATA_ADDRESSES"), "IncludeAddresses", &ReportSettings::IncludeAddresses},
    {LanguageKey("REPORT_DATA_NOTES"), "IncludeNotes", &ReportSettings::IncludeNotes},
    {LanguageKey("REPORT_DATA_REPOSITORIES"), "IncludeRepositories", &ReportSettings::IncludeRepositories},
    {LanguageKey("REPORT_DATA_SOURCES"), "IncludeSources", &ReportSettings::IncludeSources},
    {LanguageKey("REPORT_DATA_RESEARCH"), "IncludeResearch", &ReportSettings::IncludeResearch},
};

// The block gets the value first, then the store. The value is stored as its unsigned bit pattern:
// -1 becomes 0xFFFFFFFF.
void Store(std::int32_t& field, std::int32_t value, const char* name)
{
    field = value;
    Settings::WriteDword(Section, name, static_cast<std::uint32_t>(value));
}

} // namespace

DocumentOptions DocumentOptionsShown(const ReportSettings& settings, bool graphics)
{
    DocumentOptions options;
    options.includeTitle = settings.IncludeTitle != 0;
    // A graphics report always shows a title page, and never page numbers or a person or source
    // index. Alignment and multicolumn are shown as stored.
    options.titlePage = graphics || settings.Titlepage != 0;
    options.pageNumbering = !graphics && settings.PageNumbering != 0;
    options.pageNumberAlignment = settings.PageNumberAlignment;
    options.personIndex = !graphics && settings.PersonIndex != 0;
    options.multicolumnIndex = settings.MulticolumnIndex != 0;
    options.sourceIndex = !graphics && settings.SourceIndex != 0;
    return options;
}

void ApplyDocumentOptions(ReportSettings& settings, const DocumentOptions& options, bool graphics)
{
    Store(settings.IncludeTitle, options.includeTitle ? 1 : 0, "IncludeTitle");
    // Since the graphics page shows a forced title page, writing it back would replace the stored
    // choice.
    if (!graphics) {
        Store(settings.Titlepage, options.titlePage ? 1 : 0, "Titlepage");
        Store(settings.PageNumbering, options.pageNumbering ? 1 : 0, "PageNumbering");
    }
    Store(settings.PageNumberAlignment, options.pageNumberAlignment, "PageNumberAlignment");
    if (!graphics) {
        Store(settings.PersonIndex, options.personIndex ? 1 : 0, "PersonIndex");
        Store(settings.SourceIndex, options.sourceIndex ? 1 : 0, "SourceIndex");
    }
    Store(settings.MulticolumnIndex, options.multicolumnIndex ? 1 : 0, "MulticolumnIndex");
}

std::int32_t* ReportDataRowField(ReportSettings& settings, int row)
{
    // An out-of-range row gives null, so callers must check before writing through it.
    return row >= 0 && row < ReportDataRowCount ? &(settings.*DataRows[row].field) : nullptr;
}

const char* ReportDataRowKey(int row)
{
    // An out-of-range row gives an empty key rather than null.
    return row >= 0 && row < ReportDataRowCount ? DataRows[row].key : "";
}

void ApplyDataOptions(ReportSettings& settings, std::int32_t privacyLevel, const bool (&switches)[ReportDataRowCount])
{
    // The privacy level is stored as given, with no range check here.
    Store(settings.PrivacyLevel, privacyLevel, "PrivacyLevel");
    for (int row = 0; row < ReportDataRowCount; ++row)
        Store(settings.*DataRows[row].field, switches[row] ? 1 : 0, DataRows[row].value);
}

namespace {

struct FontValues {
    const char* key;
    const char* font;
    const char* size;
    const char* colour;
};

// Indexed by style, from normal text through the fourth heading level.
const FontValues ReportFontValues[ReportFontCount] = {
    {LanguageKey("FONT_NORMAL"), "NormalFont", "NormalFontSize", "NormalFontColor"},
    {LanguageKey("FONT_PICTEXT"), "PictureFont", "PictureFontSize", "PictureFontColor"},
    {LanguageKey("FONT_TITLE"), "TitleFont", "TitleFontSize", "TitleFontColor"},
    {LanguageKey("FONT_HEADING1"), "Heading1Font", "Heading1FontSize", "Heading1FontColor"},
    {LanguageKey("FONT_HEADING2"), "Heading2Font", "Heading2FontSize", "Heading2FontColor"},
    {LanguageKey("FONT_HEADING3"), "Heading3Font", "Heading3FontSize", "Heading3FontColor"},
    {LanguageKey("FONT_HEADING4"), "Heading4Font", "Heading4FontSize", "Heading4FontColor"},
};

} // namespace

const char* ReportFontKey(int style)
{
    return style >= 0 && style < ReportFontCount ? ReportFontValues[style].key : "";
}

void ApplyReportFont(ReportSettings& settings, int style, const LogFont& font, std::int32_t points, std::uint32_t colour)
{
    // An out-of-range style changes nothing, neither the block nor the store.
    if (style < 0 || style >= ReportFontCount)
        return;
    const FontValues& values = ReportFontValues[style];
    settings.Fonts[style] = font;
    settings.FontSizes[style] = points;
    settings.FontColors[style] = colour;
    Settings::WriteDword(Section, values.size, static_cast<std::uint32_t>(points));
    Settings::WriteDword(Section, values.colour, colour);
    // The font is stored as the raw bytes of the LogFont, sizeof font of them.
    Settings::WriteBinary(Section, values.font, &font, sizeof font);
}
