// The writable path's hot-update directory "upgrade" as start-up and the script runtime see it:
// the installed update, whose files the search paths find before the packaged ones. An update
// whose scripts do not load is moved aside, so that the game can start again from the
// packaged scripts and be updated afresh. Engine thread only.
#pragma once

#include <string>

namespace rook {
namespace extension {

class UpgradeDirectory {
public:
    // The writable path + "upgrade/".
    static std::string path();
    // Where a broken update is kept: the writable path + "upgrade_broken/" (one generation).
    static std::string brokenPath();

    // `file` is a script file that failed to load: absolute, or relative to the search paths
    // as the loader resolved it. When it lies in the update, the update is moved to
    // brokenPath() (replacing an earlier one), the update's temporary, backup and journal
    // files are removed with it, so that the next start runs the packaged scripts and the next
    // update installs afresh, and the file utilities forget the paths they resolved. Logged.
    // A file from anywhere else moves nothing. True when the update was moved aside.
    static bool setAsideFor(const std::string& file);

    // True when an update is installed: the update directory holds a file, of any kind.
    static bool isInstalled();

    // Settles an install into the update that the process did not live to finish (see
    // UpdateInstaller::recover), and notes whether the update can be used in this run: not
    // while the install stays unsettled, when its files may be of two versions. Start-up calls
    // it before anything of the update is read.
    static bool recover();
    // What the last `recover` found; true when it has not run.
    static bool isUsable();

    // An install into `storage` (a storage path in its plain form) was cut short in this run and
    // could not be undone whole: its files may be of two versions until a later start settles
    // its journal. For the rest of the run every search path at or below it goes (compared in
    // the plain form, however it is spelled; the file utilities forget the paths they
    // resolved), as a start that finds it unsettled leaves it out, and the update directory,
    // when it is that one, is not usable. Logged. Until a recovery of this run settles it
    // (readmit), no search path at or below it is taken, whoever adds it: a script, or the
    // start-up a script runs again after the director's restart. The same holds for the update
    // directory from a start (recover) that finds it unsettled.
    static void leaveOut(const std::string& storage);
    // A recovery of this run settled `storage`: search paths below it are taken again.
    static void readmit(const std::string& storage);

    // Moves the update aside as setAsideFor does, whatever failed; `reason` goes in the log
    // line. False when there is no update, or it is not usable in this run (it stays for the
    // start that settles it).
    static bool setAside(const std::string& reason);

    // Removes what an update under way keeps beside the update: its temporary directory (with
    // the record a later update would resume from), and the backup and journal of an install.
    // Called whenever the update itself goes, so that the next update starts afresh from the
    // packaged files instead of resuming on top of what is gone.
    static void removeWorkFiles();
};

} // namespace extension
} // namespace rook
