/*
 * Tests NameParts, a fixed-size field in which each part is one type byte followed by its text,
 * and the field ends at its first zero byte. Make packs a list of typed texts into such a field,
 * and PartsOf reads one back through Count, TypeOf and TextOf, so every test compares plain
 * vectors of Part. The tests cover splitting by Normalise, the control-character rule of Set,
 * building empty structures from comma-separated codes, joining by Format, and raw editing with
 * Append, Set, Swap and CopyTo.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/name_parts.h"

namespace {

// One part as the tests see it; the defaulted equality lets EXPECT_EQ compare whole vectors of
// parts.
struct Part {
    std::uint8_t type;
    std::string text;
    bool operator==(const Part&) const = default;
};

NameParts Make(const std::vector<Part>& parts)
{
    // Zero-filled so that the field is terminated however many bytes are copied into it.
    char field[NamePartsSize] = {};
    std::string bytes;
    for (const Part& part : parts)
        bytes += static_cast<char>(part.type) + part.text;
    // At most NamePartsSize - 1 bytes are copied, so an over-long list is cut and the last byte
    // stays zero.
    bytes.copy(field, NamePartsSize - 1);
    return NameParts(field);
}

std::vector<Part> PartsOf(const NameParts& name)
{
    std::vector<Part> parts;
    for (int i = 0; i < name.Count(); ++i)
        parts.push_back({name.TypeOf(i), name.TextOf(i)});
    return parts;
}

TEST(NameParts, NormaliseSplitsAtEveryBlankAndDropsEmptyParts)
{
    struct Case {
        const char* what;
        std::vector<Part> before;
        std::vector<Part> after;
    };
    // Each case lists the parts before and after Normalise. Every run of blanks ends a part, and
    // each new piece keeps the type of the part it came from. Parts left with no characters, such
    // as "" or "   ", are removed, so a name made only of empty parts ends with none.
    const Case cases[] = {
        {"two given names in one part",
         {{NamePartGiven, "Anna Maria"}, {NamePartSurname, "Berg"}},
         {{NamePartGiven, "Anna"}, {NamePartGiven, "Maria"}, {NamePartSurname, "Berg"}}},
        {"two blanks between", {{NamePartGiven, "Anna  Maria"}}, {{NamePartGiven, "Anna"}, {NamePartGiven, "Maria"}}},
        {"leading and trailing blanks",
         {{NamePartSurname, " von Berg "}},
         {{NamePartSurname, "von"}, {NamePartSurname, "Berg"}}},
        {"three words",
         {{NamePartNickname, "Big Old Per"}},
         {{NamePartNickname, "Big"}, {NamePartNickname, "Old"}, {NamePartNickname, "Per"}}},
        {"empty parts and a part of blanks",
         {{NamePartPrefix, ""}, {NamePartGiven, "Anna"}, {NamePartMiddle, "   "}, {NamePartSurname, ""}},
         {{NamePartGiven, "Anna"}}},
        {"nothing but empty parts", {{NamePartGiven, ""}, {NamePartSurname, ""}}, {}},
        {"nothing to do",
         {{NamePartGiven, "Anna"}, {NamePartSurname, "Berg"}},
         {{NamePartGiven, "Anna"}, {NamePartSurname, "Berg"}}},
    };
    for (const Case& c : cases) {
        NameParts name = Make(c.before);
        name.Normalise();
        EXPECT_EQ(PartsOf(name), c.after) << c.what;
    }
}

TEST(NameParts, NormaliseOfAFullFieldStillFits)
{
    // 127 bytes: one type byte and 126 characters, 62 of them blanks.
    std::string words = "ab";
    // "ab" plus 62 times " a" is 2 + 124 = 126 characters; with its type byte the field holds 127
    // bytes and the terminator.
    for (int i = 0; i < 62; ++i)
        words += " a";
    ASSERT_EQ(words.size(), 126u);
    NameParts name = Make({{NamePartGiven, words}});
    name.Normalise();
    // Each of the 62 blanks becomes the type byte of a new part, so the byte count stays 127 and
    // the 63 words become 63 parts; Format puts the blanks back and gives the original words.
    ASSERT_EQ(name.Count(), 63);
    EXPECT_EQ(name.TextOf(0), "ab");
    EXPECT_EQ(name.TextOf(62), "a");
    EXPECT_EQ(name.Format(), words);
}

TEST(NameParts, TypedControlCharactersBecomeBlanksAndSoSeparateParts)
{
    NameParts name = Make({{NamePartGiven, ""}});
    // Set turns tab, carriage return and line feed into blanks, as the expected "Anna Maria  "
    // shows, so no control character is left in the text to be taken for a type byte; Normalise
    // then splits at them and drops the empty tails.
    ASSERT_TRUE(name.Set(0, NamePartGiven, "Anna\tMaria\r\n"));
    EXPECT_EQ(PartsOf(name), (std::vector<Part>{{NamePartGiven, "Anna Maria  "}}));
    name.Normalise();
    EXPECT_EQ(PartsOf(name), (std::vector<Part>{{NamePartGiven, "Anna"}, {NamePartGiven, "Maria"}}));
}

TEST(NameParts, StandardStructuresAddOneEmptyPartPerKnownCode)
{
    struct Case {
        const char* codes;
        std::vector<std::uint8_t> types;
    };
    // Each known code adds one part with no text, in the order of the codes; where no named
    // constant is used, the expected types are given as plain numbers.
    const Case cases[] = {
        {"GIVN,SURN", {NamePartGiven, NamePartSurname}},
        {"PREF,GIVN,SURN,SUFX", {NamePartPrefix, NamePartGiven, NamePartSurname, NamePartSuffix}},
        {"UNKW,OTH,COGN,RELN,NICK,PATR,MATR,ART,OCCN,LOCN,MIDL,TEKN", {1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 16}},
        // Codes are compared exactly: other spellings and blanks are unknown and skipped.
        {"GIVN,givn, SURN,XYZ,,SURN", {NamePartGiven, NamePartSurname}},
        {"", {}},
    };
    for (const Case& c : cases) {
        NameParts name;
        name.AddStandardStructure(c.codes);
        std::vector<std::uint8_t> types;
        for (int i = 0; i < name.Count(); ++i) {
            types.push_back(name.TypeOf(i));
            EXPECT_EQ(name.TextOf(i), "") << c.codes;
        }
        EXPECT_EQ(types, c.types) << c.codes;
    }
}

TEST(NameParts, AStructureLongerThanTheFieldKeepsThePartsThatFit)
{
    std::string codes = "GIVN";
    // One GIVN and 200 SURN codes ask for 201 parts, but each empty part still needs its type
    // byte, so 127 parts fill the field and the rest are dropped; Append then has no room.
    for (int i = 0; i < 200; ++i)
        codes += ",SURN";
    NameParts name;
    name.AddStandardStructure(codes);
    EXPECT_EQ(name.Count(), 127);
    EXPECT_EQ(name.TypeOf(0), NamePartGiven);
    EXPECT_FALSE(name.Append());
}

TEST(NameParts, FormatJoinsEveryPartBySingleBlanks)
{
    // Format puts one blank between neighbouring parts, even empty ones: two empty parts give " ",
    // and a trailing empty part leaves a trailing blank.
    EXPECT_EQ(Make({{NamePartGiven, "Anna"}, {NamePartSurname, "Berg"}}).Format(), "Anna Berg");
    // An empty part keeps its place between single blanks.
    EXPECT_EQ(Make({{NamePartGiven, "Anna"}, {NamePartMiddle, ""}, {NamePartSurname, "Berg"}}).Format(), "Anna  Berg");
    EXPECT_EQ(Make({{NamePartGiven, ""}, {NamePartSurname, ""}}).Format(), " ");
    EXPECT_EQ(Make({{NamePartGiven, "Anna"}, {NamePartSurname, ""}}).Format(), "Anna ");
    EXPECT_EQ(Make({}).Format(), "");
    // A field with no parts is empty, but a single empty part already counts as a part.
    EXPECT_TRUE(Make({}).IsEmpty());
    EXPECT_FALSE(Make({{NamePartGiven, ""}}).IsEmpty());
}

TEST(NameParts, CodesAndLanguageKeys)
{
    // NamePartTypeOfCode answers 0 for an empty code and for a code that only starts a known one;
    // the key functions put fixed text before the code or the standard number.
    EXPECT_EQ(NamePartTypeOfCode("GIVN"), NamePartGiven);
    EXPECT_EQ(NamePartTypeOfCode("TEKN"), NamePartTeknonym);
    EXPECT_EQ(NamePartTypeOfCode(""), 0);
    EXPECT_EQ(NamePartTypeOfCode("GIV"), 0);
    EXPECT_EQ(NamePartTypeKey(NamePartSurname), "ADVNAME_TYPE_SURN");
    EXPECT_EQ(NameStandardKey(1), "ADVNAME_STD1");
}

TEST(NameParts, EditingWorksOnTheNamesOwnTypes)
{
    NameParts name = Make({{NamePartGiven, "Anna"}, {NamePartSurname, "Berg"}});
    // Append adds a part of type NamePartUnknown; Set refuses a type past NamePartTypeCount and
    // returns false.
    ASSERT_TRUE(name.Append());
    EXPECT_EQ(name.TypeOf(2), NamePartUnknown);
    EXPECT_TRUE(name.Set(2, NamePartTeknonym, "x"));
    EXPECT_FALSE(name.Set(2, NamePartTypeCount + 1, "y"));
    // Swap(1) exchanges part 1 with the part after it.
    name.Swap(1);
    EXPECT_EQ(PartsOf(name),
              (std::vector<Part>{{NamePartGiven, "Anna"}, {NamePartTeknonym, "x"}, {NamePartSurname, "Berg"}}));
    char field[NamePartsSize];
    name.CopyTo(field);
    // CopyTo writes the raw bytes, each type byte followed by its text. The literal is split
    // because a hex escape takes every hex digit that follows it, so "\x06Anna" would read the A
    // as part of the escape.
    EXPECT_EQ(std::string(field), "\x06"
                                  "Anna"
                                  "\x10"
                                  "x"
                                  "\x04"
                                  "Berg");
}

} // namespace
