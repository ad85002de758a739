// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/one_step.h"

#include "installation/installation.h"
#include "installation/record_text.h"

namespace zonvex {

namespace {

constexpr std::string_view kJournalHeader = "zonvex-journal 1";

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsIgnoringAsciiCase(text.substr(0, start.size()), start);
}

// A path's folder and name, split at its last separator.
std::pair<std::string_view, std::string_view> FolderAndName(std::string_view path) {
    const size_t at = path.find_last_of("\\/");
    if (at == std::string_view::npos) return {{}, path};
    return {path.substr(0, at), path.substr(at + 1)};
}

// The files of ours a step may leave in a folder: each target's staged file, as this version
// and earlier ones named it.
bool IsStagedName(std::string_view name, std::string_view targetName) {
    const std::string mark = std::string(targetName) + std::string(kStagedMark);
    return StartsWithIgnoringAsciiCase(name, "." + mark) || StartsWithIgnoringAsciiCase(name, mark);
}

}  // namespace

Text StepNotes::get(std::string_view key) const {
    for (const auto& [k, v] : fields)
        if (k == key) return v;
    return {};
}

void StepNotes::set(std::string key, Text value) {
    for (auto& [k, v] : fields)
        if (k == key) {
            v = std::move(value);
            return;
        }
    fields.emplace_back(std::move(key), std::move(value));
}

Text StagedPathOf(std::string_view targetPath) {
    const size_t nameAt = targetPath.find_last_of("\\/") + 1;  // 0 where there is no folder
    return Text(targetPath.substr(0, nameAt)) + "." + Text(targetPath.substr(nameAt)) + Text(kStagedEnding);
}

std::string JournalText(const Journal& journal) {
    std::vector<RecordLine> lines;
    for (const auto& [staged, target] : journal.moves)
        lines.push_back(staged.empty() ? RecordLine{"remove", target} : RecordLine{"move", staged, target});
    for (const auto& [key, value] : journal.notes.fields) lines.push_back({"note", key, value});
    return RecordText(kJournalHeader, lines);
}

std::optional<Journal> ParseJournal(std::string_view text) {
    std::optional<std::vector<RecordLine>> lines = ParseRecord(text, kJournalHeader);
    if (!lines) return std::nullopt;
    Journal journal;
    for (RecordLine& line : *lines) {
        if (line.size() == 3 && line[0] == "move" && !line[1].empty())
            journal.moves.emplace_back(std::move(line[1]), std::move(line[2]));
        else if (line.size() == 2 && line[0] == "remove")
            journal.moves.emplace_back(Text(), std::move(line[1]));
        else if (line.size() == 3 && line[0] == "note")
            journal.notes.set(std::move(line[1]), std::move(line[2]));
        else
            return std::nullopt;
    }
    return journal;
}

std::variant<InstallationHold, HoldFailure> InstallationHold::Take(FileSystem& files, const Text& folder,
                                                                  std::chrono::milliseconds wait) {
    const Text lockPath = folder + Text(kLockSuffix);
    LockResult locked = files.lock(lockPath, wait);
    if (!locked.lock) {
        if (locked.busy) return HoldFailure{true, std::nullopt};
        return HoldFailure{false, WriteFailure{lockPath, locked.problem.value_or(FileProblem::Other)}};
    }
    return InstallationHold(files, folder, std::move(locked.lock));
}

StepResult InstallationHold::moveStaged(std::span<const std::pair<Text, Text>> moves) {
    // In the journal's order, so that the files moved are always the first ones. A move that
    // fails is tried once more: a file the client held a moment may be free by then.
    for (const auto& [staged, target] : moves) {
        if (staged.empty()) {  // a file the step removes
            if (!files_->remove(path(target)))
                return {StepOutcome::Incomplete, WriteFailure{path(target), FileProblem::Other}};
            continue;
        }
        if (!files_->exists(path(staged))) continue;  // moved already
        std::optional<FileProblem> problem = files_->moveInto(path(staged), path(target));
        if (problem) problem = files_->moveInto(path(staged), path(target));
        if (problem) return {StepOutcome::Incomplete, WriteFailure{path(target), *problem}};
    }
    return {};
}

std::vector<std::pair<std::string_view, std::string_view>> InstallationHold::StagingPlaces() {
    std::vector<std::pair<std::string_view, std::string_view>> places;
    for (std::string_view suffix : kClientFileSuffixes) places.push_back(FolderAndName(suffix));
    places.push_back(FolderAndName(kJournalSuffix));
    return places;
}

bool InstallationHold::LeftUnfinished(const FileSystem& files, const Text& folder) {
    if (files.exists(folder + Text(kJournalSuffix))) return true;
    for (const auto& [place, target] : StagingPlaces())
        for (const Text& name : files.fileNames(folder + Text(place)))
            if (IsStagedName(name, target)) return true;
    return false;
}

void InstallationHold::removeLeftovers() {
    for (const auto& [place, target] : StagingPlaces())
        for (const Text& name : files_->fileNames(path(place)))
            if (IsStagedName(name, target)) files_->remove(path(place) + "\\" + name);
}

std::optional<FinishedStep> InstallationHold::finishInterrupted() {
    std::optional<FinishedStep> finished;
    const std::optional<std::string> text = files_->read(path(kJournalSuffix));
    if (std::optional<Journal> journal = text ? ParseJournal(*text) : std::nullopt) {
        finished = FinishedStep{journal->notes, moveStaged(journal->moves)};
        // Unfinished, its staged files are not leftovers: the next holder tries again.
        if (finished->result.outcome != StepOutcome::Done) return finished;
    } else if (text) {
        // Only a whole journal is ever moved into place; anything else there is not ours to follow.
        files_->remove(path(kJournalSuffix));
    }
    removeLeftovers();
    return finished;
}

StepResult InstallationHold::replace(std::span<const Replacement> replacements, const StepNotes& notes,
                                     const BeforeCommit& beforeCommit) {
    Journal journal{{}, notes};
    std::vector<Text> written;
    auto notWritten = [&](const Text& failed, FileProblem problem) {
        for (const Text& staged : written) files_->remove(path(staged));
        return StepResult{StepOutcome::NotWritten, WriteFailure{failed, problem}};
    };
    // 2. Stage.
    for (const Replacement& r : replacements) {
        if (!r.bytes) {
            journal.moves.emplace_back(Text(), Text(r.suffix));
            continue;
        }
        const Text staged = StagedPathOf(r.suffix);
        written.push_back(staged);
        if (std::optional<FileProblem> problem = files_->stage(path(staged), path(r.suffix), *r.bytes))
            return notWritten(path(r.suffix), *problem);
        if (r.stamp && !files_->setStamp(path(staged), *r.stamp)) return notWritten(path(r.suffix), FileProblem::Other);
        journal.moves.emplace_back(staged, Text(r.suffix));
    }
    if (beforeCommit)
        if (std::optional<WriteFailure> failure = beforeCommit()) return notWritten(failure->path, failure->problem);
    // 3. Commit: once the journal is in place, the step happens.
    const Text journalStaged = StagedPathOf(kJournalSuffix);
    written.push_back(journalStaged);
    std::optional<FileProblem> problem = files_->stage(path(journalStaged), path(kJournalSuffix), JournalText(journal));
    if (!problem) problem = files_->moveInto(path(journalStaged), path(kJournalSuffix));
    if (problem) return notWritten(path(kJournalSuffix), *problem);
    files_->setHidden(path(kJournalSuffix));
    // 4. Replace.
    StepResult moved = moveStaged(journal.moves);
    // Where not one file could be replaced, the step is taken back whole: the journal first,
    // so that nobody finishes it, then its staged files. Once one was, it is finished later.
    const Text& first = journal.moves.front().first;
    if (moved.outcome != StepOutcome::Done && !first.empty() && files_->exists(path(first)) &&
        files_->remove(path(kJournalSuffix))) {
        written.pop_back();
        return notWritten(moved.failure->path, moved.failure->problem);
    }
    return moved;
}

void InstallationHold::done() { files_->remove(path(kJournalSuffix)); }

}  // namespace zonvex
