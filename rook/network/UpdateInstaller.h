// Installs a downloaded update into the storage directory so that every start sees exactly the
// version installed before or exactly the new one, even when the process dies half-way.
//
// An install moves the files of the temporary directory T that the update consists of into the
// storage directory S (a file it replaces is first moved to the backup directory B, S with
// "_backup" before its final "/") and puts the new manifest in place last. Before the first
// move it writes the journal (S without its final "/" followed by ".journal"): every move it is
// about to make, with the size and MD5 digest of the file that moves, the number of moves and a
// digest of the journal itself. When a move fails, the journal is marked as rolling back and
// every move is undone. A journal found later means an install was cut short: `recover`, run
// before anything of S is read or made, completes it, or rolls it back when it was rolling back
// or cannot be completed (a file that was to move is neither at its source nor, whole, at its
// destination).
//
// A journal that is damaged (its digest or its count of moves does not hold, it is of an older
// form without them, a path in it leads out of T, S or B, or two of its moves share a source or
// a destination) tells nothing that can be trusted:
// S is removed, so that the packaged files are used and the next update installs afresh. Where
// no journal can be (a directory, or anything that cannot be removed) stands in the way, it is
// removed or, failing that, renamed to the journal's name + ".damaged"; S is left alone.
//
// Plain file-system calls, no engine state: usable before the engine starts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rook {
namespace extension {

class UpdateInstaller {
public:
    // Both end in "/".
    UpdateInstaller(const std::string& storagePath, const std::string& tempPath);

    // Which files of T (by their path relative to T) the update consists of.
    using Selection = std::function<bool(const std::string& relative)>;

    // Moves the selected files below T into S and last writes `manifestText` as S +
    // manifestName (through S's staged manifest, which is removed again when it cannot be
    // written whole). Then removes T. False, with S as it was and T still holding the update,
    // when something failed; `failure` says what.
    bool install(const std::string& manifestName, const std::string& manifestText, const Selection& selected,
                 std::string* failure);

    // Completes or rolls back the install a journal in S's parent records, and removes what a
    // finished or abandoned install left (the backup, a manifest not yet in place). Logs what
    // it did. False only when something stands where the journal goes that can neither be
    // removed nor renamed: no install can run then (logged).
    static bool recover(const std::string& storagePath);

    static std::string backupPath(const std::string& storagePath);
    static std::string journalPath(const std::string& storagePath);
    // Where a journal that cannot be removed is set aside.
    static std::string damagedJournalPath(const std::string& storagePath);

    // Called after every change an install or a recovery makes to the disk, with what it did
    // (the tests kill the process there). None by default.
    static void setStepObserver(std::function<void(const std::string& step)> observer);

private:
    struct Move {
        bool staged = false;  // the staged manifest, else a file of T
        std::string from;     // below T (empty for the staged manifest)
        std::string to;       // below S (and below B for the file it replaces)
        int64_t size = 0;
        std::string md5;
    };

    std::string sourceOf(const Move& move) const;
    bool arrived(const Move& move) const;
    bool forward(const Move& move, std::string* failure) const;
    void rollBack(const std::vector<Move>& moves) const;
    bool writeJournal(const char* state, const std::vector<Move>& moves) const;
    bool readJournal(std::string* state, std::vector<Move>* moves, std::string* damage) const;
    bool disposeOfJournal() const;
    bool finish(bool removeTemp) const;

    std::string _storage;
    std::string _temp;
    std::string _backup;
    std::string _journal;
};

} // namespace extension
} // namespace rook
