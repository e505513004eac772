/*
 * Tests TempTree, a sorted tree of keys with two numbers each whose storage lives in a temporary
 * file. Walking from First through Next must give entries in key order, equal keys in insertion
 * order, under the case-blind, marks-first ordering that CompareIndexKeys defines. Entries are
 * numeric handles where 0 ends a walk, and a handle never given out answers with an empty key,
 * zero values and 0 as its next. The last test checks that the file goes away with the tree.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/temp_tree.h"
#include "tests/support/test_database.h"

namespace {

// One walked entry, compared as a whole so a walk can be checked against an expected list.
struct Walked {
    std::string key;
    std::uint32_t value1;
    std::uint32_t value2;
    bool operator==(const Walked&) const = default;
};

std::vector<Walked> Walk(TempTree& tree)
{
    std::vector<Walked> entries;
    // Stopping once more entries than Count() have been taken keeps a walk whose links loop back
    // from running forever; such a walk then shows up as a size mismatch.
    for (std::uint32_t n = tree.First(); n != 0 && entries.size() <= tree.Count(); n = tree.Next(n))
        entries.push_back({tree.GetKey(n), tree.GetValue1(n), tree.GetValue2(n)});
    return entries;
}

TEST(TempTree, WalksInKeyOrderWithEqualKeysInInsertionOrder)
{
    TempTree tree;
    ASSERT_TRUE(tree.IsOpen());
    EXPECT_EQ(tree.First(), 0u);
    tree.Insert("C", 1, 10);
    tree.Insert("A", 2, 20);
    tree.Insert("B", 3, 30);
    // The second A comes after the first in the walk because it was inserted later.
    tree.Insert("A", 4, 40);
    std::vector<Walked> expected = {{"A", 2, 20}, {"A", 4, 40}, {"B", 3, 30}, {"C", 1, 10}};
    EXPECT_EQ(Walk(tree), expected);
}

TEST(TempTree, OrdersLikeTheDatabaseIgnoringCase)
{
    TempTree tree;
    const char* keys[] = {"delta", "Alpha", "charlie", "Bravo", "echo", "alpha"};
    for (std::uint32_t i = 0; i < 6; ++i)
        tree.Insert(keys[i], i, 0);
    std::vector<std::string> order;
    for (const Walked& entry : Walk(tree))
        order.push_back(entry.key);
    // Alpha and alpha compare equal, so they keep their insertion order: Alpha went in before
    // alpha.
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "alpha", "Bravo", "charlie", "delta", "echo"}));
}

TEST(TempTree, KeysThatBeginWithAMarkStandTogetherBeforeTheLetters)
{
    // The cited sources' index is sorted by what it shows: a short title in brackets stands with the other
    // marked ones, first, not among the titles of the letter after its bracket.
    TempTree tree;
    const char* keys[] = {"Census 1900",   "[Census] 1880", "Boston Globe", "(-----) letters",
                          "[Census] 1870", "Zion Church",   "1850 census"};
    for (std::uint32_t i = 0; i < 7; ++i)
        tree.Insert(keys[i], i, 0);
    std::vector<std::string> order;
    for (const Walked& entry : Walk(tree))
        order.push_back(entry.key);
    EXPECT_EQ(order, (std::vector<std::string>{"(-----) letters", "[Census] 1870", "[Census] 1880", "1850 census",
                                               "Boston Globe", "Census 1900", "Zion Church"}));
    // Marks apart, the order of the names after them; blanks before a mark or a name show nothing.
    EXPECT_LT(CompareIndexKeys("(-----), Bridget", "(-----), mary"), 0);
    EXPECT_GT(CompareIndexKeys("(-----), Mary", "(-----), bridget"), 0);
    EXPECT_EQ(CompareIndexKeys("(-----), Mary", "(-----), MARY"), 0);
    // A leading blank is ignored before a name and before a mark alike, so " (?)" still sorts with
    // the marked keys, ahead of Adams.
    EXPECT_EQ(CompareIndexKeys(" Mary", "Mary"), 0);
    EXPECT_LT(CompareIndexKeys(" (?)", "Adams"), 0);
}

TEST(TempTree, SortedInsertsMakeAChainThatStillWalks)
{
    TempTree tree;
    // The keys arrive already in order, which builds a one-sided chain; all 300 must still come
    // back in order.
    for (int i = 0; i < 300; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%04d", i);
        tree.Insert(key, static_cast<std::uint32_t>(i), 0);
    }
    std::vector<Walked> walked = Walk(tree);
    ASSERT_EQ(walked.size(), 300u);
    for (std::uint32_t i = 0; i < 300; ++i)
        EXPECT_EQ(walked[i].value1, i);
}

TEST(TempTree, CutsLongKeysAndAnswersNothingForUnknownEntries)
{
    TempTree tree;
    // A 200-character key is kept as its first 127 characters.
    tree.Insert(std::string(200, 'k').c_str(), 1, 2);
    EXPECT_EQ(std::string(tree.GetKey(tree.First())), std::string(127, 'k'));
    // Handle 99 was never given out, so the answers are an empty key, a zero value and the end of
    // a walk.
    EXPECT_STREQ(tree.GetKey(99), "");
    EXPECT_EQ(tree.GetValue1(99), 0u);
    EXPECT_EQ(tree.Next(99), 0u);
}

TEST(TempTree, FileGoesWithTheTree)
{
    std::filesystem::path file;
    {
        TempTree tree;
        tree.Insert("x", 1, 1);
        file = tree.FilePath();
        EXPECT_EQ(file.filename().string().rfind("VES", 0), 0u) << file;
#ifdef _WIN32
        EXPECT_TRUE(std::filesystem::exists(file));
#else
        // Natively the name goes at once, and the open descriptor keeps the file for the tree.
        EXPECT_FALSE(std::filesystem::exists(file));
#endif
    }
    // Once the tree is destroyed, the file is gone on either platform.
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
