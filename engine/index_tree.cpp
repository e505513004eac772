/*
 * Keeps one column's index as a height-balanced binary tree whose nodes are stored by record id in
 * the column's index group through DatabaseFile's node calls, with keys read from the records
 * themselves. Records with equal keys hang as a chain from the one node of that key in the tree:
 * each member names the one before it as parent and has no subtrees of its own. Inserts climb from
 * the new leaf updating the stored side heights and, when rebalancing is set, rotate once a side
 * outgrows the other by two; removals splice a node out and let another record take its place. The
 * root lives in the column's descriptor, and each change of it saves the table. Every link read is
 * range-checked and every walk bounded by the table's highest id, so damaged links fail with
 * InputOutput instead of looping; Check walks the whole tree for tests and reports the first fault
 * as text.
 */
#include "engine/index_tree.h"

#include "engine/compare.h"

#include <algorithm>
#include <new>
#include <vector>

namespace tolvane {

// column counts from 1, as Table::Column takes it.
IndexTree::IndexTree(DatabaseFile& db, Table& table, int column) : db_(db), table_(table), column_(table.Column(column))
{
}

// 0 passes and means no link; an id above the table's highest cannot be a record, so the stored
// bytes are taken as damaged.
void IndexTree::CheckLink(std::int32_t id) const
{
    CheckStored(id >= 0 && id <= table_.d.highestId);
}

// A sound walk meets each id at most once, so a walk longer than highestId + 2 steps runs round a
// loop of damaged links. With highestId 100, the 103rd step fails.
void IndexTree::Step(std::int64_t& steps) const
{
    CheckStored(++steps <= static_cast<std::int64_t>(table_.d.highestId) + 2);
}

// A node whose block was never allocated reads as a default node, one in no tree; a stored node's
// links are checked before any walk follows them.
IndexNode IndexTree::ReadNode(std::int32_t id)
{
    CheckStored(id >= 1 && id <= table_.d.highestId);
    IndexNode node;
    const std::uint8_t* p = db_.NodeForReading(column_.indexGroup, id);
    if (p == nullptr)
        return node;
    node.parent = GetI32(p + indexnode::Parent);
    node.nextEqual = GetI32(p + indexnode::NextEqual);
    node.less = GetI32(p + indexnode::Less);
    node.greater = GetI32(p + indexnode::Greater);
    node.lessHeight = GetI16(p + indexnode::LessHeight);
    node.greaterHeight = GetI16(p + indexnode::GreaterHeight);
    CheckLink(node.parent);
    CheckLink(node.nextEqual);
    CheckLink(node.less);
    CheckLink(node.greater);
    return node;
}

// Packs the node into NodeSize bytes in the field layout ReadNode unpacks, and stores them whole.
void IndexTree::WriteNode(std::int32_t id, const IndexNode& node)
{
    std::uint8_t p[NodeSize];
    PutI32(p + indexnode::Parent, node.parent);
    PutI32(p + indexnode::NextEqual, node.nextEqual);
    PutI32(p + indexnode::Less, node.less);
    PutI32(p + indexnode::Greater, node.greater);
    PutI16(p + indexnode::LessHeight, node.lessHeight);
    PutI16(p + indexnode::GreaterHeight, node.greaterHeight);
    db_.WriteNode(column_.indexGroup, id, p);
}

// Only a hint for the processor: ids out of range and bytes not already loaded are skipped and
// nothing is read from the file, so it may be called on both links before one is chosen.
void IndexTree::Prefetch(std::int32_t id) const
{
    if (id < 1 || id > table_.d.highestId)
        return;
    if (const std::uint8_t* node = db_.PeekNode(column_.indexGroup, id))
        __builtin_prefetch(node);
    if (const std::uint8_t* record = db_.PeekRecord(table_, id))
        __builtin_prefetch(record + SlotWordSize + column_.offset);
}

// The sign has the searched key first: negative sends a search to the less side. A record never
// allocated fails as damaged, since every node of the tree is a record.
int IndexTree::CompareKey(const std::uint8_t* key, std::int32_t id)
{
    const std::uint8_t* record = db_.RecordForReading(table_, id);
    CheckStored(record != nullptr);
    return CompareValues(column_, key, record + SlotWordSize + column_.offset);
}

// The new root goes into the column's descriptor and the table is saved at once, so a rotation or
// removal at the top is stored along with the nodes.
void IndexTree::SetRoot(std::int32_t id)
{
    column_.indexRoot = id;
    db_.SaveTable(table_);
}

// The root has no parent, every other node of the tree or of a chain has one; Remove clears a
// node, so a removed id reads as absent.
bool IndexTree::Contains(std::int32_t id)
{
    return id >= 1 && id <= table_.d.highestId && (id == Root() || ReadNode(id).parent != 0);
}

// True when id is in the tree and no other record shares its key: no chain goes on from it, and it
// is no chain member, whose parent's next-equal would name it.
bool IndexTree::HoldsAlone(std::int32_t id)
{
    if (id < 1 || id > table_.d.highestId)
        return false;
    IndexNode node = ReadNode(id);
    if (node.nextEqual != 0)
        return false;
    if (id == Root())
        return true;
    return node.parent != 0 && ReadNode(node.parent).nextEqual != id;
}

// Tries greater, then less, then next-equal, so it serves tree links and chain links alike;
// clearHeight zeroes the emptied side's height when a leaf is cut off. A parent naming `from`
// nowhere is damaged.
void IndexTree::Relink(std::int32_t parent, std::int32_t from, std::int32_t to, bool clearHeight)
{
    IndexNode node = ReadNode(parent);
    if (node.greater == from) {
        node.greater = to;
        if (clearHeight)
            node.greaterHeight = 0;
    } else if (node.less == from) {
        node.less = to;
        if (clearHeight)
            node.lessHeight = 0;
    } else if (node.nextEqual == from) {
        node.nextEqual = to;
    } else {
        CheckStored(false);
    }
    WriteNode(parent, node);
}

// recordData starts after the slot word, so the column's offset finds the key. The first node
// becomes the root; any other goes in as a leaf under the last node of the descent, or at the end
// of the chain of an equal key.
void IndexTree::Insert(const std::uint8_t* recordData, std::int32_t id)
{
    const std::uint8_t* key = recordData + column_.offset;
    IndexNode fresh;
    if (Root() == 0) {
        SetRoot(id);
        WriteNode(id, fresh);
        return;
    }
    std::int64_t steps = 0;
    std::int32_t current = Root();
    for (;;) {
        Step(steps);
        IndexNode node = ReadNode(current);
        Prefetch(node.less);
        Prefetch(node.greater);
        int order = CompareKey(key, current);
        if (order == 0) {
            // Equal keys keep their order: the new record goes to the end of the chain, found from the hint
            // where that still holds, else by walking the chain.
            const std::int32_t head = current;
            std::int32_t tail = db_.ChainTailHint(column_.indexGroup, head);
            // The head is never taken as a hint, and IsChainTail must confirm any other; a
            // confirmed tail has no next-equal, so the walk below does not run.
            if (tail != 0 && tail != head && IsChainTail(tail, key)) {
                current = tail;
                node = ReadNode(tail);
            }
            while (node.nextEqual != 0) {
                Step(steps);
                current = node.nextEqual;
                node = ReadNode(current);
            }
            // A chain member adds no height to the tree, so no rebalancing follows; the new tail
            // is noted under the head for the next insert of this key.
            node.nextEqual = id;
            WriteNode(current, node);
            fresh.parent = current;
            WriteNode(id, fresh);
            db_.NoteChainTail(column_.indexGroup, head, id);
            return;
        }
        // A reference into the node just read, so setting it below changes the copy written back.
        std::int32_t& link = order > 0 ? node.greater : node.less;
        if (link == 0) {
            link = id;
            WriteNode(current, node);
            fresh.parent = current;
            WriteNode(id, fresh);
            // The new leaf's side heights are 0, so its parent's link to it gets height 1.
            Rebalance(id);
            return;
        }
        current = link;
    }
}

// Climbs from id to the root, setting each parent's stored height for the side it came up from. It
// stops where that height is already right, since nothing above can change, or where the child is
// on no side of its parent. Example: a leaf under a node at 0/1 makes it 1/1; the climb carries
// height 2 to the grandparent, which already stores 2 for that side, so it stops.
void IndexTree::Rebalance(std::int32_t id)
{
    if (id == 0)
        return;
    IndexNode start = ReadNode(id);
    int height = std::max(start.lessHeight, start.greaterHeight);
    std::int32_t child = id;
    std::int32_t current = start.parent;
    std::int64_t steps = 0;
    while (current != 0) {
        Step(steps);
        ++height;
        IndexNode node = ReadNode(current);
        if (node.less == child) {
            if (node.lessHeight == height)
                return;
            node.lessHeight = static_cast<std::int16_t>(height);
            WriteNode(current, node);
            // A rotation brings the subtree back to its height before the insert, so the climb ends there.
            if (height > node.greaterHeight + 1 && rebalancing) {
                RotateRight(current);
                return;
            }
        } else if (node.greater == child) {
            if (node.greaterHeight == height)
                return;
            node.greaterHeight = static_cast<std::int16_t>(height);
            WriteNode(current, node);
            if (height > node.lessHeight + 1 && rebalancing) {
                RotateLeft(current);
                return;
            }
        } else {
            return;
        }
        child = current;
        current = node.parent;
    }
}

// Lowers a left-heavy subtree at x; nothing happens without a left child.
void IndexTree::RotateRight(std::int32_t x)
{
    IndexNode top = ReadNode(x);
    if (top.less == 0)
        return;
    IndexNode left = ReadNode(top.less);
    // A left child heavier on its greater side (the inner side) is turned first: two rotations where one would
    // only move the excess to the other side. Refused instead, keys inserted from both ends inwards would leave
    // a list as deep as the table is long, every insert and lookup a walk along it. The file format holds any
    // shape of tree, and this keeps it balanced, so lookups stay logarithmic.
    if (left.greaterHeight > left.lessHeight)
        TurnLeft(top.less);
    TurnRight(x);
}

void IndexTree::RotateLeft(std::int32_t x)
{
    IndexNode top = ReadNode(x);
    if (top.greater == 0)
        return;
    IndexNode right = ReadNode(top.greater);
    // Twice for an inner-heavy right child, as in RotateRight.
    if (right.lessHeight > right.greaterHeight)
        TurnRight(top.greater);
    TurnLeft(x);
}

// Single right rotation: x's less child l takes x's place, x becomes l's greater child and takes
// l's former greater subtree as its less side. Example: x at 2/0 over l at 1/0 ends with x at 0/0
// and l at 1/1.
void IndexTree::TurnRight(std::int32_t x)
{
    IndexNode top = ReadNode(x);
    std::int32_t l = top.less;
    if (l == 0)
        return;
    IndexNode left = ReadNode(l);
    std::int32_t oldParent = top.parent;
    top.parent = l;
    top.less = left.greater;
    top.lessHeight = left.greaterHeight;
    WriteNode(x, top);
    // The subtree moved across must name x as its parent now.
    if (top.less != 0) {
        IndexNode moved = ReadNode(top.less);
        moved.parent = x;
        WriteNode(top.less, moved);
    }
    left.parent = oldParent;
    left.greater = x;
    left.greaterHeight = static_cast<std::int16_t>(1 + std::max(top.lessHeight, top.greaterHeight));
    WriteNode(l, left);
    // The former parent's link, or the root, must name l; that parent's stored heights are left as
    // they were.
    if (Root() == x)
        SetRoot(l);
    else
        Relink(oldParent, x, l, false);
}

// Mirror of TurnRight: x's greater child g rises, and x becomes its less child, taking g's former
// less subtree.
void IndexTree::TurnLeft(std::int32_t x)
{
    IndexNode top = ReadNode(x);
    std::int32_t g = top.greater;
    if (g == 0)
        return;
    IndexNode right = ReadNode(g);
    std::int32_t oldParent = top.parent;
    top.parent = g;
    top.greater = right.less;
    top.greaterHeight = right.lessHeight;
    WriteNode(x, top);
    if (top.greater != 0) {
        IndexNode moved = ReadNode(top.greater);
        moved.parent = x;
        WriteNode(top.greater, moved);
    }
    right.parent = oldParent;
    right.less = x;
    right.lessHeight = static_cast<std::int16_t>(1 + std::max(top.lessHeight, top.greaterHeight));
    WriteNode(g, right);
    if (Root() == x)
        SetRoot(g);
    else
        Relink(oldParent, x, g, false);
}

// Does nothing for an id in no tree or chain. Otherwise the next of its chain, its only child, its
// in-order successor or nobody takes id's place.
void IndexTree::Remove(std::int32_t id)
{
    IndexNode x = ReadNode(id);
    bool isRoot = Root() == id;
    if (!isRoot && x.parent == 0)
        return;
    // adopt rewrites a child's parent link; replaceInParent points the root or the former parent's
    // matching link at the record taking id's place.
    auto adopt = [this](std::int32_t child, std::int32_t parent) {
        if (child == 0)
            return;
        IndexNode node = ReadNode(child);
        node.parent = parent;
        WriteNode(child, node);
    };
    auto replaceInParent = [&](std::int32_t by) {
        if (isRoot)
            SetRoot(by);
        else
            Relink(x.parent, id, by, false);
    };

    if (x.nextEqual != 0) {
        // The next of the chain takes the node's place in the tree.
        std::int32_t e = x.nextEqual;
        // Copying x's links and heights keeps the tree's shape; for a chain member, whose links
        // are 0, Relink below matches its parent's next-equal.
        IndexNode next = ReadNode(e);
        next.parent = x.parent;
        next.less = x.less;
        next.greater = x.greater;
        next.lessHeight = x.lessHeight;
        next.greaterHeight = x.greaterHeight;
        WriteNode(e, next);
        adopt(x.less, e);
        adopt(x.greater, e);
        replaceInParent(e);
    } else if (x.less == 0 && x.greater == 0) {
        if (isRoot) {
            SetRoot(0);
        } else {
            // The emptied side's height is zeroed, then stored heights are corrected from the
            // parent's parent upwards.
            Relink(x.parent, id, 0, true);
            Rebalance(x.parent);
        }
    } else if (x.less == 0 || x.greater == 0) {
        // One subtree: it moves up whole into id's place.
        std::int32_t child = x.less != 0 ? x.less : x.greater;
        adopt(child, x.parent);
        replaceInParent(child);
        Rebalance(x.parent);
    } else {
        // Both subtrees: the next node in order (leftmost of the greater subtree) takes the place.
        std::int32_t s = Leftmost(x.greater);
        IndexNode successor = ReadNode(s);
        std::int32_t formerParent = successor.parent;
        // When the successor lies deeper than x's greater child, its greater subtree takes its
        // place as its former parent's less side; the successor has no less subtree, so that
        // side's height drops by exactly one. Example: a successor at 0/1 is stored as 2 there,
        // and its subtree as 1.
        if (s != x.greater) {
            adopt(successor.greater, formerParent);
            IndexNode above = ReadNode(formerParent);
            above.less = successor.greater;
            --above.lessHeight;
            WriteNode(formerParent, above);
            adopt(x.greater, s);
            successor.greater = x.greater;
        }
        successor.parent = x.parent;
        successor.less = x.less;
        WriteNode(s, successor);
        adopt(x.less, s);
        replaceInParent(s);
        // When the successor was x's own greater child, formerParent is id, whose node is cleared
        // below, so there is nothing to climb from.
        if (formerParent != id)
            Rebalance(formerParent);
    }
    // A cleared node has no parent, so Contains no longer finds the id.
    WriteNode(id, IndexNode{});
}

// Follows less links down from id, bounded by Step like every walk here.
std::int32_t IndexTree::Leftmost(std::int32_t id)
{
    std::int64_t steps = 0;
    for (;;) {
        Step(steps);
        std::int32_t less = ReadNode(id).less;
        if (less == 0)
            return id;
        id = less;
    }
}

std::int32_t IndexTree::Rightmost(std::int32_t id)
{
    std::int64_t steps = 0;
    for (;;) {
        Step(steps);
        std::int32_t greater = ReadNode(id).greater;
        if (greater == 0)
            return id;
        id = greater;
    }
}

// 0 for an empty tree; otherwise the head of the smallest key's chain.
std::int32_t IndexTree::First()
{
    return Root() == 0 ? 0 : Leftmost(Root());
}

std::int32_t IndexTree::Last()
{
    return Root() == 0 ? 0 : Rightmost(Root());
}

bool IndexTree::IsChainTail(std::int32_t id, const std::uint8_t* key)
{
    if (id < 1 || id > table_.d.highestId)
        return false;
    // A member of a chain other than its head (its parent's next-equal, no links of its own), the last one,
    // holding the key: in a sound tree that is the end of the one chain of that key.
    IndexNode node = ReadNode(id);
    return node.parent != 0 && node.nextEqual == 0 && node.less == 0 && node.greater == 0 &&
           ReadNode(node.parent).nextEqual == id && CompareKey(key, id) == 0;
}

// Climbs while the parent's next-equal names the node; a node outside any chain is its own head.
std::int32_t IndexTree::ChainHead(std::int32_t id)
{
    std::int64_t steps = 0;
    for (;;) {
        Step(steps);
        std::int32_t parent = ReadNode(id).parent;
        if (parent == 0 || ReadNode(parent).nextEqual != id)
            return id;
        id = parent;
    }
}

// Follows next-equal to the chain's last member; a node that continues no chain returns itself.
std::int32_t IndexTree::ChainTail(std::int32_t id)
{
    std::int64_t steps = 0;
    for (;;) {
        Step(steps);
        std::int32_t next = ReadNode(id).nextEqual;
        if (next == 0)
            return id;
        id = next;
    }
}

// The record after id in key order. withDuplicates steps through id's chain first; without it, a
// chain member leads straight to the next key. 0 after the last.
std::int32_t IndexTree::Next(std::int32_t id, bool withDuplicates)
{
    IndexNode node = ReadNode(id);
    if (withDuplicates && node.nextEqual != 0)
        return NextEqual(id);
    if (node.greater != 0)
        return Leftmost(node.greater);
    // Coming up from a greater side, or up a chain whose head has no greater subtree, means all
    // there is done. Example: with root 5 (less 3, greater 8) and chain 5 then 9, Next(9, true)
    // climbs to 5 through its next-equal and answers Leftmost(8), that is 8.
    std::int32_t previous = id;
    std::int32_t current = node.parent;
    std::int64_t steps = 0;
    while (current != 0) {
        Step(steps);
        IndexNode above = ReadNode(current);
        if (above.greater == previous || (above.nextEqual == previous && above.greater == 0)) {
            previous = current;
            current = above.parent;
            continue;
        }
        if (above.nextEqual == previous)
            return Leftmost(above.greater);
        return current; // arrived from the less side
    }
    return 0;
}

// The record before id in key order. withDuplicates steps back along the chain first and, on
// reaching another key, answers that key's chain tail, so a backward walk meets equal records in
// reverse chain order. 0 before the first.
std::int32_t IndexTree::Previous(std::int32_t id, bool withDuplicates)
{
    IndexNode node = ReadNode(id);
    if (withDuplicates && node.parent != 0 && ReadNode(node.parent).nextEqual == id)
        return node.parent;
    // Only the head of a chain has tree links, so the search starts there.
    std::int32_t head = ChainHead(id);
    IndexNode first = ReadNode(head);
    std::int32_t result;
    if (first.less != 0) {
        result = Rightmost(first.less);
    } else {
        std::int32_t current = head;
        std::int32_t parent = first.parent;
        std::int64_t steps = 0;
        // Climbs while coming up from a less side; the first ancestor entered from its greater
        // side holds the previous key.
        while (parent != 0 && ReadNode(parent).less == current) {
            Step(steps);
            current = parent;
            parent = ReadNode(parent).parent;
        }
        if (parent == 0)
            return 0;
        result = parent;
    }
    return withDuplicates ? ChainTail(result) : result;
}

std::int32_t IndexTree::NextEqual(std::int32_t id)
{
    // Each record of a chain names the one before it as its parent. A chain damaged into a loop points back
    // at a record whose parent is another one, and would make an equality search go round for ever.
    std::int32_t next = ReadNode(id).nextEqual;
    if (next != 0)
        CheckStored(ReadNode(next).parent == id);
    return next;
}

// Answers the tree node of the key, the head of its chain, or 0 when no record holds it.
std::int32_t IndexTree::Find(const std::uint8_t* key)
{
    std::int32_t current = Root();
    std::int64_t steps = 0;
    while (current != 0) {
        Step(steps);
        IndexNode node = ReadNode(current);
        Prefetch(node.less);
        Prefetch(node.greater);
        int order = CompareKey(key, current);
        if (order == 0)
            return current;
        current = order < 0 ? node.less : node.greater;
    }
    return 0;
}

// Never throws: a failed read or allocation in the walk becomes the fault text. `nodes`, when
// given, receives the nodes met, chain members included, even when a fault cut the walk short.
std::string IndexTree::Check(TreeCheck rules, std::int32_t* nodes)
{
    std::int32_t met = 0;
    std::string fault;
    try {
        fault = CheckTree(rules, met);
    } catch (const EngineError& error) {
        fault = "a node or record cannot be read (error " + std::to_string(error.code) + ") after " +
                std::to_string(met) + " nodes";
    } catch (const std::bad_alloc&) {
        fault = "out of memory";
    }
    if (nodes != nullptr)
        *nodes = met;
    return fault;
}

// An in-order walk with an explicit stack of frames. It checks that tree keys rise strictly, that
// each chain holds live records of its head's key, and under TreeCheck::Balance that the stored
// side heights are the real ones and differ by at most one.
std::string IndexTree::CheckTree(TreeCheck rules, std::int32_t& nodes)
{
    auto name = [](std::int32_t id) { return "node " + std::to_string(id); };
    if (Root() == 0)
        return "";
    const int keyBytes = column_.Size();
    if (keyBytes < 0)
        return "the column's type is unknown";
    // The keys are copied: a record read stays valid only until the next read. False for a record not live.
    auto keyOf = [&](std::int32_t id, std::string& key) {
        const std::uint8_t* record = db_.RecordForReading(table_, id);
        if (record == nullptr || GetI32(record) != LiveSlot)
            return false;
        key.assign(reinterpret_cast<const char*>(record + SlotWordSize + column_.offset),
                   static_cast<std::size_t>(keyBytes));
        return true;
    };
    auto compare = [&](const std::string& a, const std::string& b) {
        return CompareValues(column_, reinterpret_cast<const std::uint8_t*>(a.data()),
                             reinterpret_cast<const std::uint8_t*>(b.data()));
    };

    // Every node is entered from the one node whose link names it, and must name that node as its parent; a
    // node's links are distinct. So no node is entered twice and the walk is a tree walk, however the links of
    // a damaged file run.
    struct Frame {
        std::int32_t id;
        IndexNode node;
        int stage;          // 0: entered, 1: less side done, 2: greater side done
        int lessHeight = 0; // real heights, counted as the stored ones are: a leaf's subtree is 1 high
        int greaterHeight = 0;
    };
    std::vector<Frame> path;
    // Counting each node against highestId stops a walk through damaged links after that many
    // nodes; a frame pushed here is walked by the loop below.
    auto enter = [&](std::int32_t id, std::int32_t parent) -> std::string {
        if (++nodes > table_.d.highestId)
            return "more nodes than the table has ids";
        IndexNode node = ReadNode(id);
        if (node.parent != parent)
            return name(id) + " names " + std::to_string(node.parent) + " as its parent, not " + std::to_string(parent);
        std::int32_t links[] = {node.less, node.greater, node.nextEqual};
        for (int i = 0; i < 3; ++i) {
            if (links[i] == id)
                return name(id) + " links to itself";
            for (int j = i + 1; j < 3; ++j)
                if (links[i] != 0 && links[i] == links[j])
                    return name(id) + " links to " + std::to_string(links[i]) + " twice";
        }
        path.push_back(Frame{id, node, 0});
        return "";
    };

    std::string previous; // the key of the last node before this one in order
    bool first = true;
    int height = 0; // the real height of the subtree last finished
    std::string fault = enter(Root(), 0);
    while (fault.empty() && !path.empty()) {
        // A reference into path: enter may grow the vector and move its frames, so each call of
        // enter is followed by continue before frame is used again.
        Frame& frame = path.back();
        if (frame.stage == 0) {
            frame.stage = 1;
            if (frame.node.less != 0) {
                fault = enter(frame.node.less, frame.id);
                continue;
            }
            // An empty side is 0 high.
            height = 0;
        }
        if (frame.stage == 1) {
            frame.lessHeight = height;
            frame.stage = 2;
            // The node itself, then its chain of equal keys.
            std::int32_t id = frame.id;
            std::string key;
            if (!keyOf(id, key))
                return name(id) + " is not a live record";
            // Strictly greater: equal keys belong in one chain, never in two tree nodes.
            if (!first && compare(previous, key) >= 0)
                return name(id) + " is out of order: its key is not greater than the one before";
            first = false;
            std::int32_t member = frame.node.nextEqual;
            std::int32_t above = id;
            // Each member must name the one before it as parent, have no subtrees and hold the
            // head's key; the chain's members count against highestId too.
            while (member != 0) {
                if (++nodes > table_.d.highestId)
                    return "more nodes than the table has ids";
                IndexNode node = ReadNode(member);
                if (node.parent != above)
                    return name(member) + " of the chain of " + std::to_string(id) + " names " +
                           std::to_string(node.parent) + " as its parent, not " + std::to_string(above);
                if (node.less != 0 || node.greater != 0)
                    return name(member) + " of the chain of " + std::to_string(id) + " has subtrees";
                if (rules == TreeCheck::Balance && (node.lessHeight != 0 || node.greaterHeight != 0))
                    return name(member) + " of the chain of " + std::to_string(id) + " has heights " +
                           std::to_string(node.lessHeight) + "/" + std::to_string(node.greaterHeight);
                std::string memberKey;
                if (!keyOf(member, memberKey))
                    return name(member) + " is not a live record";
                if (compare(key, memberKey) != 0)
                    return name(member) + " is in the chain of " + std::to_string(id) + " with another key";
                above = member;
                member = node.nextEqual;
            }
            previous = std::move(key);
            if (frame.node.greater != 0) {
                fault = enter(frame.node.greater, frame.id);
                continue;
            }
            height = 0;
        }
        // Both sides are done here, and height holds the greater side's real height.
        frame.greaterHeight = height;
        if (rules == TreeCheck::Balance) {
            if (frame.node.lessHeight != frame.lessHeight || frame.node.greaterHeight != frame.greaterHeight)
                return name(frame.id) + " stores heights " + std::to_string(frame.node.lessHeight) + "/" +
                       std::to_string(frame.node.greaterHeight) + " for subtrees " + std::to_string(frame.lessHeight) +
                       "/" + std::to_string(frame.greaterHeight) + " high";
            if (frame.lessHeight > frame.greaterHeight + 1 || frame.greaterHeight > frame.lessHeight + 1)
                return name(frame.id) + " is out of balance: subtrees " + std::to_string(frame.lessHeight) + "/" +
                       std::to_string(frame.greaterHeight) + " high";
        }
        // This subtree's real height, handed to the frame below once popped. Example: a leaf gives
        // 1 + max(0, 0) = 1, the height its parent stores for that side.
        height = 1 + std::max(frame.lessHeight, frame.greaterHeight);
        path.pop_back();
    }
    return fault;
}

} // namespace tolvane
