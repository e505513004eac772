#include <gtest/gtest.h>

#include <string>

#include "report/run/tests/run_support.h"

namespace {

using run_test::CheckCases;
using run_test::ScriptCase;

TEST(ControlFlow, Loops)
{
    const ScriptCase cases[] = {
        {"INTEGER I|FOR I = 1 TO 3|PRINT I|NEXT|PRINT I", "1,2,3,4"},
        {"INTEGER I|FOR I = 5 TO 1|PRINT I|NEXT|PRINT I", "5"},
        // The pass for the largest INTEGER is the last; the variable then wraps as INTEGER arithmetic does.
        // (The count leaves a loop that did not end.)
        {"INTEGER I, K = 0|FOR I = 2147483646 TO 2147483647|PRINT I|K = K + 1|IF (K = 4) GOTO OUT|NEXT|:OUT|PRINT I",
         "2147483646,2147483647,-2147483648"},
        // The end is read again on every pass.
        {"INTEGER I, N = 5|FOR I = 1 TO N|PRINT I|N = 2|NEXT", "1,2"},
        {"INTEGER I = 0|WHILE (I < 3)|I = I + 1|PRINT I|WEND|PRINT \"x\"", "1,2,3,x"},
        {"WHILE (0 > 1)|PRINT \"in\"|WEND|PRINT \"out\"", "out"},
        {"INTEGER I = 0|REPEAT|I = I + 1|PRINT I|UNTIL (I = 2)|PRINT \"x\"", "1,2,x"},
        // Nested loops of the same kind.
        {"INTEGER I, J|FOR I = 1 TO 2|FOR J = 1 TO 2|PRINT I|PRINT J|NEXT|NEXT", "1,1,1,2,2,1,2,2"},
        {"INTEGER I = 0|WHILE (I < 2)|I = I + 1|WHILE (0 > 1)|WEND|PRINT I|WEND", "1,2"},
        // A loop on the first line of the script.
        {"WHILE (0 > 1)|WEND|PRINT \"after\"", "after"},
    };
    CheckCases(cases);
}

TEST(ControlFlow, LoopOpenTestsTheKindOfTheEntry)
{
    // The GOSUB entry on top stands on the line before the WHILE: the WHILE still opens its own loop and
    // its WEND goes back to it, and the RETURN then finds the GOSUB.
    const ScriptCase cases[] = {
        {"INTEGER I = 0|GOSUB S|PRINT \"back\"|END|:S|GOSUB T|RETURN|:T|WHILE (I < 2)|I = I + 1|PRINT I|WEND|RETURN",
         "1,2,back"},
        {"INTEGER I, K = 0|GOSUB S|PRINT \"back\"|END|:S|GOSUB T|RETURN|:T|FOR I = 1 TO 2|PRINT I|NEXT|RETURN",
         "1,2,back"},
        // A REPEAT stores its own line, which is the line before a WHILE or FOR right after it: that entry is
        // no open loop of theirs, so each opens its own, and its WEND or NEXT and the UNTIL find theirs.
        {"INTEGER I = 0|REPEAT|WHILE (I < 2)|I = I + 1|PRINT I|WEND|UNTIL (1 = 1)|PRINT \"x\"", "1,2,x"},
        {"INTEGER I|REPEAT|FOR I = 1 TO 2|PRINT I|NEXT|UNTIL (1 = 1)|PRINT \"x\"", "1,2,x"},
        {"INTEGER I = 5|REPEAT|WHILE (I < 2)|WEND|UNTIL (1 = 1)|PRINT \"x\"", "x"},
    };
    CheckCases(cases);
}

TEST(ControlFlow, SubroutinesAndJumps)
{
    const ScriptCase cases[] = {
        {"GOSUB SUB|PRINT \"b\"|END|:SUB|PRINT \"a\"|RETURN", "a,b"},
        {"GOTO L|PRINT \"skipped\"|:L|PRINT \"l\"", "l"},
        {"GOTO MISSING|PRINT \"x\"", "x !1:REPORT_ERROR6"},
        {"GOSUB MISSING|RETURN", " !1:REPORT_ERROR6 !2:REPORT_ERROR23"},
        {"RETURN", " !1:REPORT_ERROR23"},
        {"REPEAT|RETURN", " !2:REPORT_ERROR34"},
        {"WHILE (1 = 1)|RETURN", " !2:REPORT_ERROR35"},
        {"INTEGER I|FOR I = 1 TO 2|RETURN", " !3:REPORT_ERROR48"},
        {"UNTIL (1 = 1)", " !1:REPORT_ERROR32"},
        {"WEND", " !1:REPORT_ERROR36"},
        {"NEXT", " !1:REPORT_ERROR47"},
        {"WHILE (0 > 1)|PRINT 1", "1 !1:REPORT_ERROR35"},
        {"INTEGER I|FOR I = 3 TO 1|PRINT 1", "1 !2:REPORT_ERROR48"},
        {"FOR J = 1 TO 2|NEXT", " !1:REPORT_ERROR45 !2:REPORT_ERROR47"},
        {"STRING S|FOR S = 1 TO 2", " !2:REPORT_ERROR46"},
        {"INTEGER I|FOR I 1 TO 2", " !2:REPORT_ERROR1"},
        {"INTEGER I|FOR I = 1 T 2", " !2:REPORT_ERROR1"},
        // A variable declared in a subroutine is gone after its RETURN.
        {"GOSUB S|PRINT X|END|:S|INTEGER X = 1|RETURN", " !2:REPORT_ERROR1"},
        // One declared in a WHILE body outlives the pass, not the loop.
        {"INTEGER I = 0|WHILE (I < 2)|I = I + 1|IF (I = 2) THEN|PRINT X|ENDIF|INTEGER X = 7|WEND|PRINT X",
         "7 !9:REPORT_ERROR1"},
    };
    CheckCases(cases);
}

TEST(ControlFlow, Conditions)
{
    const ScriptCase cases[] = {
        {"IF (1 = 1) THEN|PRINT \"a\"|ELSE|PRINT \"b\"|ENDIF|PRINT \"c\"", "a,c"},
        {"IF (1 = 2) THEN|PRINT \"a\"|ELSE|PRINT \"b\"|ENDIF|PRINT \"c\"", "b,c"},
        {"IF (1 = 2) THEN|PRINT \"a\"|ELSEIF (2 = 2) THEN|PRINT \"b\"|ELSE|PRINT \"c\"|ENDIF", "b"},
        {"IF (1 = 2) THEN|PRINT \"a\"|ELSEIF (2 = 3) THEN|PRINT \"b\"|ELSE|PRINT \"c\"|ENDIF", "c"},
        // Nested blocks inside a skipped branch are passed over whole.
        {"IF (1 = 2) THEN|IF (1 = 1) THEN|PRINT \"n\"|ELSE|PRINT \"m\"|ENDIF|ELSE|PRINT \"e\"|ENDIF", "e"},
        // A false nested IF without ELSE inside a taken branch does not make the outer ELSEIF run.
        {"IF (1 = 1) THEN|IF (1 = 2) THEN|PRINT \"n\"|ENDIF|ELSEIF (1 = 1) THEN|PRINT \"wrong\"|ENDIF|PRINT \"x\"",
         "x"},
        {"IF (1 = 1) GOTO L|PRINT \"no\"|:L|PRINT \"yes\"", "yes"},
        // False with GOTO does nothing, whatever later lines hold.
        {"IF (1 = 2) GOTO L|PRINT \"then\"|:L|PRINT \"l\"", "then,l"},
        {"IF 1 = 1 THEN|ENDIF", " !1:REPORT_ERROR5"},
        {"IF (1 = 1) PRINT 1", " !1:REPORT_ERROR42"},
        {"IF (1 = 2) PRINT 1", " !1:REPORT_ERROR42"},
        {"IF (1 = 2) THEN|PRINT 1", "1 !1:REPORT_ERROR4"},
        {"ELSE|PRINT 1", "1 !1:REPORT_ERROR4"},
    };
    CheckCases(cases);
}

TEST(LineDispatch, KeywordsAndLinesThatDoNothing)
{
    const ScriptCase cases[] = {
        // Blanks, comments, labels (indented or not) and empty lines run nothing.
        {"   |' PRINT 1|\t' PRINT 2|:LABEL|  :ALSO|\t|PRINT 3", "3"},
        // A keyword written with a blank needs it; the others match whatever follows them.
        {"PRINT(1)", " !1:REPORT_ERROR2"},
        {"NEXTI", " !1:REPORT_ERROR47"},
        {"IF (1 = 2) THEN|PRINT 1|ELSEX|PRINT 2|ENDIFY|PRINT 3", "2,3"},
    };
    CheckCases(cases);
}

TEST(ControlFlow, StackHolds256Constructs)
{
    std::string script;
    for (int i = 0; i < 256; ++i)
        script += "REPEAT\r\n";
    run_test::ScriptRun full;
    EXPECT_EQ(run_test::Outcome(full, script + "PRINT 1"), "1");
    run_test::ScriptRun over;
    EXPECT_EQ(run_test::Outcome(over, script + "REPEAT\r\nPRINT 1"), "1 !257:REPORT_ERROR22");
}

} // namespace
