/*
 * Works out which members to offer when the editor's user types a full stop. MemberCompletion
 * takes the letters before the stop. After another stop, those letters are read as a type name;
 * otherwise GetScriptVariableType finds the variable's type from the built-in objects, the report
 * type's inputs, and then the script's object declarations. MemberListOf maps that type to a fixed
 * list of member names. The script is cut into lines by the same ScriptLines the run uses.
 */
#include "report/run/script_completion.h"

#include <cstring>
#include <string>

#include "report/language/report_value.h"
#include "report/language/script_colouring.h"
#include "report/output/report_type.h"
#include "report/run/report_run.h"
#include "report/run/script_lines.h"

namespace {

// Pairs a value type with its member names, separated by spaces; a trailing "(" marks a member
// that takes arguments.
struct MemberList {
    std::int32_t type;
    const char* members;
};

// Searched in order for the first matching type. Scalar types have no entry, so they get no list.
// The SYSTEM entry offers whole dotted paths.
constexpr MemberList MemberLists[] = {
    {ReportDatabase, "COPYRIGHT NAME NATTRIBUTE NEVENTS NOBJECTIVES NPERSONS NREPOSITORIES NSOURCES OBJECTIVE( "
                     "OWNERNAME PERSON( REPOSITORY( SOURCE("},
    {ReportRepository, "ADDRESS EMAIL ID NAME NOTE NSOURCES REPREF( URL"},
    {ReportSource, "AUTHOR COPY EXCERPT( ID MEDIUM NOTE NEXCERPTS NREPOSITORIES NSUBORDINATES NTASKS PUBLISHED "
                   "REPREF( SERIAL SERIALTYPE SHORTTITLE SUBORDINATE( TASK( SUPERIOR TEXT TITLE TYPE"},
    {ReportPerson, "BIRTH CHILD( DEATH DETAIL( EXCERPT( FAMILY( FATHER ID MARRIAGE MARRIAGE( MOTHER NAME NCHILDREN "
                   "NDETAILS NEXCERPTS NFAMILIES NOBJECTS NOTE NTASKS OBJECT( SEX TASK( TIMELINE("},
    {ReportObjective, "ID NSUBTASKS PRIORITY PROBLEM SOLUTION STATUS TASK( TITLE"},
    {ReportTask, "OBJECTIVE PERSON PROBLEM SOLUTION SOURCE STATUS STATUSTEXT TITLE"},
    {ReportDetail, "ALIAS ATTRIBUTE EVENT FORMATTED INFORMATION PERSON RELATIONSHIP ROLE TYPE"},
    {ReportRepRef, "CALLNUMBER NOTE REPOSITORY SOURCE"},
    {ReportExcerpt, "NOTE PAGE QUALITY SOURCE TEXT"},
    {ReportAttribute, "ADDRESS DATE EXCERPT( FORMATTED NEXCERPTS NOTE PERSON PLACE PRIVACY TEXT TYPE VALUE"},
    {ReportEvent, "ADDRESS DATE EXCERPT( FORMATTED NEXCERPTS NOTE NPARTICIPANTS PARTICIPANT( PLACE PRIVACY TYPE"},
    {ReportObject, "DESCRIPTION ORGFILENAME TYPE NOTE"},
    {ReportAddress, "CITY COUNTRY FAX INLINE LINE1 LINE2 PHONE"},
    {ReportAlias, "DATE EXCERPT( FORMATTED NAME NEXCERPTS NOTE PERSON PRIVACY"},
    {ReportAttributeType, "CLASS DESCRIPTION GEDCOMTAG KIND"},
    {ReportPeriod, "BDATE EDATE FDATE FORMATTED SDATE TDATE TEXT YEAR"},
    {ReportEventType, "CLASS DESCRIPTION GEDCOMTAG NROLES"},
    {ReportFamily, "CHILD( NCHILDREN SPOUSE MARRIED"},
    {ReportInformation, "EXCERPT( FORMATTED NEXCERPTS NOTE PERSON PRIVACY TEXT"},
    {ReportName, "FORENAME FORMATTED NPARTS PART( PARTTYPE( PERSON SORTKEY SUFFIX SURNAME"},
    {ReportPlace, "FORMATTED NPARTS PART( PARTTYPE( PREFIX SIMPLE"},
    {ReportRelationship, "CHILD EXCERPT( FORMATTED NEXCERPTS NOTE PARENT PRIVACY RELATION"},
    {ReportDate, "CALENDAR DAY FORMATTED HOURS MINUTES MODIFIER MONTH YEAR"},
    {ReportTableType, "ALIGN BACKGROUNDCOLOR( BORDER CELLALIGN( FONTSIZE( MARGINBOTTOM MARGINLEFT MARGINRIGHT "
                      "MARGINTOP PRINT STYLE( VALUE( WIDTH("},
    {ReportStackType, "BOTTOM INSERT( SIZE TOP"},
    {ReportSortListType, "DATA( FIND FIRST INSERT( ITEM( LAST NEXT( PREVIOUS( SIZE"},
    {ReportMapType, "DATA( EXIST( INSERT( SIZE"},
    {ReportTextBoxType, "ALIGN ANGLE BACKGROUNDCOLOR BORDER BORDERCOLOR FONTSIZE HEIGHT MARGINBOTTOM MARGINLEFT "
                        "MARGINRIGHT MARGINTOP PRINT STYLE TEXTCOLOR VALUE WIDTH"},
    {ReportPictureType, "ALIGN BORDER BORDERCOLOR MAXHEIGHT MAXWIDTH RESIZE PRINT SET( TEXT"},
    {ReportMapStringType, "DATA( EXIST( INSERT( SIZE"},
    {ReportCalendar, "ADDDAYS( ADDMONTHS( ADDYEARS( CALENDAR DATE DAY DAYSPERWEEK FORMATTED MJD MONTH RATADIE "
                         "TJD WEEKDAY YEAR"},
    {ReportParagraphType, "ADDTEXT ALIGN COLOR FONT FONTSIZE PRINT STYLE TEXT"},
    {ReportChart, "ADDPOINT( ALIGN BORDER BORDERCOLOR COLOR FONTSIZE HEIGHT MARGINBOTTOM MARGINLEFT MARGINRIGHT "
                      "MARGINTOP PRINT SHOWLABELS SHOWVALUES SHOWXGRID SHOWYGRID TYPE WIDTH"},
    {ReportTimeline, "AUTHOR DESCRIPTION ENDDATE FILE FROM( NENTRIES STARTDATE TEXT( TITLE TO("},
    {ReportSectorType, "ALIGN BACKGROUNDCOLOR BORDER BORDERCOLOR FONTSIZE INNERRADIUS MARGINBOTTOM MARGINLEFT "
                       "MARGINRIGHT MARGINTOP OUTERRADIUS POSITIONANGLE PRINT STYLE TEXTCOLOR VALUE WIDTHANGLE"},
    {ReportSystemType, "CURRENTDATE.DAY CURRENTDATE.MONTH CURRENTDATE.YEAR"},
    {ReportSettingsType, "SHOWID"},
};

// The keywords that declare object variables, each with its space, in the order they are tried.
struct Declaration {
    // Each keyword carries its trailing space, so "MAP " does not match a line starting "MAPSTRING
    // X", because the fourth character there is S; "OBJECT " and "OBJECTIVE " are kept apart in
    // the same way.
    std::string_view keyword;
    std::int32_t type;
};
constexpr Declaration Declarations[] = {
    {"ATTRIBUTE ", ReportAttribute},  {"CALENDAR ", ReportCalendar}, {"CHART ", ReportChart},
    {"DETAIL ", ReportDetail},        {"EVENT ", ReportEvent},           {"EXCERPT ", ReportExcerpt},
    {"MAP ", ReportMapType},          {"MAPSTRING ", ReportMapStringType}, {"OBJECT ", ReportObject},
    {"OBJECTIVE ", ReportObjective},  {"PERSON ", ReportPerson},         {"PARAGRAPH ", ReportParagraphType},
    {"PICTURE ", ReportPictureType},  {"REPOSITORY ", ReportRepository}, {"REPREF ", ReportRepRef},
    {"SECTOR ", ReportSectorType},    {"SORTLIST ", ReportSortListType}, {"SOURCE ", ReportSource},
    {"STACK ", ReportStackType},      {"TABLE ", ReportTableType},       {"TASK ", ReportTask},
    {"TEXTBOX ", ReportTextBoxType},  {"TIMELINE ", ReportTimeline},
};

// Whether the declaration line `text` (after its keyword) declares `name`.
bool Declares(std::string_view text, std::string_view name)
{
    // Walks a list such as "P, Q[10], R": each name is compared, then dimensions and separators
    // are skipped. The walk stops at the first character that cannot start a name, such as "=" or
    // the end.
    std::size_t i = 0;
    while (i < text.size() && IsScriptBlank(text[i]))
        ++i;
    while (i < text.size() && IsScriptLetter(text[i])) {
        const std::size_t start = i;
        while (i < text.size() && (IsScriptLetter(text[i]) || IsScriptDigit(text[i])))
            ++i;
        // Exact, case-sensitive comparison of the whole name.
        if (text.substr(start, i - start) == name)
            return true;
        // An array's dimensions, then what separates the names.
        if (i < text.size() && text[i] == '[') {
            const std::size_t close = text.find(']', i);
            // Without a closing bracket, the rest of the line is taken as dimensions and no
            // further name is read.
            i = close == std::string_view::npos ? text.size() : close;
        }
        while (i < text.size() && (IsScriptBlank(text[i]) || text[i] == ',' || text[i] == ']'))
            ++i;
    }
    return false;
}

} // namespace

const char* MemberListOf(std::int32_t type)
{
    // Linear scan of MemberLists; type 0, returned for unknown variables, matches no entry and
    // gives null.
    for (const MemberList& list : MemberLists)
        if (list.type == type)
            return list.members;
    return nullptr;
}

std::int32_t GetScriptVariableType(const ReportTypeHeader& header, std::string_view script, std::string_view name)
{
    // The built-in names come first, so an input or declaration of the same name never changes
    // their type here.
    if (name == "DATABASE")
        return ReportDatabase;
    if (name == "SYSTEM")
        return ReportSystemType;
    if (name == "SETTINGS")
        return ReportSettingsType;
    for (int i = 0; i < header.inputCount && i < ReportTypeInputCapacity; ++i) {
        const ReportTypeInput& input = header.inputs[i];
        // The input's name field is fixed-size and may be unterminated; strnlen bounds it to the
        // field.
        const std::string_view variable(input.variableName, ::strnlen(input.variableName, sizeof input.variableName));
        if (variable == name)
            return InputVariableType(input.kind);
    }
    // The lines as the run cuts them: at each CR.
    const std::string text(script);
    ScriptLines lines;
    lines.Build(text.c_str());
    for (std::int32_t index = 0; index < lines.Count(); ++index) {
        const char* start = lines.Line(index);
        const char* end = start;
        // Each line pointer runs on to the end of the whole script, so the line's own end, at CR
        // or the end, is found here.
        while (*end != '\0' && *end != '\r')
            ++end;
        std::string_view line(start, static_cast<std::size_t>(end - start));
        while (!line.empty() && IsScriptBlank(line.front()))
            line.remove_prefix(1);
        for (const Declaration& declaration : Declarations)
            if (line.substr(0, declaration.keyword.size()) == declaration.keyword) {
                if (Declares(line.substr(declaration.keyword.size()), name))
                    return declaration.type;
                break;
            }
    }
    return 0;
}

const char* MemberCompletion(const ReportTypeHeader& header, std::string_view script, std::string_view line)
{
    std::size_t start = line.size();
    // Only letters are scanned back: for "P2" the last character is a digit, the word is empty,
    // and nothing is offered.
    while (start > 0 && IsScriptLetter(line[start - 1]))
        --start;
    const std::string_view word = line.substr(start);
    if (word.empty())
        return nullptr;
    std::int32_t type = 0;
    // For X.DATE the word DATE is looked up as a type name, whatever X is; a word without a stop
    // before it is looked up as a variable instead.
    if (start > 0 && line[start - 1] == '.') {
        // A chain such as E.DATE.: the member names the type of what it gives.
        const std::string name(word);
        type = GetReportTypeCode(name.c_str());
    } else {
        type = GetScriptVariableType(header, script, word);
    }
    return MemberListOf(type);
}
