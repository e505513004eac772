// The member completion of the editor: the members offered after a full stop, by the type of the variable
// or of the member before it.
#include "report/run/script_completion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "report/language/report_value.h"
#include "report/output/report_type.h"

namespace {

ReportTypeHeader HeaderWithInput(std::uint8_t kind, const char* variable)
{
    ReportTypeHeader header;
    header.inputCount = 1;
    header.inputs[0].kind = kind;
    std::strncpy(header.inputs[0].variableName, variable, ReportTypeVariableNameSize - 1);
    return header;
}

std::string Offered(const ReportTypeHeader& header, const char* script, const char* line)
{
    const char* list = MemberCompletion(header, script, line);
    return list != nullptr ? list : "<none>";
}

TEST(ScriptCompletion, OffersTheMembersOfTheObjectBeforeTheFullStop)
{
    const ReportTypeHeader header = HeaderWithInput(InputCurrentPerson, "ORIGIN");
    const char* script = "STRING S\r\n  PERSON P, Q[10], R\r\nSOURCE Src\r\nEVENT E\r\nINTEGER N\r\nperson lower\r\n";
    const std::string person = MemberListOf(ReportPerson);
    const struct {
        const char* line;
        std::string offered;
    } cases[] = {
        {"DATABASE", "COPYRIGHT NAME NATTRIBUTE NEVENTS NOBJECTIVES NPERSONS NREPOSITORIES NSOURCES OBJECTIVE( "
                     "OWNERNAME PERSON( REPOSITORY( SOURCE("},
        {"X = SYSTEM", "CURRENTDATE.DAY CURRENTDATE.MONTH CURRENTDATE.YEAR"},
        {"SETTINGS", "SHOWID"},
        {"PRINT ORIGIN", person},
        {"P", person},
        {"IF (Q", person}, // declared as an array
        {"R", person},     // after the array's dimensions
        {"Src", MemberListOf(ReportSource)},
        {"PRINT E.DATE", MemberListOf(ReportDate)}, // a member that names a type
        {"E.PLACE", MemberListOf(ReportPlace)},
        {"PRINT P.FATHER", "<none>"}, // a member that names no type
        {"N", "<none>"},              // scalars are not looked for
        {"S", "<none>"},
        {"lower", "<none>"},          // the keyword's case counts
        {"PRINT 3", "<none>"},        // after a number
        {"X1", "<none>"},             // the letters before the full stop are not the name
        {"", "<none>"},
        {"UNKNOWN", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Offered(header, script, c.line), c.offered) << c.line;
}

TEST(ScriptCompletion, FindsTheTypeOfEachKindOfInput)
{
    const struct {
        std::uint8_t kind;
        std::int32_t type;
    } cases[] = {
        {InputPerson, ReportPerson},         {InputCurrentSource, ReportSource}, {InputRepository, ReportRepository},
        {InputCurrentResearch, ReportObjective}, {InputAttachment, ReportObject}, {InputPlace, ReportPlace},
        {InputFlag, ReportBoolean},          {InputString, ReportString},       {InputColor, ReportInteger},
        {InputChartType, ReportInteger},     {InputTimeline, ReportTimeline},   {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetScriptVariableType(HeaderWithInput(c.kind, "V"), "PERSON V\r\n", "V"), c.type)
            << static_cast<int>(c.kind);
}

TEST(ScriptCompletion, TakesTheFirstDeclarationOfTheName)
{
    ReportTypeHeader header;
    EXPECT_EQ(GetScriptVariableType(header, "SOURCE A\r\nPERSON A\r\n", "A"), ReportSource);
    EXPECT_EQ(GetScriptVariableType(header, "PERSON AB\r\n", "A"), 0);    // the whole name is compared
    EXPECT_EQ(GetScriptVariableType(header, "PERSON A1, B\r\n", "B"), ReportPerson);
    EXPECT_EQ(GetScriptVariableType(header, "PERSON A = 1, B\r\n", "B"), 0); // the line ends at what cannot begin a name
    EXPECT_EQ(GetScriptVariableType(header, "TABLE\tT\r\nMAPSTRING M", "M"), ReportMapStringType);
    EXPECT_EQ(GetScriptVariableType(header, "TABLE\tT\r\n", "T"), 0); // the keyword's space is part of it
    EXPECT_EQ(GetScriptVariableType(header, "", "X"), 0);
}

} // namespace
