// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/one_step.h"

#include "installation/installation.h"

namespace zonvex {

namespace {

// The journal's first and last lines: a journal without both is not whole.
constexpr std::string_view kJournalHeader = "zonvex-journal 1";
constexpr std::string_view kJournalEnd = "end";

// A journal field stays on its line and in its column whatever it holds.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = line.find(separator, start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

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
    std::string text = std::string(kJournalHeader) + "\n";
    for (const auto& [staged, target] : journal.moves) text += "move\t" + Escaped(staged) + "\t" + Escaped(target) + "\n";
    for (const auto& [key, value] : journal.notes.fields) text += "note\t" + Escaped(key) + "\t" + Escaped(value) + "\n";
    return text + std::string(kJournalEnd) + "\n";
}

std::optional<Journal> ParseJournal(std::string_view text) {
    std::vector<std::string_view> lines = Split(text, '\n');
    // Every line ends with a line break, the last one included.
    if (lines.size() < 3 || !lines.back().empty()) return std::nullopt;
    lines.pop_back();
    if (lines.front() != kJournalHeader || lines.back() != kJournalEnd) return std::nullopt;
    Journal journal;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::vector<std::string_view> fields = Split(lines[i], '\t');
        if (fields.size() != 3) return std::nullopt;
        std::optional<std::string> first = Unescaped(fields[1]), second = Unescaped(fields[2]);
        if (!first || !second) return std::nullopt;
        if (fields[0] == "move") journal.moves.emplace_back(std::move(*first), std::move(*second));
        else if (fields[0] == "note") journal.notes.set(std::move(*first), std::move(*second));
        else return std::nullopt;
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

StepResult InstallationHold::replace(std::span<const Replacement> replacements, const StepNotes& notes) {
    Journal journal{{}, notes};
    std::vector<Text> written;
    auto notWritten = [&](const Text& failed, FileProblem problem) {
        for (const Text& staged : written) files_->remove(path(staged));
        return StepResult{StepOutcome::NotWritten, WriteFailure{failed, problem}};
    };
    // 2. Stage.
    for (const Replacement& r : replacements) {
        const Text staged = StagedPathOf(r.suffix);
        written.push_back(staged);
        if (std::optional<FileProblem> problem = files_->stage(path(staged), path(r.suffix), r.bytes))
            return notWritten(path(r.suffix), *problem);
        journal.moves.emplace_back(staged, Text(r.suffix));
    }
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
    if (moved.outcome != StepOutcome::Done && files_->exists(path(journal.moves.front().first)) &&
        files_->remove(path(kJournalSuffix))) {
        written.pop_back();
        return notWritten(moved.failure->path, moved.failure->problem);
    }
    return moved;
}

void InstallationHold::done() { files_->remove(path(kJournalSuffix)); }

}  // namespace zonvex
