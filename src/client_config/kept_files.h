// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's own client files, kept before a switch first replaces them, and put back on
// request. Files the program wrote itself (one zone's three files with a version stamped in)
// are never kept: it can write them again. Anything else is the player's: the client's own
// files, or the ones its updater wrote.
//
// Each installation has a folder of its own in the player's data folder,
// <data folder>\kept\<installation's key>, holding one numbered folder per kept set: the
// three files as they were (bytes, permissions, time) and kept.txt, written last, which
// names the installation, the date, the zone and version the set was at and each file's
// permissions and time. The first set is never replaced; later ones are kept beside it,
// kKeptSetsAtMost in all, the oldest but the first making way for a new one.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "installation/one_step.h"
#include "platform/interface/platform.h"
#include "text/text.h"

namespace zonvex {

inline constexpr size_t kKeptSetsAtMost = 5;

struct KeptFile {
    std::optional<std::string> bytes;  // none: the installation had no such file
    FileStamp stamp;
};
struct KeptSet {
    int number = 0;    // 1 for the first kept, counting up
    std::string date;  // when it was kept, as the log writes times
    std::string zone;  // the zone it was at (a zone's key, unknown or inconsistent)
    Text version;      // the version its version data names
    std::array<KeptFile, 3> files;  // in the order of kClientFileSuffixes
};

// What keeping came to.
struct KeepResult {
    bool kept = false;                    // a new set was kept
    std::optional<WriteFailure> failure;  // the set could not be kept, and which file why
};

class KeptFiles {
public:
    KeptFiles(FileSystem& files, const Text& dataFolder, const Text& installation);

    // The complete sets kept for the installation, the first first.
    std::vector<KeptSet> sets() const;
    // Whether the installation's three files are now exactly that set's bytes.
    bool installationHolds(const KeptSet& set) const;

    // Keeps the installation's files as they are now, unless they are the program's own or
    // the same as a set kept already. A set is written whole before it counts; one that
    // could not be written leaves nothing of itself.
    KeepResult keepCurrent(const std::string& date);

    // What puts the set back in one step: each file's bytes, permissions and time, and a
    // file the set did not have removed.
    static std::vector<Replacement> Restoring(const KeptSet& set);

    const Text& folder() const { return folder_; }

private:
    std::optional<KeptSet> load(int number) const;
    std::vector<int> numbers() const;

    FileSystem& files_;
    Text installation_;
    Text separator_;
    Text folder_;  // the installation's folder of kept sets
};

// Whether the three files are the ones a switch writes: one zone's server lists and the
// version data with a version stamped in.
bool WrittenBySwitch(const std::array<std::optional<std::string>, 3>& files);

}  // namespace zonvex
