// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changing an installation's client files as one step, whatever ends the process and however
// many programs (the windows, zonvexctl, the Windows program under Wine) try at once:
//
//   1. Hold.    One writer at a time: a lock on the installation's lock file, taken before
//               anything of the installation is read for the change and kept until it is
//               done (zonvexctl: until its log line is written).
//   2. Stage.   Each new file is written in full beside its target and flushed.
//   3. Commit.  The journal, which names every staged file and its target, is written beside
//               its place, flushed and moved into place: from then on the change happens.
//   4. Replace. Each staged file is moved onto its target; then the journal is removed.
//
// Whoever holds the installation next first finishes a step that was interrupted after its
// commit (the moves whose staged files remain) and removes the staged files of a step that
// never committed, so the files are always the set before the step or the set after it.
// The journal is plain text and the same on both systems: either finishes the other's step.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/interface/platform.h"
#include "text/text.h"

namespace zonvex {

// How long a second writer waits for the first before it says the installation is busy. A
// step takes milliseconds; this covers a slow disk, not a writer that is stuck.
inline constexpr std::chrono::milliseconds kHoldWait{3000};

// The files of ours in an installation's folder, all hidden.
inline constexpr std::string_view kLockSuffix = "\\.zonvex-lock";
inline constexpr std::string_view kJournalSuffix = "\\.zonvex-journal";
// A staged file is named after its target: ".<name>" followed by this, beside it. Any file
// named so (or "<name>.zonvex-…", as earlier versions staged on Windows) is ours.
inline constexpr std::string_view kStagedMark = ".zonvex-";
inline constexpr std::string_view kStagedEnding = ".zonvex-new";

// What a step says of itself in its journal, for whoever finishes it: named texts (the zones
// and versions before and after, the time), given back as they were.
struct StepNotes {
    std::vector<std::pair<std::string, Text>> fields;
    Text get(std::string_view key) const;
    void set(std::string key, Text value);
};

// One file of a step: its place in the installation (a suffix such as kDirServerSuffix) and
// its whole new content (none: the step removes it), with the permissions and time it is to
// have (none: those of the file it replaces, and now).
struct Replacement {
    std::string_view suffix;
    std::optional<std::string> bytes;
    std::optional<FileStamp> stamp = {};
};

// What a step, or finishing one, came to.
enum class StepOutcome {
    Done,
    NotWritten,  // nothing changed: the files are the set before the step
    Incomplete,  // committed, but some files could not yet be replaced: the next holder finishes it
};
struct StepResult {
    StepOutcome outcome = StepOutcome::Done;
    std::optional<WriteFailure> failure;  // NotWritten, Incomplete: the file, and why
};

// A step that had been interrupted and was finished (or is still unfinished) by this holder.
struct FinishedStep {
    StepNotes notes;
    StepResult result;  // Done, or Incomplete when its files still cannot be replaced
};

// Why the installation could not be held.
struct HoldFailure {
    bool busy = false;  // another writer kept it for the whole wait
    std::optional<WriteFailure> failure;  // else: the lock file could not be made or opened
};

// The installation at `folder`, held by this writer until destroyed.
class InstallationHold {
public:
    static std::variant<InstallationHold, HoldFailure> Take(FileSystem& files, const Text& folder,
                                                            std::chrono::milliseconds wait = kHoldWait);

    // Whether an interrupted step, or what one left, lies in the installation: worth holding
    // it for finishInterrupted() even when nothing is to be changed.
    static bool LeftUnfinished(const FileSystem& files, const Text& folder);

    // Finishes a step that was interrupted after its commit and removes what steps left that
    // never committed (staged files of ours, nothing else). The finished step's notes, when
    // there was one; its journal stays until done(), so the one who logs it can log it first.
    std::optional<FinishedStep> finishInterrupted();

    // Gives every file its new content in one step, with the notes in its journal. Done and
    // Incomplete leave the journal until done() (Incomplete: until the next holder finishes).
    // `beforeCommit` runs once every file is staged, before the commit; a failure it gives
    // ends the step there, nothing changed.
    using BeforeCommit = std::function<std::optional<WriteFailure>()>;
    StepResult replace(std::span<const Replacement> files, const StepNotes& notes, const BeforeCommit& beforeCommit = {});

    // The step is over and told: its journal goes.
    void done();

    const Text& folder() const { return folder_; }

private:
    InstallationHold(FileSystem& files, Text folder, std::unique_ptr<FileLock> lock)
        : files_(&files), folder_(std::move(folder)), lock_(std::move(lock)) {}
    Text path(std::string_view suffix) const { return folder_ + Text(suffix); }
    // Moves the journal's staged files that remain onto their targets; moves them all, once
    // more when one fails.
    StepResult moveStaged(std::span<const std::pair<Text, Text>> moves);
    void removeLeftovers();
    // Each folder that may hold files of a step (a suffix of the installation's folder), with
    // the name of the file whose staged files lie in it.
    static std::vector<std::pair<std::string_view, std::string_view>> StagingPlaces();

    FileSystem* files_;
    Text folder_;
    std::unique_ptr<FileLock> lock_;
};

// Where a target's staged file lies: ".<name>.zonvex-new" in the target's folder.
Text StagedPathOf(std::string_view targetPath);

// The journal's text, and reading it back: the moves (staged file, target; suffixes of the
// installation's folder; an empty staged file removes the target) and the notes. Nothing
// for a text that is not a whole journal.
struct Journal {
    std::vector<std::pair<Text, Text>> moves;
    StepNotes notes;
};
std::string JournalText(const Journal& journal);
std::optional<Journal> ParseJournal(std::string_view text);

}  // namespace zonvex
