// Installs a downloaded update into the storage directory so that every start sees exactly the
// version installed before or exactly the new one, even when the process dies half-way.
//
// An install moves the files of the temporary directory T that the update consists of into the
// storage directory S (a file it replaces is first moved to the backup directory B, S with
// "_backup" before its final "/") and puts the new manifest in place last. Before the first
// move it writes the journal (S without its final "/" followed by ".journal"): every move it is
// about to make, with the size and MD5 digest of the file that moves and whether a file stood
// at its destination, the number of moves and a digest of the journal itself. Then it makes B,
// which stands from before the first move until the install is complete or undone, and is
// removed before the journal. When a move fails, the journal is marked as rolling back and
// every move is undone: what moved goes back, what was replaced is put back, and what came to a
// place where nothing stood is taken away. A journal found later means an install was cut
// short: `recover`, run before anything of S is read or made, completes it, or rolls it back
// when it was rolling back or cannot be completed (a file that was to move is neither at its
// source nor, whole, at its destination).
//
// A journal that is damaged (its digest or its count of moves does not hold, it is of an older
// form, a path in it leads out of T, S or B, two of its moves share a source or a destination,
// it does not end with the move of the manifest, or it holds anything else that no install
// writes) tells nothing that can be trusted: S is
// removed, so that the packaged files are used and the next update installs afresh. So is S
// when B stands without a journal: an install or its rollback was under way and its journal
// is lost. Where no journal can be (a directory, or anything that cannot be removed) stands in
// the way, it is removed or, failing that, renamed to the journal's name + ".damaged". A
// journal that cannot be read for the moment (access refused, an I/O error, no memory or
// descriptors) is no sign of damage: everything stays for the next start.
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

    // What `recover` leaves.
    enum class Recovery {
        // S holds one version (or none), and updates may be installed.
        SETTLED,
        // S holds one version, but something where the journal goes can be neither removed nor
        // renamed: no update is installed while it stands.
        BLOCKED,
        // A journal stands that could not be settled: it cannot be read for the moment, or its
        // rollback could not put every file back. S may hold files of two versions: it is not
        // to be used, and no update is installed, until a later start settles the journal.
        // Nothing was removed.
        UNSETTLED,
    };

    // Completes or rolls back the install a journal in S's parent records, and removes what a
    // finished or abandoned install left (the backup, a manifest not yet in place). Logs what
    // it did.
    static Recovery recover(const std::string& storagePath);

    // One move of an install.
    struct Move {
        bool staged = false;    // the staged manifest, else a file of T
        std::string from;       // below T (empty for the staged manifest)
        std::string to;         // below S (and below B for the file it replaces)
        int64_t size = 0;
        std::string md5;
        bool replaces = false;  // something stood at the destination before the install
    };
    struct Journal {
        std::string state;  // "install" or "rollback"
        std::vector<Move> moves;
    };

    // Reads a journal from its bytes as an install writes them, with no file access: false,
    // with `damage` saying why, for anything an install does not write (see above). Whether a
    // path crosses a link on the disk is checked where the journal is read from its file.
    static bool parseJournal(const std::string& bytes, Journal* journal, std::string* damage);
    // The body of the journal of these moves (what follows its header line).
    static std::string journalBody(const std::string& state, const std::vector<Move>& moves);

    static std::string backupPath(const std::string& storagePath);
    static std::string journalPath(const std::string& storagePath);
    // Where a journal that cannot be removed is set aside.
    static std::string damagedJournalPath(const std::string& storagePath);

    // Called after every change an install or a recovery makes to the disk, with what it did
    // (the tests kill the process there). None by default.
    static void setStepObserver(std::function<void(const std::string& step)> observer);
    // Opens the journal for reading in place of open(2): a descriptor, or -1 with errno set
    // (the tests make it fail). None by default.
    static void setJournalOpener(std::function<int(const std::string& path)> opener);

private:
    enum class Disposal { REMOVED, SET_ASIDE, STANDS };
    enum class Reading { GOOD, DAMAGED, UNREADABLE };

    std::string sourceOf(const Move& move) const;
    bool arrived(const Move& move) const;
    bool makeBackup() const;
    bool forward(const Move& move, std::string* failure) const;
    bool rollBack(const std::vector<Move>& moves) const;
    bool writeJournal(const char* state, const std::vector<Move>& moves) const;
    // False, with `damage` saying why, for moves that no install makes: paths that are not as
    // the files of T are listed (a NUL byte, longer than PATH_MAX, a part longer than
    // NAME_MAX, empty, ".", "..", absolute), a negative size, a digest that is not MD5's, two
    // moves to one place or of one file, a file that moves where another one's directory
    // goes, and the manifest's move not last.
    static bool checkMoves(const std::vector<Move>& moves, std::string* damage);
    Reading readJournal(Journal* journal, std::string* problem) const;
    // `notJournal` (when not empty) says what stands in the journal's place instead of one.
    Disposal disposeOfJournal(const std::string& notJournal) const;
    Recovery settleWithoutJournal(const std::string& notJournal) const;
    Recovery removeStorage(const std::string& why, const std::string& notJournal) const;
    Recovery finish(bool removeTemp, const std::string& notJournal = std::string()) const;

    std::string _storage;
    std::string _temp;
    std::string _backup;
    std::string _journal;
};

} // namespace extension
} // namespace rook
