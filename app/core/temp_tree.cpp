/*
 * Keeps a binary search tree of fixed-size TempTreeEntry records in a temporary file. Records are
 * numbered from 1 and appended in insertion order, so a new record is always number count_ + 1.
 * Insert descends from record 1, writes the new record, then rewrites its parent with the new
 * link. First and Next walk the records in key order through their left, right and parent links.
 * The three getters share a one-record cache that Insert clears, and CompareIndexKeys sets keys
 * that show a mark ahead of all others.
 */
#include "core/temp_tree.h"

#include <cstring>

#include "core/database.h"
#include "platform/little_endian.h"
#include "platform/text_compare.h"

namespace {

// What a key shows before its first letter or digit, past the blanks and commas that an index line is cut of.
std::string_view LeadingMark(std::string_view key)
{
    // Leading blanks and commas are skipped first, so they never count as part of the mark.
    std::size_t start = 0;
    while (start < key.size() && (key[start] == ' ' || key[start] == ','))
        ++start;
    // A character the comparison finds equal to nothing is one it passes over.
    std::size_t end = start;
    while (end < key.size() && platform::CompareLocaleText(key.substr(end, 1), {}) == 0)
        ++end;
    return key.substr(start, end - start);
}

constexpr std::uint64_t EntryOffset(std::uint32_t n)
{
    // Entry 1 starts at byte 0 and entry 3 at 2 x 148 = 296; n must be at least 1.
    return static_cast<std::uint64_t>(n - 1) * sizeof(TempTreeEntry);
}

} // namespace

TempTree::TempTree() : file_(platform::TempFile::Create("VES")) {}

int CompareIndexKeys(std::string_view a, std::string_view b)
{
    const std::string_view markA = LeadingMark(a), markB = LeadingMark(b);
    int order = 0;
    // A marked key sorts before an unmarked one: with a marked a and b = "Adams", markA is
    // non-empty and markB empty, so order is -1.
    if (markA.empty() != markB.empty())
        order = markA.empty() ? 1 : -1;
    else if ((order = markA.compare(markB)) == 0)
        order = platform::CompareLocaleText(a, b);
    // Whatever size of sign the comparisons give is folded to -1, 0 or 1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int TempTree::Compare(const char* a, const char* b)
{
    return CompareIndexKeys(a, b);
}

bool TempTree::ReadEntry(std::uint32_t n, TempTreeEntry& entry)
{
    // Only numbers 1..count_ exist; 0 is the entries' "no link" value and is always refused.
    if (n == 0 || n > count_)
        return false;
    // A short or failed read counts as no entry.
    if (file_.ReadAt(EntryOffset(n), &entry, sizeof entry) != static_cast<std::int64_t>(sizeof entry))
        return false;
    // Forcing a terminator keeps key a C string even when the file bytes lack one.
    entry.key[TempTreeKeySize - 1] = '\0';
    return true;
}

bool TempTree::WriteEntry(std::uint32_t n, const TempTreeEntry& entry)
{
    return file_.WriteAt(EntryOffset(n), &entry, sizeof entry);
}

bool TempTree::Cache(std::uint32_t n)
{
    if (n != 0 && n == cachedNumber_)
        return true;
    // Cleared before the read, so a failed read never leaves the cache claiming n.
    cachedNumber_ = 0;
    if (!ReadEntry(n, cached_))
        return false;
    cachedNumber_ = n;
    return true;
}

void TempTree::Insert(const char* key, std::uint32_t value1, std::uint32_t value2)
{
    // An insert rewrites a parent's links, so a cached copy of that parent would no longer match
    // the file.
    cachedNumber_ = 0;
    if (!file_.IsOpen())
        return;
    // Zeroing the record leaves the key's last byte NUL, because strncpy copies at most 127
    // characters; a null key is stored as empty.
    TempTreeEntry entry = {};
    std::strncpy(entry.key, key ? key : "", TempTreeKeySize - 1);
    entry.value1 = value1;
    entry.value2 = value2;
    if (count_ == 0) {
        if (WriteEntry(1, entry))
            count_ = 1;
        return;
    }

    std::uint32_t parentNumber = 1;
    TempTreeEntry parent;
    bool goesRight = false;
    for (;;) {
        if (!ReadEntry(parentNumber, parent))
            return;
        // Equal keys go right, so they follow earlier equals. Inserting B, A, B makes A record 2
        // as 1.left and the second B record 3 as 1.right, and the walk gives 2, 1, 3.
        goesRight = Compare(parent.key, entry.key) <= 0;
        std::uint32_t link = goesRight ? parent.right : parent.left;
        if (link == 0)
            break;
        parentNumber = link;
    }
    const std::uint32_t number = count_ + 1;
    entry.parent = parentNumber;
    (goesRight ? parent.right : parent.left) = number;
    // count_ advances only when both records are written; until then ReadEntry refuses the new
    // number.
    if (WriteEntry(number, entry) && WriteEntry(parentNumber, parent))
        count_ = number;
}

const char* TempTree::GetKey(std::uint32_t n)
{
    return Cache(n) ? cached_.key : "";
}
std::uint32_t TempTree::GetValue1(std::uint32_t n)
{
    return Cache(n) ? cached_.value1 : 0;
}
std::uint32_t TempTree::GetValue2(std::uint32_t n)
{
    return Cache(n) ? cached_.value2 : 0;
}

std::uint32_t TempTree::First()
{
    TempTreeEntry entry;
    // The walk starts at the root, record 1; in an empty tree that read fails and 0 is returned.
    std::uint32_t n = 1;
    if (!ReadEntry(n, entry))
        return 0;
    // Every link points to a later entry, so the walks below always end.
    while (entry.left != 0) {
        n = entry.left;
        if (!ReadEntry(n, entry))
            return 0;
    }
    return n;
}

std::uint32_t TempTree::Next(std::uint32_t n)
{
    TempTreeEntry entry;
    if (!ReadEntry(n, entry))
        return 0;
    // When there is a right subtree, the next entry is that subtree's leftmost record.
    if (entry.right != 0) {
        n = entry.right;
        if (!ReadEntry(n, entry))
            return 0;
        while (entry.left != 0) {
            n = entry.left;
            if (!ReadEntry(n, entry))
                return 0;
        }
        return n;
    }
    // Climb while coming up from a right link; arriving from a left link gives the parent.
    for (;;) {
        std::uint32_t parentNumber = entry.parent;
        if (parentNumber == 0)
            return 0;
        TempTreeEntry parent;
        if (!ReadEntry(parentNumber, parent))
            return 0;
        // In the tree B(1), A(2), B(3), Next(2) returns 1. Next(3) climbs to 1, whose left is 2
        // and not 3, and then finds no parent, so it returns 0.
        if (parent.left == n)
            return parentNumber;
        n = parentNumber;
        entry = parent;
    }
}

void TempTree::InsertSource(std::int32_t sourceId, const char* shortTitle)
{
    // The signed id becomes value 1 by conversion to unsigned, and value 2 is always 0.
    Insert(shortTitle, static_cast<std::uint32_t>(sourceId), 0);
}
