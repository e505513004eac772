/*
 * Implements the collection objects of report scripts. ReportTable allocates one row-major cell
 * array and a width array once in its constructor, and each accessor checks the 1-based column and
 * row before touching them. ReportStack grows by copying into a larger array. ReportSortList,
 * ReportMap and ReportMapString walk the shared ReportTree from the root with their own
 * comparison, call Reserve so their parallel arrays grow with the node array, and write the new
 * entry at index Count(). Only then do they call Link, which appends the node at that index and
 * rebalances; a handle is the node index plus 1.
 */
#include "report/language/collections.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "report/language/report_host.h"

// TABLE

ReportTable::ReportTable(std::uint16_t columns, std::uint16_t rows)
    : columns_(columns == 0 ? std::uint16_t{1} : std::min(columns, MaxColumns)),
      rows_(rows == 0 ? std::uint16_t{1} : rows)
{
    // With nothrow a failed allocation leaves the pointer null, which makes Valid() false. The ()
    // value-initialises the widths to 0.
    cells_.reset(new (std::nothrow) Cell[static_cast<std::size_t>(columns_) * rows_]);
    widths_.reset(new (std::nothrow) std::uint16_t[columns_]());
}

ReportTable::Cell* ReportTable::MutableCell(std::uint16_t column, std::uint16_t row)
{
    if (!Valid() || column == 0 || column > columns_ || row == 0 || row > rows_)
        return nullptr;
    // Row-major order: in a 4-column table, column 3 of row 2 is at (2 - 1) * 4 + (3 - 1) = 6.
    return &cells_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)];
}

const ReportTable::Cell* ReportTable::CellAt(std::uint16_t column, std::uint16_t row) const
{
    // Reuses the bounds check of MutableCell; nothing is written through the pointer.
    return const_cast<ReportTable*>(this)->MutableCell(column, row);
}

std::uint16_t ReportTable::ColumnWidth(std::uint16_t column) const
{
    return Valid() && column >= 1 && column <= columns_ ? widths_[column - 1] : 0;
}

void ReportTable::SetColumnWidth(std::uint16_t column, std::uint16_t width)
{
    if (Valid() && column >= 1 && column <= columns_)
        widths_[column - 1] = width;
}

void ReportTable::SetCellText(std::uint16_t column, std::uint16_t row, const char* text)
{
    Cell* cell = MutableCell(column, row);
    if (cell == nullptr)
        return;
    // The value is created on the first text only. If that allocation fails, the cell keeps no
    // text and the call returns quietly.
    if (!cell->value) {
        cell->value.reset(new (std::nothrow) ReportValue);
        if (!cell->value)
            return;
        cell->value->Init(ReportString);
    }
    cell->value->SetString(text);
}

void ReportTable::SetCellFontSize(std::uint16_t column, std::uint16_t row, std::uint8_t size)
{
    if (Cell* cell = MutableCell(column, row))
        cell->fontSize = size;
}

void ReportTable::SetCellStyle(std::uint16_t column, std::uint16_t row, std::uint8_t bits)
{
    if (Cell* cell = MutableCell(column, row))
        cell->style = bits;
}

void ReportTable::SetCellAlign(std::uint16_t column, std::uint16_t row, std::uint8_t align)
{
    if (Cell* cell = MutableCell(column, row))
        cell->align = align;
}

void ReportTable::SetCellBackground(std::uint16_t column, std::uint16_t row, std::int32_t colour)
{
    if (Cell* cell = MutableCell(column, row))
        cell->background = colour;
}

// STACK

bool ReportStack::Push(std::uint32_t number)
{
    // When full, allocates Growth more entries and copies the count over, so the first push raises
    // the capacity from 0 to 100. A failed allocation returns before entries_ or capacity_ change.
    if (count_ == capacity_) {
        std::unique_ptr<std::uint32_t[]> grown(new (std::nothrow) std::uint32_t[capacity_ + Growth]);
        if (!grown)
            return false;
        std::copy(entries_.get(), entries_.get() + count_, grown.get());
        entries_ = std::move(grown);
        capacity_ += Growth;
    }
    entries_[count_++] = number;
    return true;
}

std::uint32_t ReportStack::Pop()
{
    // An empty stack returns 0, which cannot be told apart from a pushed 0.
    return count_ == 0 ? 0 : entries_[--count_];
}

std::uint32_t ReportStack::TakeFirst()
{
    if (count_ == 0)
        return 0;
    std::uint32_t first = entries_[0];
    // Shifts every remaining entry down one place, so each call costs time in proportion to the
    // count.
    std::copy(entries_.get() + 1, entries_.get() + count_, entries_.get());
    --count_;
    return first;
}

// The shared tree

const ReportTree::Node* ReportTree::NodeAt(std::int32_t index) const
{
    return index >= 0 && index < count_ ? &nodes_[index] : nullptr;
}

template <class Grow> bool ReportTree::Reserve(Grow grow)
{
    // Growth happens only when the node array is full.
    if (count_ < capacity_)
        return true;
    std::int32_t capacity = capacity_ + Growth;
    // The derived arrays are grown first. capacity_ rises only when they and the node array both
    // succeed, so after a failure Count() and Capacity() are as before.
    if (!grow(capacity))
        return false;
    if (!nodes_.GrowTo(capacity))
        return false;
    capacity_ = capacity;
    return true;
}

void ReportTree::Link(std::int32_t parent, bool right)
{
    // The new node's index is the count before the append, the index where the derived object
    // already stored the key and data.
    std::int32_t node = count_++;
    nodes_[node] = Node{};
    nodes_[node].parent = parent;
    // The first node becomes the root; a single node needs no rebalancing.
    if (parent == None) {
        root_ = node;
        return;
    }
    (right ? nodes_[parent].right : nodes_[parent].left) = node;
    Rebalance(node);
}

void ReportTree::ReplaceChild(std::int32_t parent, std::int32_t oldChild, std::int32_t newChild)
{
    if (parent == None)
        root_ = newChild;
    else if (nodes_[parent].left == oldChild)
        nodes_[parent].left = newChild;
    else
        nodes_[parent].right = newChild;
}

// Rotates the subtree of `p` down to the right (its left child rises) or, mirrored, down to the left. The
// child on that side must exist.
void ReportTree::Rotate(std::int32_t p, bool toRight)
{
    // near is the side of p whose child rises, and far is the opposite side.
    auto near = [&](Node& n) -> std::int32_t& { return toRight ? n.left : n.right; };
    auto far = [&](Node& n) -> std::int32_t& { return toRight ? n.right : n.left; };
    auto nearHeight = [&](Node& n) -> std::int16_t& { return toRight ? n.leftHeight : n.rightHeight; };
    auto farHeight = [&](Node& n) -> std::int16_t& { return toRight ? n.rightHeight : n.leftHeight; };

    std::int32_t c = near(nodes_[p]);
    std::int32_t parent = nodes_[p].parent;
    std::int32_t inner = far(nodes_[c]);
    ReplaceChild(parent, p, c);
    nodes_[c].parent = parent;
    far(nodes_[c]) = p;
    nodes_[p].parent = c;
    near(nodes_[p]) = inner;
    if (inner != None)
        nodes_[inner].parent = p;
    // After the rotation, p's near side holds the inner subtree, whose height c kept on its far
    // side. c's far side then holds p, one higher than p's taller side.
    nearHeight(nodes_[p]) = farHeight(nodes_[c]);
    farHeight(nodes_[c]) = static_cast<std::int16_t>(std::max(nodes_[p].leftHeight, nodes_[p].rightHeight) + 1);
}

// Walks up from a new leaf, storing each subtree's new height in its parent. A side that grew more than one
// higher than the other is rotated down; when its child leans the other way (inwards), that child is first
// rotated outwards, so that the two rotations together leave the subtree balanced. Rotations keep the order
// of the nodes, equal keys included. After a rotation the subtree is as high as before the insert, so the
// walk ends where a stored height does not change.
void ReportTree::Rebalance(std::int32_t node)
{
    std::int32_t child = node;
    int height = std::max(nodes_[child].leftHeight, nodes_[child].rightHeight);
    while (nodes_[child].parent != None) {
        std::int32_t parent = nodes_[child].parent;
        ++height;
        Node& p = nodes_[parent];
        std::int32_t top = parent;
        bool left = p.left == child;
        std::int16_t& grown = left ? p.leftHeight : p.rightHeight;
        std::int16_t other = left ? p.rightHeight : p.leftHeight;
        // A side height counts the nodes on the longest path down it; a leaf is 1 as a child. If
        // the stored height is unchanged, nothing above can change either.
        if (grown == height)
            return;
        grown = static_cast<std::int16_t>(height);
        // Inserting 1, 2, 3 in order gives the root's right side height 2 against 0. The right
        // child does not lean left, so one rotation lifts it, and it becomes the root with both
        // side heights 1.
        if (grown > other + 1) {
            const Node& c = nodes_[child];
            if ((left ? c.rightHeight : c.leftHeight) > (left ? c.leftHeight : c.rightHeight))
                Rotate(child, !left);
            Rotate(parent, left);
            // top becomes the node that now holds the rotated subtree's place, so the walk goes on
            // above it.
            top = nodes_[parent].parent;
        }
        child = top;
        height = std::max(nodes_[child].leftHeight, nodes_[child].rightHeight);
    }
}

// Follows left links for the first node or right links for the last, and returns index plus 1; an
// empty tree gives 0.
std::int32_t ReportTree::Outermost(bool last) const
{
    std::int32_t node = root_;
    if (node == None)
        return 0;
    for (std::int32_t next; (next = last ? nodes_[node].right : nodes_[node].left) != None;)
        node = next;
    return node + 1;
}

// The in-order neighbour is the outermost node of the subtree ahead, if there is one. Otherwise it
// is the first ancestor reached from a child that is not on the ahead side. Handles outside
// 1..count give 0.
std::int32_t ReportTree::Step(std::int32_t handle, bool forward) const
{
    if (handle < 1 || handle > count_)
        return 0;
    auto ahead = [&](std::int32_t n) { return forward ? nodes_[n].right : nodes_[n].left; };
    auto behind = [&](std::int32_t n) { return forward ? nodes_[n].left : nodes_[n].right; };
    std::int32_t node = handle - 1;
    if (ahead(node) != None) {
        node = ahead(node);
        while (behind(node) != None)
            node = behind(node);
        return node + 1;
    }
    std::int32_t parent = nodes_[node].parent;
    while (parent != None && ahead(parent) == node) {
        node = parent;
        parent = nodes_[node].parent;
    }
    return parent == None ? 0 : parent + 1;
}

// SORTLIST

bool ReportSortList::Insert(const char* text, std::uint32_t number)
{
    // A null text is stored as the empty text.
    std::string key = text != nullptr ? text : "";
    // Room is made before the walk; if growth fails, nothing in the tree changes.
    bool room = Reserve([&](std::int32_t capacity) { return texts_.GrowTo(capacity) && numbers_.GrowTo(capacity); });
    if (!room)
        return false;
    std::int32_t parent = None;
    bool right = false;
    for (std::int32_t node = Root(); node != None;) {
        parent = node;
        // Only a greater text goes right, so a new text goes left of each equal text it meets and
        // comes before them in order.
        right = host_->CompareText(key, texts_[node]) > 0;
        node = right ? NodeAt(node)->right : NodeAt(node)->left;
    }
    // Count() is the index that Link will give the new node.
    texts_[Count()] = std::move(key);
    numbers_[Count()] = number;
    Link(parent, right);
    return true;
}

std::int32_t ReportSortList::Find(const char* text) const
{
    std::string_view key = text != nullptr ? text : "";
    for (std::int32_t node = Root(); node != None;) {
        int order = host_->CompareText(key, texts_[node]);
        if (order == 0)
            return node + 1;
        node = order > 0 ? NodeAt(node)->right : NodeAt(node)->left;
    }
    return 0;
}

// MAP and MAPSTRING

namespace {

// Where a key's walk from the root ends: its node (found), or the parent and side to link a new node.
template <class Tree, class Keys>
std::int32_t WalkToKey(const Tree& tree, const Keys& keys, std::int32_t key, std::int32_t& parent, bool& right)
{
    // Returns the key's node, or None with parent and right set to where a new node would be
    // linked; an empty tree leaves parent as None.
    parent = ReportTree::None;
    right = false;
    for (std::int32_t node = tree.Root(); node != ReportTree::None;) {
        if (key == keys[node])
            return node;
        parent = node;
        right = key > keys[node];
        node = right ? tree.NodeAt(node)->right : tree.NodeAt(node)->left;
    }
    return ReportTree::None;
}

} // namespace

bool ReportMap::Insert(std::int32_t key, std::uint32_t number)
{
    std::int32_t parent;
    bool right;
    // Duplicates are checked before Reserve, so rejecting one allocates nothing.
    if (WalkToKey(*this, keys_, key, parent, right) != None)
        return false;
    bool room = Reserve([&](std::int32_t capacity) { return keys_.GrowTo(capacity) && numbers_.GrowTo(capacity); });
    if (!room)
        return false;
    keys_[Count()] = key;
    numbers_[Count()] = number;
    Link(parent, right);
    return true;
}

std::int32_t ReportMap::Find(std::int32_t key) const
{
    std::int32_t parent;
    bool right;
    // None is -1, so an absent key gives handle 0.
    return WalkToKey(*this, keys_, key, parent, right) + 1;
}

std::uint32_t ReportMap::Get(std::int32_t key) const
{
    std::int32_t handle = Find(key);
    // An absent key and a stored 0 both give 0.
    return handle == 0 ? 0 : numbers_[handle - 1];
}

bool ReportMapString::Insert(std::int32_t key, const char* text)
{
    std::int32_t parent;
    bool right;
    if (WalkToKey(*this, keys_, key, parent, right) != None)
        return false;
    bool room = Reserve([&](std::int32_t capacity) { return keys_.GrowTo(capacity) && texts_.GrowTo(capacity); });
    if (!room)
        return false;
    keys_[Count()] = key;
    // A null text is stored as the empty text.
    texts_[Count()] = text != nullptr ? text : "";
    Link(parent, right);
    return true;
}

std::int32_t ReportMapString::Find(std::int32_t key) const
{
    std::int32_t parent;
    bool right;
    return WalkToKey(*this, keys_, key, parent, right) + 1;
}

const char* ReportMapString::Get(std::int32_t key) const
{
    std::int32_t handle = Find(key);
    // The pointer is into a string held in a block array, whose entries stay in place when the
    // tree grows.
    return handle == 0 ? nullptr : texts_[handle - 1].c_str();
}

// PARAGRAPH

void ReportParagraph::SetText(const char* text)
{
    text_ = text != nullptr ? text : "";
    // The flag lets Text() tell a set empty text from no text at all.
    hasText_ = true;
}

bool ReportParagraph::AppendText(const char* text)
{
    const std::size_t add = text != nullptr ? std::strlen(text) : 0;
    // The min keeps the subtraction from wrapping when SetText has stored a text longer than the
    // limit. At or beyond the limit no room is left: any non-empty append is refused and an empty
    // one is accepted.
    if (add > ReportStringLimit - std::min(text_.size(), ReportStringLimit))
        return false;
    text_.append(text != nullptr ? text : "", add);
    hasText_ = true;
    return true;
}
