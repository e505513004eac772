/*
 * Tests PlaceParts, a field of parts each stored as one type byte followed by its text, back to
 * back. MakePlace packs a list of typed texts into a zero-filled field, and PartsOf reads an
 * object back into such a list. Each test can therefore compare the whole content after Swap,
 * Delete, Append or Set.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/place_parts.h"

namespace {

// One expected part; the defaulted == lets EXPECT_EQ compare whole vectors of them.
struct PlacePart {
    std::uint8_t type;
    std::string text;
    bool operator==(const PlacePart&) const = default;
};

PlaceParts MakePlace(const std::vector<PlacePart>& parts)
{
    char field[PlacePartsSize] = {};
    std::string bytes;
    for (const PlacePart& part : parts)
        bytes += static_cast<char>(part.type) + part.text;
    // At most PlacePartsSize - 1 bytes are copied, so the field's last byte stays zero however
    // long the parts run.
    bytes.copy(field, PlacePartsSize - 1);
    return PlaceParts(field);
}

std::vector<PlacePart> PartsOf(const PlaceParts& place)
{
    std::vector<PlacePart> parts;
    for (int i = 0; i < place.Count(); ++i)
        parts.push_back({place.TypeOf(i), place.TextOf(i)});
    return parts;
}

const std::vector<PlacePart> Oslo = {{PlacePartTown, "Oslo"}, {PlacePartCounty, "Akershus"}, {PlacePartCountry, "Norway"}};

TEST(PlaceParts, FormatsThePartsJoinedByCommas)
{
    EXPECT_EQ(MakePlace(Oslo).Format(), "Oslo, Akershus, Norway");
    EXPECT_EQ(MakePlace({}).Format(), "");
}

TEST(PlaceParts, SwapMovesTheNextPartInFrontKeepingTextsAndTypes)
{
    PlaceParts place = MakePlace(Oslo);
    // Swap(i) exchanges part i with part i + 1, each type staying with its text.
    place.Swap(0);
    EXPECT_EQ(PartsOf(place), (std::vector<PlacePart>{{PlacePartCounty, "Akershus"}, {PlacePartTown, "Oslo"},
                                                 {PlacePartCountry, "Norway"}}));
    // Oslo now sits at index 1, so Swap(1) takes it past Norway to the end.
    place.Swap(1);
    EXPECT_EQ(place.Format(), "Akershus, Norway, Oslo");
}

TEST(PlaceParts, DeleteRemovesOnePart)
{
    PlaceParts place = MakePlace(Oslo);
    place.Delete(1);
    EXPECT_EQ(PartsOf(place), (std::vector<PlacePart>{{PlacePartTown, "Oslo"}, {PlacePartCountry, "Norway"}}));
    place.Delete(1);
    place.Delete(0);
    EXPECT_EQ(place.Count(), 0);
}

TEST(PlaceParts, AnIndexWithoutAPartChangesNothing)
{
    // -1 lies before the first part and 3 just past the third; neither may change the field.
    for (int index : {-1, 3, 50}) {
        PlaceParts place = MakePlace(Oslo);
        const PlaceParts before = place;
        place.Delete(index);
        place.Swap(index);
        EXPECT_FALSE(place.Set(index, PlacePartFarm, "Berg"));
        EXPECT_TRUE(place == before) << index;
    }
    // The last part has no part behind it to swap with.
    PlaceParts place = MakePlace(Oslo);
    place.Swap(2);
    EXPECT_TRUE(place == MakePlace(Oslo));
}

TEST(PlaceParts, AppendAddsAnEmptyPartOfUnknownType)
{
    PlaceParts place;
    ASSERT_TRUE(place.Append());
    EXPECT_EQ(PartsOf(place), (std::vector<PlacePart>{{PlacePartUnknown, ""}}));
    ASSERT_TRUE(place.Set(0, PlacePartFarm, "Berg"));
    EXPECT_EQ(place.Format(), "Berg");
}

TEST(PlaceParts, SetReplacesTypeAndTextOfOnePart)
{
    PlaceParts place = MakePlace(Oslo);
    ASSERT_TRUE(place.Set(1, PlacePartParish, "Aker"));
    EXPECT_EQ(PartsOf(place), (std::vector<PlacePart>{{PlacePartTown, "Oslo"}, {PlacePartParish, "Aker"},
                                                 {PlacePartCountry, "Norway"}}));
    // Type 0 and any type above PlacePartTypeCount are refused, leaving Aker as it was.
    EXPECT_FALSE(place.Set(1, 0, "x"));
    EXPECT_FALSE(place.Set(1, PlacePartTypeCount + 1, "x"));
    EXPECT_EQ(place.TextOf(1), "Aker");
}

TEST(PlaceParts, TypedControlCharactersBecomeBlanksNotTypeBytes)
{
    PlaceParts place = MakePlace(Oslo);
    // Tab, carriage return and line feed each become one blank, so no control byte stands among
    // the type bytes.
    ASSERT_TRUE(place.Set(0, PlacePartTown, "Old\tOslo\r\n"));
    EXPECT_EQ(PartsOf(place), (std::vector<PlacePart>{{PlacePartTown, "Old Oslo  "}, {PlacePartCounty, "Akershus"},
                                                 {PlacePartCountry, "Norway"}}));
}

TEST(PlaceParts, AChangeThatWouldNotFitIn127BytesIsRefused)
{
    // One part of 126 characters: 127 bytes in use.
    PlaceParts full = MakePlace({{PlacePartFarm, std::string(126, 'x')}});
    PlaceParts place = full;
    // Append needs at least one more type byte, 128 in all, and a 127-character text needs 1 + 127
    // = 128, so both are refused.
    EXPECT_FALSE(place.Append());
    EXPECT_FALSE(place.Set(0, PlacePartFarm, std::string(127, 'y')));
    EXPECT_TRUE(place == full);
    EXPECT_TRUE(place.Set(0, PlacePartLake, std::string(126, 'y')));
    EXPECT_EQ(place.TypeOf(0), PlacePartLake);

    PlaceParts two = MakePlace({{PlacePartFarm, std::string(100, 'a')}, {PlacePartTown, "b"}});
    EXPECT_FALSE(two.Set(1, PlacePartTown, std::string(26, 'c'))); // 101 + 1 + 26 = 128
    EXPECT_TRUE(two.Set(1, PlacePartTown, std::string(25, 'c')));  // 127
}

TEST(PlaceParts, CopyToWritesTheWholeFieldZeroFilled)
{
    char field[PlacePartsSize];
    // Filled with 'z' first, so the loop below shows that CopyTo zeroes each byte after the parts.
    std::fill(std::begin(field), std::end(field), 'z');
    PlaceParts place = MakePlace(Oslo);
    place.Delete(0);
    place.CopyTo(field);
    // Each remaining text follows its own type byte; Oslo went with Delete(0).
    EXPECT_EQ(std::string(field), "\x06" "Akershus" "\x04" "Norway");
    for (std::size_t i = std::string(field).size(); i < PlacePartsSize; ++i)
        ASSERT_EQ(field[i], 0) << i;
}

} // namespace
