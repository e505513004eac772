/*
 * Stores a note's text as a chain of NOTE rows. Each row holds one piece of up to NotePieceSize
 * characters and the id of the next row, and the first row also holds the total length.
 * NoteChainIds and Load follow the next-id links from the first id and stop at 0, at a failed
 * read, or at an id already seen, so a looping chain still ends. Save rewrites the chain from the
 * text in memory, reusing the old rows in order, issuing new ids or deleting surplus rows; an
 * empty text deletes the whole chain. The text lives in a heap buffer owned by NoteText that ends
 * with a zero byte.
 */
#include "core/note_text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/database.h"

std::int32_t NoteRow::Read(std::int32_t rowId, Database& database)
{
    // The id is kept even when the read fails; the engine's answer, 0 on success, is returned.
    id = rowId;
    return tlvReadRecord(database.TableId(TableNote), id, &row, database.file);
}

std::int32_t NoteRow::Write(Database& database) const
{
    return tlvWriteRecord(database.TableId(TableNote), id, &row, database.file);
}

// Copies the text into a new buffer through SetText, so the two notes never share one.
NoteText::NoteText(const NoteText& other) : ownerId(other.ownerId), ownerType(other.ownerType), firstId_(other.firstId_)
{
    if (other.text_)
        SetText(other.text_.get());
}

std::vector<std::int32_t> NoteChainIds(std::int32_t firstId, Database& database, std::int32_t* readError)
{
    std::vector<std::int32_t> ids;
    std::unordered_set<std::int32_t> seen;
    NoteRow row;
    std::int32_t error = 0;
    // A repeated id ends the walk, so a chain 5 → 7 → 5 gives {5, 7}. readError receives the last
    // read's answer, which is 0 when the chain ended at a next id of 0.
    for (std::int32_t id = firstId; id != 0 && seen.insert(id).second; id = row.row.nextId) {
        error = row.Read(id, database);
        if (error != 0)
            break;
        ids.push_back(id);
    }
    if (readError)
        *readError = error;
    return ids;
}

namespace {

// The chain's ids, or nothing when a read failed for another reason than the row being gone (a chain
// that ends in a dead row is cut short there, which a save mends).
std::optional<std::vector<std::int32_t>> ReadableChain(std::int32_t firstId, Database& database)
{
    std::int32_t error = 0;
    std::vector<std::int32_t> ids = NoteChainIds(firstId, database, &error);
    if (error != 0 && error != TLV_ERROR_RECORD)
        return std::nullopt;
    return ids;
}

} // namespace

void NoteText::Load(std::int32_t firstId, Database& database)
{
    Clear();
    firstId_ = firstId;
    // The stored total length only hints at the size: the pieces decide what the text is. A damaged total
    // would cut the note short, and its next save would lose the rest for good.
    std::string text;
    std::unordered_set<std::int32_t> seen;
    NoteRow row;
    bool first = true;
    for (std::int32_t id = firstId; id != 0 && seen.insert(id).second; id = row.row.nextId) {
        // Only a failing first read resets firstId_ to 0; a later failure keeps the pieces read so
        // far.
        if (row.Read(id, database) != 0) {
            if (first)
                firstId_ = 0;
            break;
        }
        if (first && row.row.totalLength > 0)
            text.reserve(std::min<std::size_t>(static_cast<std::size_t>(row.row.totalLength), 1u << 20));
        // A piece that fills all NotePieceSize bytes has no end byte, so strnlen bounds it.
        text.append(row.row.piece, strnlen(row.row.piece, NotePieceSize));
        first = false;
    }
    if (firstId_ != 0)
        SetText(text.c_str());
}

bool NoteText::Save(Database& database)
{
    const std::size_t textLength = text_ ? std::strlen(text_.get()) : 0;
    // An empty text stores no rows: any old chain is deleted and the first id becomes 0.
    if (textLength == 0) {
        if (firstId_ != 0 && !DeleteChain(firstId_, database))
            return false;
        firstId_ = 0;
        return true;
    }

    // Rows of the old chain are reused in order; rows it lacks are issued, rows left over deleted.
    const std::size_t pieces = (textLength + NotePieceSize - 1) / NotePieceSize;
    std::vector<std::int32_t> ids;
    if (firstId_ != 0) {
        std::optional<std::vector<std::int32_t>> chain = ReadableChain(firstId_, database);
        // A chain that cannot be read aborts the save before any row is changed.
        if (!chain)
            return false;
        ids = std::move(*chain);
    }
    const std::int32_t table = database.TableId(TableNote);
    // Surplus rows beyond the new piece count are deleted before the kept rows are rewritten; each
    // failing engine call ends the save, and rows already changed stay changed.
    for (std::size_t i = pieces; i < ids.size(); ++i)
        if (tlvDeleteRecord(table, ids[i], database.file) != 0)
            return false;
    if (ids.size() > pieces)
        ids.resize(pieces);
    while (ids.size() < pieces) {
        std::int32_t id = tlvNewID(table, database.file);
        // An id of 0 or below from tlvNewID stops the save.
        if (id <= 0)
            return false;
        ids.push_back(id);
    }

    for (std::size_t i = 0; i < pieces; ++i) {
        NoteRow row;
        row.id = ids[i];
        row.row.ownerId = ownerId;
        row.row.ownerType = ownerType;
        // Only the first row carries the total length; the others store 0.
        row.row.totalLength = i == 0 ? static_cast<std::int32_t>(textLength) : 0;
        const std::size_t start = i * NotePieceSize;
        // The last piece copies only what remains, textLength - start, which is at most
        // NotePieceSize.
        std::memcpy(row.row.piece, text_.get() + start, std::min(NotePieceSize, textLength - start));
        // The last row gets next id 0, which ends the chain for NoteChainIds and Load.
        row.row.nextId = i + 1 < pieces ? ids[i + 1] : 0;
        if (row.Write(database) != 0)
            return false;
    }
    firstId_ = ids.front();
    length_ = textLength;
    return true;
}

std::int32_t NoteText::StoreNew(const char* text, std::int32_t ownerId, std::uint8_t ownerType, Database& database)
{
    NoteText note;
    note.SetText(text);
    note.ownerId = ownerId;
    note.ownerType = ownerType;
    // An empty text stores no rows and leaves the first id at 0.
    return note.Save(database) ? note.GetFirstId() : 0;
}

bool NoteText::DeleteChain(std::int32_t firstId, Database& database)
{
    // A chain cut short by a missing row deletes the rows it could reach; any other read error
    // deletes nothing.
    std::optional<std::vector<std::int32_t>> chain = ReadableChain(firstId, database);
    if (!chain)
        return false;
    const std::int32_t table = database.TableId(TableNote);
    for (std::int32_t id : *chain)
        if (tlvDeleteRecord(table, id, database.file) != 0)
            return false;
    return true;
}

void NoteText::Reserve(std::size_t n)
{
    // An array from make_unique is zero-filled, so the buffer ends with a zero byte. Any old text
    // is discarded, not kept, and length_ holds the buffer size n + 1.
    text_ = std::make_unique<char[]>(n + 1);
    length_ = n + 1;
}

void NoteText::Clear()
{
    text_.reset();
    length_ = 0;
}

void NoteText::SetText(const char* text)
{
    if (text == nullptr) {
        Clear();
        return;
    }
    const std::size_t n = std::strlen(text);
    Reserve(n);
    // Only n characters are copied; the end byte comes from Reserve's zero fill.
    std::memcpy(text_.get(), text, n);
}

void NoteText::Append(const char* text)
{
    if (text == nullptr)
        return;
    if (!text_) {
        SetText(text);
        return;
    }
    // The old length is measured with strlen, because length_ is the buffer size. A 6-byte buffer
    // holding "abc" takes "de" in place, since 3 + 2 + 1 is not more than 6.
    const std::size_t old = std::strlen(text_.get());
    const std::size_t added = std::strlen(text);
    if (old + added + 1 > length_) {
        auto grown = std::make_unique<char[]>(old + added + 1);
        std::memcpy(grown.get(), text_.get(), old);
        text_ = std::move(grown);
        length_ = old + added + 1;
    }
    // added + 1 bytes are copied so that the text's end byte comes along.
    std::memcpy(text_.get() + old, text, added + 1);
}
