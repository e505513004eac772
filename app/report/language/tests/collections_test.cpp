// The collection objects: TABLE's clamps and cells, STACK, and the shared tree of SORTLIST, MAP and MAPSTRING
// with its exact shapes after insertions, its balance whatever the order of the keys, its order (equal keys
// included) and its handles.
#include "report/language/collections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "report/language/tests/test_host.h"

namespace {

using report_test::TestHost;

// The tree's shape in preorder: key(left,right), "-" for a missing side.
template <class Tree, class KeyText> std::string Shape(const Tree& tree, std::int32_t node, KeyText keyText)
{
    // None marks a missing child and prints as "-", so "2(1,-)" is a node with only a left child.
    if (node == ReportTree::None)
        return "-";
    const ReportTree::Node* n = tree.NodeAt(node);
    // A leaf prints as its key alone without brackets, which is why "2(1,3)" shows no "-".
    if (n->left == ReportTree::None && n->right == ReportTree::None)
        return keyText(node + 1);
    // keyText is given node + 1 because the tree's handles are node indices plus one, leaving
    // handle 0 free to mean none. HeightsFollowEachInsertion relies on the same shift.
    return keyText(node + 1) + "(" + Shape(tree, n->left, keyText) + "," + Shape(tree, n->right, keyText) + ")";
}

std::string MapShape(const ReportMap& map)
{
    // Keys print as signed decimals, so a tree of negative keys reads like "-1(-5,0(-,7))".
    return Shape(map, map.Root(), [&](std::int32_t h) { return std::to_string(map.Key(h)); });
}

// The handles in sorted order, walked by Next, and back by Previous.
template <class Tree> std::vector<std::int32_t> Forward(const Tree& tree)
{
    std::vector<std::int32_t> handles;
    // Next returns 0 after the last handle, ending the walk. An empty tree has First() of 0 and
    // gives an empty vector.
    for (std::int32_t h = tree.First(); h != 0; h = tree.Next(h))
        handles.push_back(h);
    return handles;
}
template <class Tree> std::vector<std::int32_t> Backward(const Tree& tree)
{
    std::vector<std::int32_t> handles;
    // Inserting at the front turns the backward walk into forward order, so comparing it with
    // Forward checks that Previous mirrors Next.
    for (std::int32_t h = tree.Last(); h != 0; h = tree.Previous(h))
        handles.insert(handles.begin(), h);
    return handles;
}

TEST(ReportTree, RotatesAsInsertionsUnbalanceIt)
{
    const struct {
        std::vector<std::int32_t> keys;
        const char* shape;
    } cases[] = {
        {{1, 2, 3}, "2(1,3)"},
        {{3, 2, 1}, "2(1,3)"},
        {{1, 2, 3, 4, 5}, "2(1,4(3,5))"},
        {{1, 2, 3, 4, 5, 6}, "4(2(1,3),5(-,6))"},
        {{1, 2, 3, 4, 5, 6, 7}, "4(2(1,3),6(5,7))"},
        // a side whose child leans inwards takes two rotations
        {{1, 3, 2}, "2(1,3)"},
        {{3, 1, 2}, "2(1,3)"},
        {{1, 3, 2, 4}, "2(1,3(-,4))"},
        {{5, 2, 8, 1, 3, 4}, "3(2(1,-),5(4,8))"},
        {{5, 2, 8, 9, 7, 6}, "7(5(2,6),8(-,9))"},
        {{-1, 0, -5, 7}, "-1(-5,0(-,7))"},
    };
    for (const auto& c : cases) {
        ReportMap map;
        for (std::int32_t key : c.keys)
            EXPECT_TRUE(map.Insert(key, static_cast<std::uint32_t>(key * 10)));
        // Worked example: with keys 1, 2, 3 the root 1 ends up two higher on its right, and one
        // left rotation makes 2 the root, giving "2(1,3)".
        EXPECT_EQ(MapShape(map), c.shape);
        EXPECT_EQ(Forward(map), Backward(map));
        // Starting at INT32_MIN, the walk demands strictly rising keys, so a key held twice would
        // also fail here.
        std::int32_t previous = INT32_MIN;
        for (std::int32_t h : Forward(map)) {
            EXPECT_GT(map.Key(h), previous) << c.shape;
            previous = map.Key(h);
        }
        // Each key must be reached by Find and must give back its own datum through Get.
        for (std::int32_t key : c.keys) {
            EXPECT_EQ(map.Key(map.Find(key)), key);
            EXPECT_EQ(map.Get(key), static_cast<std::uint32_t>(key * 10));
        }
    }
}

// The orders in which a script may hand a tree its keys 0..n-1.
enum class KeyOrder { Ascending, Descending, ClosingIn, OpeningOut, Random };

std::vector<std::int32_t> KeysIn(KeyOrder order, std::int32_t n)
{
    std::vector<std::int32_t> keys;
    switch (order) {
    case KeyOrder::Ascending:
        for (std::int32_t i = 0; i < n; ++i)
            keys.push_back(i);
        break;
    case KeyOrder::Descending:
        for (std::int32_t i = n - 1; i >= 0; --i)
            keys.push_back(i);
        break;
    // For n = 5 this gives 0, 4, 1, 3, 2. The high != low test keeps the middle key from being
    // pushed twice when n is odd.
    case KeyOrder::ClosingIn: // 0, n-1, 1, n-2, ...: two sorted lists merged
        for (std::int32_t low = 0, high = n - 1; low <= high; ++low, --high) {
            keys.push_back(low);
            if (high != low)
                keys.push_back(high);
        }
        break;
    case KeyOrder::OpeningOut: // from the middle outwards, both sides in turn
        // For n = 5, low starts at 2 and high at 3, giving 2, 3, 1, 4, 0. For n = 4 it gives 1, 2,
        // 0, 3. The loop runs while either side still has keys.
        for (std::int32_t low = (n - 1) / 2, high = low + 1; low >= 0 || high < n; --low, ++high) {
            if (low >= 0)
                keys.push_back(low);
            if (high < n)
                keys.push_back(high);
        }
        break;
    case KeyOrder::Random: {
        for (std::int32_t i = 0; i < n; ++i)
            keys.push_back(i);
        // A fixed seed makes the shuffle the same on every run, so a failing random order can be
        // repeated.
        std::uint32_t state = 12345;
        for (std::int32_t i = n - 1; i > 0; --i) {
            // Unsigned arithmetic wraps modulo 2^32, so the step is well defined at any state.
            state = state * 1103515245u + 12345u;
            // A Fisher–Yates shuffle: position i swaps with one of 0..i, chosen from the state's
            // bits above the lowest eight.
            std::swap(keys[static_cast<std::size_t>(i)], keys[(state >> 8) % static_cast<std::uint32_t>(i + 1)]);
        }
        break;
    }
    }
    return keys;
}

// The height of the subtree at `node` after checking every node in it: its parent link, its stored heights
// against its subtrees' and the sides differing by at most one. 0 for none; -1 after a failed check.
std::int32_t CheckedHeight(const ReportTree& tree, std::int32_t node, std::int32_t parent)
{
    // An empty side has height 0, so a leaf has height 1 and both of its stored side heights are
    // 0.
    if (node == ReportTree::None)
        return 0;
    const ReportTree::Node* n = tree.NodeAt(node);
    const std::int32_t left = CheckedHeight(tree, n->left, node);
    const std::int32_t right = CheckedHeight(tree, n->right, node);
    // A -1 from either child fails its parent too, so one bad node anywhere makes the root's
    // result -1. The parent link is checked against the caller's node, and against None at the
    // root.
    if (left < 0 || right < 0 || n->parent != parent || n->leftHeight != left || n->rightHeight != right ||
        std::abs(left - right) > 1)
        return -1;
    return std::max(left, right) + 1;
}

// A height-balanced tree of n nodes is at most about 1.44 log2(n + 2) high.
std::int32_t BalancedHeightLimit(std::int32_t n)
{
    // For n = 5000, log2(5002) is about 12.29, and 1.4405 times that is about 17.7, which
    // truncates to 17. A chain built by unbalanced ascending insertions would be 5000 high.
    return static_cast<std::int32_t>(1.4405 * std::log2(n + 2.0));
}

TEST(ReportTree, StaysHeightBalancedWhateverTheOrderOfTheKeys)
{
    const std::int32_t n = 5000;
    TestHost host;
    for (KeyOrder order :
         {KeyOrder::Ascending, KeyOrder::Descending, KeyOrder::ClosingIn, KeyOrder::OpeningOut, KeyOrder::Random}) {
        const std::vector<std::int32_t> keys = KeysIn(order, n);
        ReportMap map;
        // The sorted list compares its texts through the host, so it is given one; the map needs
        // none.
        ReportSortList list(host);
        for (std::int32_t key : keys) {
            map.Insert(key, static_cast<std::uint32_t>(key) * 3);
            char text[16];
            // Six zero-padded digits give every text the same length, so the texts sort in the
            // numeric order that the walk below expects, for example k000009 before k000010.
            std::snprintf(text, sizeof text, "k%06d", static_cast<int>(key));
            list.Insert(text, static_cast<std::uint32_t>(key));
        }
        // The order's enum value is printed with each failed expectation, to show which key order
        // broke the tree.
        const int which = static_cast<int>(order);
        const std::int32_t mapHeight = CheckedHeight(map, map.Root(), ReportTree::None);
        const std::int32_t listHeight = CheckedHeight(list, list.Root(), ReportTree::None);
        EXPECT_GT(mapHeight, 0) << which;
        EXPECT_LE(mapHeight, BalancedHeightLimit(n)) << which;
        EXPECT_GT(listHeight, 0) << which;
        EXPECT_LE(listHeight, BalancedHeightLimit(n)) << which;
        // Every key in order and found where it is.
        std::int32_t expected = 0;
        // The keys are 0..n-1 in some order, so the in-order walk must give exactly 0, 1, 2 and so
        // on and stop at n.
        for (std::int32_t h = map.First(); h != 0; h = map.Next(h), ++expected)
            ASSERT_EQ(map.Key(h), expected) << which;
        EXPECT_EQ(expected, n) << which;
        expected = 0;
        for (std::int32_t h = list.First(); h != 0; h = list.Next(h), ++expected)
            ASSERT_EQ(list.Data(h), static_cast<std::uint32_t>(expected)) << which;
        EXPECT_EQ(expected, n) << which;
        EXPECT_EQ(Forward(map), Backward(map)) << which;
        for (std::int32_t key : {0, 1, n / 2, n - 2, n - 1}) {
            EXPECT_EQ(map.Get(key), static_cast<std::uint32_t>(key) * 3) << which;
            char text[16];
            std::snprintf(text, sizeof text, "k%06d", static_cast<int>(key));
            ASSERT_NE(list.Find(text), 0) << which;
            EXPECT_EQ(list.Data(list.Find(text)), static_cast<std::uint32_t>(key)) << which;
        }
        // n itself was never inserted, and "k" equals no text even though it begins every one, so
        // both lookups must give 0.
        EXPECT_EQ(map.Find(n), 0);
        EXPECT_EQ(list.Find("k"), 0);
    }
}

TEST(ReportSortList, EqualTextsKeepTheirOrderThroughTheRotations)
{
    TestHost host;
    // 3000 texts of 50 values, each value inserted 60 times, in each order of the values: among equal texts
    // the one inserted last comes first, whatever rotations their insertion caused.
    const std::int32_t values = 50;
    const std::int32_t rounds = 60;
    for (KeyOrder order : {KeyOrder::Ascending, KeyOrder::ClosingIn, KeyOrder::Random}) {
        // There are 3000 keys; key % values gives each of the 50 texts 60 times, and the key order
        // decides in which order the equal texts arrive.
        const std::vector<std::int32_t> keys = KeysIn(order, values * rounds);
        ReportSortList list(host);
        for (std::int32_t key : keys) {
            char text[16];
            // Two digits keep v00..v49 in the same order as their values.
            std::snprintf(text, sizeof text, "v%02d", static_cast<int>(key % values));
            list.Insert(text, static_cast<std::uint32_t>(key % values));
        }
        EXPECT_LE(CheckedHeight(list, list.Root(), ReportTree::None), BalancedHeightLimit(values * rounds));
        std::int32_t count = 0;
        std::uint32_t value = 0;
        std::int32_t handle = 0;
        for (std::int32_t h = list.First(); h != 0; h = list.Next(h), ++count) {
            ASSERT_GE(list.Data(h), value) << static_cast<int>(order);
            // Within a run of equal texts, handles must fall, because the later insertion sorts
            // first. The count test skips the first node, which has nothing before it to compare
            // with.
            if (list.Data(h) == value && count != 0) {
                ASSERT_LT(h, handle) << static_cast<int>(order); // the handles number the insertions
            }
            value = list.Data(h);
            handle = h;
        }
        EXPECT_EQ(count, values * rounds);
    }
}

TEST(ReportTree, HeightsFollowEachInsertion)
{
    ReportMap map;
    for (std::int32_t key : {1, 2, 3, 4})
        map.Insert(key, 0);
    // 2(1,3(-,4)): node of key 2 is at index 1
    const ReportTree::Node* root = map.NodeAt(map.Root());
    // Root() is a node index, so + 1 makes it the handle that Key expects.
    EXPECT_EQ(map.Key(map.Root() + 1), 2);
    // The left side is the leaf 1 (height 1); the right side is 3 with its child 4 (height 2).
    EXPECT_EQ(root->leftHeight, 1);
    EXPECT_EQ(root->rightHeight, 2);
    EXPECT_EQ(root->parent, ReportTree::None);
    // Node index 2 is the third insertion, key 3. Its parent link is the node index 1 of the root,
    // not a handle.
    const ReportTree::Node* three = map.NodeAt(2);
    EXPECT_EQ(three->leftHeight, 0);
    EXPECT_EQ(three->rightHeight, 1);
    EXPECT_EQ(three->parent, 1);
}

TEST(ReportSortList, KeepsTextsInLocaleOrderWithHandlesOfInsertion)
{
    TestHost host;
    ReportSortList list(host);
    // On an empty list, First, Last and Find all give 0.
    EXPECT_EQ(list.First(), 0);
    EXPECT_EQ(list.Last(), 0);
    EXPECT_EQ(list.Find("a"), 0);
    list.Insert("b", 20);
    list.Insert("a", 10);
    list.Insert("c", 30);
    // Handles number the insertions: "b" is 1, "a" is 2 and "c" is 3, so the first in order is 2.
    EXPECT_EQ(list.First(), 2);
    EXPECT_EQ(list.Next(2), 1);
    EXPECT_EQ(list.Next(1), 3);
    EXPECT_EQ(list.Next(3), 0);
    EXPECT_EQ(list.Previous(2), 0);
    EXPECT_EQ(list.Last(), 3);
    EXPECT_EQ(list.Item(1), "b");
    EXPECT_EQ(list.Data(3), 30u);
    EXPECT_EQ(list.Find("c"), 3);
    EXPECT_EQ(list.Find("d"), 0);
    // Next of 0, and of a handle past the count, gives 0 instead of failing.
    EXPECT_EQ(list.Next(0), 0);
    EXPECT_EQ(list.Next(4), 0);
}

TEST(ReportSortList, EqualTextsGoBeforeTheirEqualsAndFindMeetsTheFirstOnThePath)
{
    TestHost host;
    const struct {
        std::vector<const char*> texts;
        std::vector<std::int32_t> order;
        std::int32_t found; // Find of "a"
    } cases[] = {
        {{"a", "a"}, {2, 1}, 1},
        {{"a", "a", "a"}, {3, 2, 1}, 2}, // the third insertion rotated the second to the root
        {{"a", "b", "a"}, {3, 1, 2}, 1},
        {{"b", "a", "c", "a", "a"}, {5, 4, 2, 1, 3}, 4},
    };
    // A text goes before the equal texts already held. Find stops at the first equal it meets
    // going down from the root, which need not be the first in order: with "a" three times the
    // order is 3, 2, 1, but a rotation left 2 at the root.
    for (const auto& c : cases) {
        ReportSortList list(host);
        for (const char* text : c.texts)
            list.Insert(text, 0);
        EXPECT_EQ(list.Count(), static_cast<std::int32_t>(c.texts.size()));
        EXPECT_EQ(Forward(list), c.order);
        EXPECT_EQ(list.Find("a"), c.found);
    }
}

TEST(ReportSortList, OrdersByTheHostsComparisonNotByBytes)
{
    TestHost host;
    ReportSortList list(host);
    list.Insert("B", 1);
    list.Insert("a", 2);
    list.Insert("A", 3);
    std::vector<std::string> texts;
    for (std::int32_t h = list.First(); h != 0; h = list.Next(h))
        texts.push_back(list.Item(h));
    // Byte order would give "A", "B", "a"; the host's comparison puts "a" before "A" and both
    // before "B".
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "A", "B"}));
}

TEST(ReportTree, TheNodeArrayGrowsByAHundred)
{
    TestHost host;
    ReportSortList list(host);
    ReportMap map;
    ReportMapString strings;
    // A hundred insertions exactly fill the first block of nodes.
    for (int i = 0; i < 100; ++i) {
        list.Insert(std::to_string(i).c_str(), static_cast<std::uint32_t>(i));
        map.Insert(i, 0);
        strings.Insert(i, "x");
    }
    // At 100 entries the capacity is still 100; the 101st insertion adds another hundred.
    EXPECT_EQ(list.Capacity(), 100);
    EXPECT_EQ(map.Capacity(), 100);
    list.Insert("last", 100);
    map.Insert(100, 0);
    strings.Insert(100, "y");
    EXPECT_EQ(list.Capacity(), 200);
    EXPECT_EQ(map.Capacity(), 200);
    EXPECT_EQ(strings.Capacity(), 200);
    EXPECT_EQ(list.Count(), 101);
    EXPECT_STREQ(strings.Get(100), "y");
    EXPECT_EQ(list.Data(list.Find("last")), 100u);
    // Every entry inserted before the growth is still found with its datum after it.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(list.Data(list.Find(std::to_string(i).c_str())), static_cast<std::uint32_t>(i));
}

TEST(ReportMap, AKeyIsHeldOnceWithItsFirstDatum)
{
    ReportMap map;
    // A second insert of key 5 returns false and leaves the first datum, 1, in place.
    EXPECT_TRUE(map.Insert(5, 1));
    EXPECT_FALSE(map.Insert(5, 2));
    EXPECT_EQ(map.Get(5), 1u);
    EXPECT_EQ(map.Count(), 1);
    // An absent key gives 0 from both Get and Find.
    EXPECT_EQ(map.Get(6), 0u);
    EXPECT_EQ(map.Find(6), 0);
    map.Insert(0, 7);
    map.Insert(-1, 8);
    // Keys order as signed numbers, so -1 comes before 0 and 5.
    EXPECT_EQ(map.Key(map.First()), -1);

    ReportMapString strings;
    EXPECT_TRUE(strings.Insert(3, "three"));
    EXPECT_FALSE(strings.Insert(3, "drei"));
    // A null text is held as an empty string, so Get gives "" for it and nullptr only for a key
    // that is absent.
    EXPECT_TRUE(strings.Insert(-3, nullptr));
    EXPECT_STREQ(strings.Get(3), "three");
    EXPECT_STREQ(strings.Get(-3), "");
    EXPECT_EQ(strings.Get(4), nullptr);
    EXPECT_EQ(strings.Key(strings.First()), -3);
}

TEST(ReportStack, PushesPopsAndTakesFromTheFront)
{
    ReportStack stack;
    // An empty stack gives 0 from both Pop and TakeFirst.
    EXPECT_EQ(stack.Pop(), 0u);
    EXPECT_EQ(stack.TakeFirst(), 0u);
    for (std::uint32_t i = 1; i <= 101; ++i)
        EXPECT_TRUE(stack.Push(i));
    // 101 pushes grow the capacity from 100 to 200, in the same steps as the trees.
    EXPECT_EQ(stack.Capacity(), 200u);
    // TakeFirst takes from the bottom (the first pushed) and Pop from the top. That leaves 99
    // entries, with At(0) now being 2.
    EXPECT_EQ(stack.TakeFirst(), 1u);
    EXPECT_EQ(stack.Pop(), 101u);
    EXPECT_EQ(stack.Count(), 99u);
    EXPECT_EQ(stack.At(0), 2u);
}

TEST(ReportTable, ClampsItsSizeAndIgnoresCellsOutside)
{
    const struct {
        std::uint16_t columns, rows, wantColumns, wantRows;
    } sizes[] = {{0, 0, 1, 1}, {40, 0, 32, 1}, {32, 5, 32, 5}, {3, 65535, 3, 65535}};
    // A size of 0 becomes 1 and more than 32 columns become 32, while rows up to 65535 are kept.
    for (const auto& s : sizes) {
        ReportTable table(s.columns, s.rows);
        ASSERT_TRUE(table.Valid());
        EXPECT_EQ(table.Columns(), s.wantColumns);
        EXPECT_EQ(table.Rows(), s.wantRows);
    }

    ReportTable table(3, 2);
    EXPECT_EQ(table.align, ReportAlignCentre);
    EXPECT_EQ(table.border, 1);
    EXPECT_EQ(table.marginLeft, 16);
    EXPECT_EQ(table.marginTop, 12);
    // Cells count from 1, so (2,2) is inside a 3 by 2 table, while (4,1) and (1,3) give null.
    const ReportTable::Cell* cell = table.CellAt(2, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->value, nullptr);
    EXPECT_EQ(cell->align, ReportAlignLeft);
    EXPECT_EQ(cell->background, ReportNoColour);

    table.SetCellText(2, 2, "cell");
    // The second SetCellText replaces the first text.
    table.SetCellText(2, 2, "again");
    table.SetCellStyle(3, 1, 5);
    table.SetCellAlign(1, 2, ReportAlignRight);
    table.SetCellBackground(1, 1, 0xFF);
    table.SetCellFontSize(3, 2, 14);
    table.SetColumnWidth(3, 400);
    // Column 0 and column 4 lie outside the table, so these calls must leave it untouched. The
    // checks below show ColumnWidth(1), the text of (1,1) and the style of (1,1) unchanged.
    for (std::uint16_t bad : {std::uint16_t{0}, std::uint16_t{4}}) {
        table.SetCellText(bad, 1, "no");
        table.SetColumnWidth(bad, 9);
        // Column 4 is paired with row 3, one past the last row, and column 0 with row 0, so both
        // bad rows are tried as well.
        table.SetCellStyle(1, bad == 4 ? 3 : 0, 9);
    }
    EXPECT_STREQ(table.CellAt(2, 2)->value->Text(), "again");
    EXPECT_EQ(table.CellAt(3, 1)->style, 5);
    EXPECT_EQ(table.CellAt(1, 2)->align, ReportAlignRight);
    EXPECT_EQ(table.CellAt(1, 1)->background, 0xFF);
    EXPECT_EQ(table.CellAt(3, 2)->fontSize, 14);
    EXPECT_EQ(table.ColumnWidth(3), 400);
    EXPECT_EQ(table.ColumnWidth(1), 0);
    EXPECT_EQ(table.CellAt(1, 1)->value, nullptr);
    EXPECT_EQ(table.CellAt(4, 1), nullptr);
    EXPECT_EQ(table.CellAt(1, 3), nullptr);
    EXPECT_EQ(table.CellAt(1, 1)->style, 0);
}

TEST(ReportParagraph, SetsAndExtendsItsText)
{
    ReportParagraph paragraph;
    // A new paragraph has no text at all, not an empty one.
    EXPECT_EQ(paragraph.Text(), nullptr);
    EXPECT_EQ(paragraph.align, ReportAlignLeft);
    EXPECT_EQ(paragraph.colour, ReportNoColour);
    // Setting null gives an empty text rather than leaving it null.
    paragraph.SetText(nullptr);
    EXPECT_STREQ(paragraph.Text(), "");
    paragraph.AppendText("one");
    // AppendText adds to the end of the text already held.
    paragraph.AppendText(" two");
    EXPECT_STREQ(paragraph.Text(), "one two");
    paragraph.SetText("new");
    EXPECT_STREQ(paragraph.Text(), "new");
}

} // namespace
