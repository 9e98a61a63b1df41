// Installs a downloaded update into the storage directory so that every start sees exactly the
// version installed before or exactly the new one, even when the process dies half-way.
//
// An install moves every file of the temporary directory T into the storage directory S (a
// file it replaces is first moved to the backup directory B, S with "_backup" before its final
// "/") and puts the new manifest in place last. Before the first move it writes the journal
// (S without its final "/" followed by ".journal"): every move it is about to make. When a
// move fails, the journal is marked as rolling back and every move is undone. A journal found
// later means an install was cut short: `recover`, run at start-up before the installed
// manifest is read, completes it, or rolls it back when it was rolling back or cannot be
// completed.
//
// Plain file-system calls, no engine state: usable before the engine starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rook {
namespace extension {

class UpdateInstaller {
public:
    // Both end in "/".
    UpdateInstaller(const std::string& storagePath, const std::string& tempPath);

    // Moves the files below T into S, all but those whose path relative to T is in `kept`, and
    // last writes `manifestText` as S + manifestName (through S + manifestName + ".new", which
    // is removed again when it cannot be written whole). Then removes T. False, with S as it
    // was and T still holding the update, when something failed; `failure` says what.
    bool install(const std::string& manifestName, const std::string& manifestText,
                 const std::vector<std::string>& kept, std::string* failure);

    // Completes or rolls back the install a journal in S's parent records, and removes what a
    // finished or abandoned install left (the backup, a manifest not yet in place). Logs what
    // it did. A journal that cannot be read leaves nothing to decide by: S and T are removed,
    // so that the packaged files are used and the next update installs afresh.
    static void recover(const std::string& storagePath);

    static std::string backupPath(const std::string& storagePath);
    static std::string journalPath(const std::string& storagePath);

    // Called after every change an install or a recovery makes to the disk, with what it did
    // (the tests kill the process there). None by default.
    static void setStepObserver(std::function<void(const std::string& step)> observer);

private:
    struct Move {
        std::string from;     // absolute
        std::string relative; // below S (and below B for the file it replaces)
    };

    bool forward(const Move& move, std::string* failure) const;
    void rollBack(const std::vector<Move>& moves) const;
    bool writeJournal(const char* state, const std::vector<Move>& moves) const;
    void finish(bool removeTemp) const;

    std::string _storage;
    std::string _temp;
    std::string _backup;
    std::string _journal;
};

} // namespace extension
} // namespace rook
