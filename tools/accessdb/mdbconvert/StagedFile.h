// The new user database while the converter writes it: a file beside the
// destination named "<destination>.new-XXXXXX", which takes the
// destination's place only when it is complete.
//
// Nothing of it stays behind: the file (with SQLite's journal files) goes
// when the conversion fails, and when SIGINT, SIGTERM, SIGHUP or SIGQUIT end
// the program during it.  A run that was killed outright (SIGKILL, a power
// cut) leaves the file, locked while its writer lives; the next conversion
// into the same destination removes every such file whose writer has gone.
#pragma once

#include <string>

namespace ravo::accessdb {

class TStagedFile {
public:
    // Removes what dead runs left beside destination, then makes and locks
    // the new file.  Throws EDatabaseError naming the folder when it cannot.
    explicit TStagedFile(const std::string &destination);
    // Removes the file unless it was kept.
    ~TStagedFile();
    TStagedFile(const TStagedFile &) = delete;
    TStagedFile &operator=(const TStagedFile &) = delete;

    const std::string &Path() const { return Path_; }
    // Puts the complete file in the destination's place; an existing
    // destination is kept under the first free numbered name
    // ("ravo.user.db.1", ".2", ...), which is returned (empty when there was
    // none).  No signal comes between the two renames.  Throws
    // EDatabaseError naming the files when a rename fails; the destination
    // is then as it was.
    std::string ReplaceDestination();

    // Removes the staged files of runs that have ended (those nobody holds
    // locked) beside destination, with their journal files.
    static void RemoveStale(const std::string &destination);

private:
    std::string Destination_;
    std::string Path_;
    int Lock_ = -1;
    bool Kept_ = false;
};

} // namespace ravo::accessdb
