// Installs a downloaded update into the storage directory so that every start sees exactly the
// version installed before or exactly the new one, even when the process dies half-way.
//
// An install moves the files of the temporary directory T that the update consists of into the
// storage directory S (a file it replaces is first moved to the backup directory B) and puts
// the new manifest in place last. Where these lie is the installer's Places: beside S in its
// parent (T = S with "_temp" before its final "/", B with "_backup", the journal S without its
// final "/" followed by ".journal", the staged manifest followed by ".manifest.new"), or inside
// S in a folder of the installer's own (kWorkFolderName), which needs nothing of S's parent
// and is gone once the install is settled. Before the first move it writes the journal: every
// move it is about to make, with the size and MD5 digest of the file that moves, whether a file
// stood at its destination and whether its files may lie on different file systems, the number
// of moves and a digest of the journal itself. Then it makes B, which stands from before the
// first move until the install is complete or undone, and is removed before the journal. When a
// move fails, the journal is marked as rolling back and every move is undone: what moved goes
// back, what was replaced is put back, and what came to a place where nothing stood is taken
// away. A journal found later means an install was cut short: `recover`, run before anything of
// S is read or made, completes it, or rolls it back when it was rolling back or cannot be
// completed (a file that was to move is neither at its source nor, whole, at its destination).
//
// S is the game's path: links on the way to it, S itself a link, and S a mount point are
// followed and work; links found below S, T or B are refused, and a link or a file in the place
// of T, B or the installer's folder is not the installer's: it is removed as itself, never
// followed. Any move may go between two file systems or mounts (T or B beside a storage that is
// a mount point or links to another volume, a folder below S that is a mount point): where a
// rename cannot cross, the move is a copy into the destination's folder (".rook-update-copying"
// there, a name no update may hold), made durable, renamed into place, and only then the
// removal of its source; a start after a kill at any of these steps finds the file at its
// source, or whole at its destination (its source then removed), and goes on from there. A
// destination that no longer holds what the journal found there (a file where none stood, none
// where one stood), or a file missing from where it moved once all moved (a mount that went
// away), fails the install. An install whose storage is no longer the folder it began in is
// left as it stands to a later start: until then no recovery of this process settles it, or
// installs, while another folder stands in the storage's place (UNSETTLED).
//
// A file of the update where a file of S is a folder, or a folder of the update (or a file's
// folder) where S has a file, changes S's shape: what stands there moves aside whole to B as a
// replaced file does, journaled first, so that a rollback puts it back whole. A journal with
// such changes is of form 4; one without them keeps form 3, which earlier versions read.
//
// A journal that is damaged (its digest or its count of moves does not hold, it is of an older
// form, a path in it leads out of T, S or B or into the installer's folder, two of its moves
// share a source or a destination, it does not end with the move of the manifest, or it holds
// anything else that no install writes) tells nothing that can be trusted: what S holds is
// removed (S itself too, unless it is a link or a mount point, which are emptied), so that the
// packaged files are used and the next update installs afresh. So is it when B stands without
// a journal: an install or its rollback was under way and its journal is lost. Where no journal
// can be (a directory, or anything that cannot be removed) stands in the way, it is removed or,
// failing that, renamed to the journal's name + ".damaged". A journal that cannot be read for
// the moment (access refused, an I/O error, no memory or descriptors) is no sign of damage:
// everything stays for the next start.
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
    // The installer's folder inside S (Places::inside).
    static const char* const kWorkFolderName;

    // Where an install keeps what it needs. Directories end in "/".
    struct Places {
        std::string storage;  // S
        std::string temp;     // T: the files of the update
        std::string backup;   // B
        std::string journal;
        std::string staged;   // the manifest until its move
        std::string work;     // the installer's folder inside S that holds the rest; empty beside S

        // Beside S, in its parent (the manifest-based updates and start-up): S_temp/,
        // S_backup/, S.journal, S.manifest.new.
        static Places beside(const std::string& storage);
        // Inside S, in W = S + kWorkFolderName + "/": W/unpacked/, W/backup/, W/journal,
        // W/staged (the single-package updates).
        static Places inside(const std::string& storage);
    };

    // Beside S, with T given. Both end in "/".
    UpdateInstaller(const std::string& storagePath, const std::string& tempPath);
    explicit UpdateInstaller(const Places& places);

    // Which files of T (by their path relative to T) the update consists of.
    using Selection = std::function<bool(const std::string& relative)>;

    // Moves the selected files below T into S and last writes `manifestText` as S +
    // manifestName (through S's staged manifest, which is removed again when it cannot be
    // written whole), and makes the selected folders of T (asked with a final "/") in S, the
    // empty ones among them. Then removes T. False, with S as it was and T still holding the
    // update, when something failed; `failure` says what. Files named into the installer's
    // folder are refused, and so is a folder of S that holds a link where a file of the
    // update goes. `unsettled` (when given) tells whether S may hold files of two versions
    // after a failure, until a later start settles its journal: the install could not be
    // undone whole, or one cut short before could not be settled.
    bool install(const std::string& manifestName, const std::string& manifestText, const Selection& selected,
                 std::string* failure, bool* unsettled = nullptr);

    // Why a file of the update cannot be installed at S + `relative` (empty when it can): its
    // path is not plain, holds one of the updaters' own names or leads into the installer's
    // folder, or one of the places it takes (below T, S and B, and a copy beside it in each)
    // would be PATH_MAX bytes or longer.
    std::string nameDamage(const std::string& relative) const;

    // Whether an install can make what it keeps outside S: T (made when missing; a link or a
    // file in its place removed as itself), and the journal and the staged manifest, made as an
    // install makes them whatever stands there (what an earlier install left removed, a fresh
    // entry written and renamed) and removed again. False, with `failure` naming the first that
    // cannot be made and why, when one cannot.
    bool checkRoom(std::string* failure) const;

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

    // Completes or rolls back the install a journal records, and removes what a finished or
    // abandoned install left (the backup, a manifest not yet in place, copies across file
    // systems not yet in place). Logs what it did. `storageRemoved` (when given) tells whether
    // what S held was removed because the install could not be trusted. The first form is
    // for the places beside S.
    static Recovery recover(const std::string& storagePath, bool* storageRemoved = nullptr);
    static Recovery recover(const Places& places, bool* storageRemoved = nullptr);

    // One move of an install.
    struct Move {
        bool staged = false;    // the staged manifest, else a file of T
        std::string from;       // below T (empty for the staged manifest)
        std::string to;         // below S (and below B for the file it replaces)
        int64_t size = 0;
        std::string md5;
        bool replaces = false;  // a file stood at the destination before the install
        bool across = false;    // T or B and S on different file systems (or mounts): moves may copy
        // A change of shape, before the moves of files: what stands at S + `to` moves aside
        // whole to B + `to` (no source, size or digest), a file, or with `tree` a folder with
        // all it holds, for the folder or the file of the update that takes its place.
        bool aside = false;
        bool tree = false;
        // The folder S + `to` is made, where a file stood that moves aside.
        bool folder = false;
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
    // Whether the path below S lies in the installer's folder.
    bool inWorkFolder(const std::string& relative) const;
    // Removes copies across file systems that a move cut short left in its folders.
    void removeCopies(const Move& move) const;
    bool makeBackup() const;
    bool forward(const Move& move, std::string* failure) const;
    bool forwardAside(const Move& move, std::string* failure) const;
    // Whether every file of the moves stands where it moved, of its size.
    bool allArrived(const std::vector<Move>& moves, std::string* failure) const;
    bool rollBackAside(const Move& move) const;
    // The changes of shape that the moves of `files` and the folders `folders` (below T) make
    // in S, as moves; false, with `failure` saying why, when a folder that would move aside
    // holds anything but files and folders. `made` receives the folders that can be made
    // before the install, where nothing stands in their way.
    bool planShapes(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                    std::vector<Move>* shapes, std::vector<std::string>* made, std::string* failure) const;
    bool rollBack(const std::vector<Move>& moves) const;
    bool writeJournal(const char* state, const std::vector<Move>& moves) const;
    // False, with `damage` saying why, for moves that no install makes: paths that are not as
    // the files of T are listed (a NUL byte, longer than PATH_MAX, a part longer than
    // NAME_MAX, empty, ".", "..", absolute), a negative size, a digest that is not MD5's, two
    // moves to one place or of one file, a file that moves where another one's directory or a
    // folder made goes, a move aside below another one, the changes of shape not first (moves
    // aside, then folders), and the manifest's move not last.
    static bool checkMoves(const std::vector<Move>& moves, std::string* damage);
    Reading readJournal(Journal* journal, std::string* problem) const;
    // `notJournal` (when not empty) says what stands in the journal's place instead of one.
    Disposal disposeOfJournal(const std::string& notJournal) const;
    Recovery settleWithoutJournal(const std::string& notJournal, bool* storageRemoved) const;
    Recovery removeStorage(const std::string& why, const std::string& notJournal, bool* storageRemoved) const;
    Recovery finish(bool removeTemp, const std::string& notJournal = std::string()) const;

    const Places _places;
};

} // namespace extension
} // namespace rook
