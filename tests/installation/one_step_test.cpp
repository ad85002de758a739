// SPDX-License-Identifier: GPL-3.0-or-later
// A change of the installation's files is one step: ended at any change it makes, the next
// holder leaves the whole set as it was before or as it was to be after, nothing of ours
// beside it.
#include "installation/one_step.h"

#include <gtest/gtest.h>

#include "installation/installation.h"
#include "support/fake_platform.h"

namespace zonvex {
namespace {

using testing::FakeFiles;

const Text kDir = "C:\\CF";

// An installation with the player's own three files.
struct Installation {
    // The main executable makes the folder an installation. Client file i holds "own i", matching
    // kOwn in kClientFileSuffixes order.
    Installation() {
        files.addFile(kDir + Text(kMainExecutableSuffix), "MZ");
        for (size_t i = 0; i < kClientFileSuffixes.size(); ++i)
            files.addFile(kDir + Text(kClientFileSuffixes[i]), "own " + std::to_string(i));
    }
    // The three files as they are now.
    std::vector<std::string> set() const {
        // A missing file reads as "(missing)", so a step that removed a file without putting its
        // replacement fails both the kOwn and the kNew comparison.
        std::vector<std::string> contents;
        for (std::string_view suffix : kClientFileSuffixes)
            contents.push_back(files.read(kDir + Text(suffix)).value_or("(missing)"));
        return contents;
    }
    // Anything of a step's left in the installation but the lock.
    std::vector<std::string> ofOurs() const {
        // Any file key containing ".zonvex-" is reported; the tests expect none once a step is
        // finished or undone.
        std::vector<std::string> left;
        for (const auto& [key, bytes] : files.files)
            if (key.find(".zonvex-") != std::string::npos) left.push_back(key);
        return left;
    }
    // std::get throws bad_variant_access when Take gives a HoldFailure, which fails the calling
    // test.
    InstallationHold hold() { return std::get<InstallationHold>(InstallationHold::Take(files, kDir)); }
    FakeFiles files;
};

// Both sets follow kClientFileSuffixes order, before and after a replacement.
const std::vector<std::string> kOwn = {"own 0", "own 1", "own 2"};
const std::vector<std::string> kNew = {"new 0", "new 1", "new 2"};

// The replacements follow kClientFileSuffixes order; the move-failure cases below depend on which
// file comes first, second and last.
std::vector<Replacement> NewFiles() {
    std::vector<Replacement> r;
    for (size_t i = 0; i < kClientFileSuffixes.size(); ++i) r.push_back({kClientFileSuffixes[i], kNew[i]});
    return r;
}

// These notes are written with the step; the recovery test checks that the version note comes back
// after an interrupted step.
StepNotes Notes() {
    StepNotes notes;
    notes.set("zone", "test1");
    notes.set("version", "1.0.331.601");
    return notes;
}

TEST(OneStepTest, AStepEndedAtAnyChangeIsFinishedOrUndoneWholeByTheNextHolder) {
    // How many changes a whole step makes: three staged files, the journal staged and moved,
    // three moves, the journal removed.
    int changes = 0;
    {
        // An uninterrupted run counts the fake's changes, which gives the number of points where
        // the loop below can cut a step.
        Installation whole;
        InstallationHold hold = whole.hold();
        ASSERT_EQ(hold.replace(NewFiles(), Notes()).outcome, StepOutcome::Done);
        hold.done();
        changes = whole.files.changes;
        ASSERT_EQ(whole.set(), kNew);
        ASSERT_TRUE(whole.ofOurs().empty());
    }
    // If the step gains or loses a write, this count and the commit point of 5 below must change
    // together.
    ASSERT_EQ(changes, 9);
    // For each at from 1 to 9, the fake throws Died just before change number at. The changes
    // before it stand and none after it happen.
    for (int at = 1; at <= changes; ++at) {
        SCOPED_TRACE("ended before change " + std::to_string(at));
        Installation i;
        // Died stands for the program ending mid-step; reaching FAIL means the fake never threw.
        i.files.dieAtChange = at;
        try {
            InstallationHold hold = i.hold();
            hold.replace(NewFiles(), Notes());
            hold.done();
            FAIL() << "the step was not ended";
        } catch (const FakeFiles::Died&) {
        }
        // Clearing dieAtChange lets a fresh hold work on the same fake disk, as a later run of the
        // program would.
        i.files.dieAtChange.reset();
        // Ended after the journal's move (change 5), the step is finished and told.
        const bool committed = at > 5;
        // A step comes back only when it had committed; the leftovers of an uncommitted step are
        // removed and nothing is returned.
        std::optional<FinishedStep> finished = i.hold().finishInterrupted();
        EXPECT_EQ(i.set(), committed ? kNew : kOwn);
        EXPECT_EQ(finished.has_value(), committed);
        if (finished) {
            EXPECT_EQ(finished->result.outcome, StepOutcome::Done);
            EXPECT_EQ(finished->notes.get("version"), "1.0.331.601");
            EXPECT_TRUE(i.files.exists(kDir + Text(kJournalSuffix))) << "kept until the finisher has told it";
            // The checks after this expect done() to clear the journal, so a second
            // finishInterrupted finds nothing to report.
            i.hold().done();
        }
        EXPECT_EQ(i.ofOurs(), std::vector<std::string>{});
        EXPECT_FALSE(i.hold().finishInterrupted()) << "finished once, told once";
    }
}

// The theirs names resemble ours (a .bak copy, another file's .zonvex-new, a zonvex- prefix, a
// lock name), but cleanup must leave them alone.
TEST(OneStepTest, OnlyTheStagedFilesOfStepsAreLeftoversAndOnlyWithoutAJournal) {
    Installation i;
    const std::vector<Text> ours = {"C:\\CF\\RUDE\\config\\.dirserver.xml.zonvex-a1B2c3",
                                    "C:\\CF\\RUDE\\config\\VersionServerConfig.xml.zonvex-4242-0",
                                    "C:\\CF\\RUDE\\.mmog_data.xml.zonvex-new", "C:\\CF\\.zonvex-journal.zonvex-new"};
    const std::vector<Text> theirs = {"C:\\CF\\RUDE\\config\\.dirserver.xml.bak", "C:\\CF\\RUDE\\config\\notes.zonvex-new",
                                      "C:\\CF\\RUDE\\config\\zonvex-dirserver.xml", "C:\\CF\\RUDE\\.zonvex-lock"};
    for (const Text& path : ours) i.files.addFile(path, "left");
    for (const Text& path : theirs) i.files.addFile(path, "kept");
    // Staged leftovers count as unfinished even when no journal exists.
    EXPECT_TRUE(InstallationHold::LeftUnfinished(i.files, kDir));
    // Finishing removes every leftover of ours, yet reports no step, because no journal records
    // one.
    EXPECT_FALSE(i.hold().finishInterrupted()) << "no step to tell of";
    for (const Text& path : ours) EXPECT_FALSE(i.files.exists(path)) << path;
    for (const Text& path : theirs) EXPECT_TRUE(i.files.exists(path)) << path;
    EXPECT_EQ(i.set(), kOwn);
    // After the cleanup, nothing counts as unfinished any more.
    EXPECT_FALSE(InstallationHold::LeftUnfinished(i.files, kDir));
}

TEST(OneStepTest, AMoveThatFailsLeavesTheStepToTheNextHolderOrTakesItBackWhenNothingMoved) {
    struct Case {
        const char* name;
        std::string_view failing;  // the suffix whose move fails
        StepOutcome outcome;
        std::vector<std::string> set;  // right after the failure
    };
    // Moves run in client-file order. A failure at the first leaves nothing moved, and the step is
    // taken back as NotWritten. A later failure leaves the earlier files new and reports
    // Incomplete, for the next holder to finish.
    const Case cases[] = {
        {"the first file", kDirServerSuffix, StepOutcome::NotWritten, kOwn},
        {"the second file", kVersionServerSuffix, StepOutcome::Incomplete, {"new 0", "own 1", "own 2"}},
        {"the last file", kVersionDataSuffix, StepOutcome::Incomplete, {"new 0", "new 1", "own 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation i;
        // The fake keys its move problems by PathKey, so the failure's path is compared in that
        // form too.
        const std::string failing = PathKey(kDir + Text(c.failing));
        i.files.moveProblems[failing] = FileProblem::InUse;
        const StepResult result = i.hold().replace(NewFiles(), Notes());
        EXPECT_EQ(result.outcome, c.outcome);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(PathKey(result.failure->path), failing);
        EXPECT_EQ(result.failure->problem, FileProblem::InUse);
        EXPECT_EQ(i.set(), c.set);
        // A step taken back leaves no staged file or journal behind.
        if (c.outcome == StepOutcome::NotWritten) {
            EXPECT_EQ(i.ofOurs(), std::vector<std::string>{}) << "taken back whole";
            continue;
        }
        // While the file stays held, the next holder cannot finish either and says so.
        std::optional<FinishedStep> still = i.hold().finishInterrupted();
        // While the move still fails, finishing again reports Incomplete and changes nothing more.
        ASSERT_TRUE(still);
        EXPECT_EQ(still->result.outcome, StepOutcome::Incomplete);
        EXPECT_EQ(i.set(), c.set);
        // Once it is free, the next holder finishes the step.
        i.files.moveProblems.clear();
        std::optional<FinishedStep> finished = i.hold().finishInterrupted();
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->result.outcome, StepOutcome::Done);
        EXPECT_EQ(i.set(), kNew);
    }
}

// Whether a client file cannot be written or the journal cannot be, nothing has moved yet: the
// outcome is NotWritten, with the old set and no leftovers.
TEST(OneStepTest, AStepThatCannotStageOrCommitChangesNothing) {
    struct Case {
        const char* name;
        std::string_view failing;
        FileProblem problem;
    };
    const Case cases[] = {
        {"a read-only client file", kVersionServerSuffix, FileProblem::ReadOnly},
        {"a full disk at the last file", kVersionDataSuffix, FileProblem::DiskFull},
        {"the journal", kJournalSuffix, FileProblem::DiskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation i;
        // Problems are keyed by the target's PathKey, so a write to that file fails with the given
        // problem.
        i.files.problems[PathKey(kDir + Text(c.failing))] = c.problem;
        const StepResult result = i.hold().replace(NewFiles(), Notes());
        EXPECT_EQ(result.outcome, StepOutcome::NotWritten);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->problem, c.problem);
        EXPECT_EQ(i.set(), kOwn);
        EXPECT_EQ(i.ofOurs(), std::vector<std::string>{});
    }
}

TEST(OneStepTest, OneWriterAtATime) {
    Installation i;
    // The copy is a second view of the same disk; sharing locks makes a lock taken through one
    // view visible through the other.
    FakeFiles otherProgram = i.files;  // the same disk and the same locks, seen by another program
    otherProgram.locks = i.files.locks;
    {
        InstallationHold first = i.hold();
        // While first is alive, taking the hold through the other view fails, and busy is set.
        std::variant<InstallationHold, HoldFailure> second = InstallationHold::Take(otherProgram, kDir);
        ASSERT_TRUE(std::holds_alternative<HoldFailure>(second));
        EXPECT_TRUE(std::get<HoldFailure>(second).busy);
    }
    // The test expects the lock to be free once first has gone out of scope.
    EXPECT_TRUE(std::holds_alternative<InstallationHold>(InstallationHold::Take(otherProgram, kDir)))
        << "free once the first lets go";
    // A lock file that cannot be written is a failure that is not busy, and it carries the file's
    // problem.
    i.files.problems[PathKey(kDir + Text(kLockSuffix))] = FileProblem::ReadOnly;
    std::variant<InstallationHold, HoldFailure> unlockable = InstallationHold::Take(i.files, kDir);
    ASSERT_TRUE(std::holds_alternative<HoldFailure>(unlockable));
    EXPECT_FALSE(std::get<HoldFailure>(unlockable).busy);
    EXPECT_EQ(std::get<HoldFailure>(unlockable).failure->problem, FileProblem::ReadOnly);
}

TEST(OneStepTest, TheJournalReadsBackAsItWasWrittenAndAnythingElseIsNoJournal) {
    Journal journal;
    journal.moves = {{"\\RUDE\\.mmog_data.xml.zonvex-new", "\\RUDE\\mmog_data.xml"}};
    // Tabs, line breaks, backslashes and carriage returns in a value, and an empty value, must all
    // survive writing and reading back.
    journal.notes.set("version", "a\tb\nc\\d\r");
    journal.notes.set("zone", "test1");
    journal.notes.set("empty", "");
    const std::string text = JournalText(journal);
    const std::optional<Journal> back = ParseJournal(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->moves, journal.moves);
    EXPECT_EQ(back->notes.fields, journal.notes.fields);

    const std::string broken[] = {
        "",
        text.substr(0, text.size() - 1),            // cut before its last line break
        text.substr(0, text.size() - 4),            // cut inside its end
        "zonvex-journal 2\nend\n",                  // a format this version does not know
        "zonvex-journal 1\nmove\ta\nend\n",         // a move without its target
        "zonvex-journal 1\ncopy\ta\tb\nend\n",      // a step this version does not know
        "zonvex-journal 1\nnote\tk\tbad\\q\nend\n",  // an escape that is none
    };
    // Each broken text must read as no journal at all, never as part of one.
    for (const std::string& t : broken) EXPECT_FALSE(ParseJournal(t)) << t;
}

// This journal is cut off mid-move with no end line, and a staged file lies beside it. Finishing
// must delete both and move nothing.
TEST(OneStepTest, ABrokenJournalIsRemovedAndNothingIsMoved) {
    Installation i;
    i.files.addFile(kDir + Text(kJournalSuffix), "zonvex-journal 1\nmove\t\\RUDE\\.mmog_data.xml.zonvex-new\t\\RUDE\\mmog");
    i.files.addFile(kDir + Text(StagedPathOf(kVersionDataSuffix)), "new 2");
    EXPECT_FALSE(i.hold().finishInterrupted());
    EXPECT_EQ(i.set(), kOwn);
    EXPECT_EQ(i.ofOurs(), std::vector<std::string>{});
    EXPECT_FALSE(i.files.exists(kDir + Text(kJournalSuffix)));
}

// The staged name is the target's name with a leading dot and ".zonvex-new" appended, in the same
// folder, whichever separator the path uses.
TEST(OneStepTest, AStagedFileLiesBesideItsTarget) {
    EXPECT_EQ(StagedPathOf("\\RUDE\\config\\dirserver.xml"), "\\RUDE\\config\\.dirserver.xml.zonvex-new");
    EXPECT_EQ(StagedPathOf("C:/CF/mmog_data.xml"), "C:/CF/.mmog_data.xml.zonvex-new");
    // A bare name with no folder gets the same prefix and suffix.
    EXPECT_EQ(StagedPathOf("name"), ".name.zonvex-new");
}

}  // namespace
}  // namespace zonvex
