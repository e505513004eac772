// The rollback journal that makes a write transaction atomic. Before a changed block reaches the database
// file, the old contents of that block (when it already exists there) are written beside it (the database's
// name plus "-journal") and flushed; the journal is ended (see below) once the new blocks are flushed. A
// transaction whose changes outgrow the cache writes some of them early: the journal then grows in steps,
// each flushed before the blocks it covers are written. Whoever finds a journal puts the old blocks back and cuts the file
// to its old length, so the file holds either the whole transaction or none of it.
//
// Layout (little-endian): a 32-byte header: "TLVJRNP" and a NUL, u32 salt (new for every journal), u64
// length of the database file before the transaction, u32 checksum of the salt, length and sequence, u32 sequence
// number, 4 zero bytes;
// then the entries, one for each piece of WritePiece bytes that the transaction writes to the file: i32 piece
// number (its offset over WritePiece), u32 checksum (of the salt, the number and the bytes), the piece's old
// bytes. A block's pieces that a transaction leaves alone need no entry: a one-row commit changes a piece or two
// of each block it touches. The header is flushed before the file is first written, each entry before its
// piece is; so an entry that does not check (torn, or never written) and all after it cover pieces never
// written, and a header that does not check means the database file was never touched. A journal whose magic
// is "TLVJRNL" holds whole blocks instead (i32 block number, u32 checksum, 8192 bytes), with its second region
// at 32 + 128 such entries; a rollback plays it as well.
//
// A small journal is not deleted at the commit's end but cleared: its header is overwritten with zeros (the
// commit point, as emptying it before its deletion is for a large one), and the handle keeps the file open for its
// next transaction (a handle of the shared mode deletes it, so that no other handle finds it). Creating and
// deleting a file costs the file system more than the writes themselves. The next journal goes into the
// other of two regions of the file (the second begins at RegionBytes) with a sequence number one higher
// (u32 at byte 24 of the header, under the header's checksum; 0 in a journal that carries none): the cleared
// journal stays whole until the new one's first sync, which makes its zeros durable as well, so that no
// cleared header that a power loss brings back can ever be found with some of its entries overwritten. Of two
// headers that check, the later is the running one. A journal that runs from the first region into the
// second writes there only after a sync, and is deleted at its end. Entries left from older journals past the
// new ones do not check under the new salt.
//
// Once open, the journal is acted on through its handle: cleared, read back for a rollback and emptied through
// it, wherever its folder has gone meanwhile (under Wine the host can move a folder of open files, and natively
// anyone can). A journal to be deleted is emptied through its handle first: that is the commit point, so that
// whatever its name does at any instant, nobody plays back a committed transaction. Its name is only used to open
// it and to delete it, which only tidies and goes through the name only while that still reaches this very file.
// A journal is begun only beside the database's own file.
#pragma once

#include "engine/block_cache.h"
#include "engine/block_copies.h"
#include "platform/file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvane {

std::string JournalPath(const std::string& databasePath);

enum class RollbackResult {
    NoJournal,
    RolledBack,  // the old blocks are back and the journal is gone
    Discarded,   // a journal whose header never became durable was deleted; the database had not been touched
    Failed,      // the journal is still there, to be tried again
    Displaced,   // the database's name no longer reaches the file: the journal found is not its own, left alone
};

// What the journals of one handle have cost, summed over its transactions: for measuring.
struct JournalCosts {
    std::int64_t entries = 0;
    std::int64_t bytes = 0;         // headers and entries written
    std::int64_t fileFlushes = 0;   // of the journal's contents
    std::int64_t folderFlushes = 0; // of its entry in the folder
    double flushSeconds = 0;        // spent in both kinds of flush
};

// The journal of the running write transaction, grown as blocks are about to be written.
class Journal {
public:
    // Where the second region begins: on an entry's boundary of a journal in the first (a 32-byte header and
    // 256 entries of 8 + 4096 bytes), so that a header is never found in the middle of an entry. A journal
    // that stays within its region is cleared and kept; a longer one is deleted, not to hold the disk space of
    // a large transaction for the rest of the handle's life.
    static constexpr std::uint64_t SecondRegion = 32 + 256ull * (8 + WritePiece);

    // Whether the journal of a running transaction has begun.
    bool IsOpen() const { return active_; }
    enum class Begun {
        Yes,
        Displaced, // the database's name no longer reaches `database`: no journal was begun beside it
        Failed,
    };
    // Begins the journal of a transaction on `database` (the old length is its length now), which
    // `databasePath` names: at `journalPath` beside it, or over the one this object left cleared while that
    // name still reaches it; not flushed yet. A journal that an opener would play back is never written over.
    Begun Begin(const std::string& journalPath, platform::File& database, const std::string& databasePath);
    // Adds the old contents (read from `database`, which must not hold any of them changed yet) of the pieces
    // of the given blocks that lay within the old length and are not in the journal already: with `pieces` (a
    // mask for each block, as the writes take them) those named, else whole blocks. A block of `copies` is
    // taken from there: what the file held when it was read, and still holds where it is not journaled.
    bool Add(platform::File& database, const std::vector<std::int32_t>& blocks,
             const std::vector<PieceMask>* pieces = nullptr, const BlockCopies* copies = nullptr);
    // Makes everything added so far durable: the journal itself and, the first time, its entry in the folder.
    bool Flush();
    // Whether piece k of block n already has its old contents in the journal (or needs none, lying past the
    // old end).
    bool Covers(std::int32_t n, int k) const;
    // Ends the journal of a committed transaction whose blocks are durable in the database file, through its
    // handle: a small one is cleared and kept for the next transaction, a larger one emptied and then deleted
    // (only while its name still reaches it). False when it could not be cleared or emptied: the journal then
    // still holds the old blocks, its handle open for PutBack.
    bool End(bool mayKeep);
    // Puts back into `database` the blocks of the running journal, read through the handle that wrote it, cuts
    // the database to its old length and flushes it; then empties the journal and deletes it. Failed leaves the
    // journal on the disk, for the next start to put back.
    RollbackResult PutBack(platform::File& database);
    // Ends a journal whose transaction wrote nothing to the database file: emptied and deleted.
    void Drop();
    // Closes the file and forgets the transaction (and a cleared journal); the journal stays on the disk.
    void Close();
    // Whether a journal file cleared by End lies beside the database (it needs no rollback).
    bool LeftCleared() const { return cleared_; }
    // Closes the cleared journal, for a handle that closes, and deletes it when no opener would play it back and
    // its name still reaches it.
    void RemoveCleared();
    // Entries written since Begin.
    std::uint32_t Entries() const { return entries_; }
    const JournalCosts& Costs() const { return costs_; }

private:
    // Flushes the file and, with `withFolder`, its entry in the folder, counting the time.
    bool TimedFlush(bool withFolder);
    // Empties the journal through its handle, then deletes it through its name while that reaches it; closed
    // either way. False, with the journal as it was and its handle open, when it could not be emptied.
    bool Remove();

    platform::File file_;
    std::string path_;
    std::uint32_t salt_ = 0;
    std::uint32_t sequence_ = 0;
    int region_ = 0;
    std::uint64_t start_ = 0; // where this journal's header lies
    bool active_ = false;
    bool synced_ = false; // flushed since Begin
    std::unique_ptr<std::uint8_t[]> batch_; // entries on their way to the file
    std::size_t batchEntries_ = 0;
    std::uint64_t databaseLength_ = 0;
    std::uint64_t end_ = 0;
    std::uint32_t entries_ = 0;
    bool unflushed_ = false;
    bool folderFlushed_ = false;
    bool cleared_ = false; // End left the file cleared, its zeros not yet flushed
    std::vector<bool> journaled_; // by piece number
    JournalCosts costs_;
};

// Puts back the blocks of the journal at `journalPath` into `database` (open for writing, and named by
// `databasePath`), cuts it to its old length, flushes it and deletes the journal. The journal is the database's
// only while the database's name still reaches `database` once the journal is open: else it is left as it is.
RollbackResult RollBack(const std::string& journalPath, platform::File& database, const std::string& databasePath);

} // namespace tolvane
