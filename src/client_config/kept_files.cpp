// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/kept_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "client_config/client_status.h"
#include "client_config/stamp.h"
#include "installation/installation.h"
#include "installation/record_text.h"
#include "client_config/version_data_document.h"

namespace zonvex {

namespace {

// First line of every kept.txt. ParseRecord is given it on reading, so a record under another
// header is not loaded.
constexpr std::string_view kKeptHeader = "zonvex-kept 1";
// In the installation's folder of kept sets, set N is "N-kept.txt" and "N-<file name>".
constexpr std::string_view kRecordName = "-kept.txt";

// The key of an installation's folder of kept sets: its path key, hashed (FNV-1a), so that
// any folder name gives a plain name.
std::string FolderKey(const Text& installation) {
    // FNV-1a's 64-bit offset basis and prime. Changing either moves every installation to a new
    // folder and leaves its kept sets unseen.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : PathKey(installation)) hash = (hash ^ c) * 1099511628211ull;
    char key[17];
    // Sixteen lowercase hex digits plus the terminator fill key exactly; e.g. a hash of 0x1f gives
    // "000000000000001f".
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
    return key;
}

// With no backslash, npos + 1 wraps to 0 and the whole suffix is kept.
std::string_view NameOf(std::string_view suffix) { return suffix.substr(suffix.find_last_of('\\') + 1); }

// Bytes alone, so comparisons through it ignore permissions and times.
std::array<std::optional<std::string>, 3> BytesOf(const std::array<KeptFile, 3>& files) {
    return {files[0].bytes, files[1].bytes, files[2].bytes};
}

}  // namespace

bool WrittenBySwitch(const std::array<std::optional<std::string>, 3>& files) {
    // files[0] and files[1] are compared as the directory and version server lists and files[2] is
    // read as version data, so the array must follow that order. If any file is absent, the files
    // count as the player's.
    if (!files[0] || !files[1] || !files[2]) return false;
    VersionDataDocument doc;
    doc.load(*files[2]);
    const std::optional<Text> version = doc.getText(kVersionElementPath);
    // The version data must equal byte for byte what StampedVersionData writes for the version it
    // names.
    if (!version || *files[2] != StampedVersionData(*version)) return false;
    // Both lists must be the same zone's exact texts; one zone's directory servers with another's
    // version servers do not count.
    for (ZoneProfile zone : kZoneProfiles)
        if (*files[0] == FilesOf(zone).dirServer && *files[1] == FilesOf(zone).versionServer) return true;
    return false;
}

// Only computes folder_; nothing is created until keepCurrent calls makeFolder.
KeptFiles::KeptFiles(FileSystem& files, const Text& dataFolder, const Text& installation)
    : files_(files),
      installation_(installation),
      // Paths in the data folder are written as it is: a Linux folder with "/", a Windows one with "\".
      separator_(dataFolder.find('/') != Text::npos ? "/" : "\\"),
      folder_(dataFolder + separator_ + "kept" + separator_ + FolderKey(installation)) {}

std::vector<int> KeptFiles::numbers() const {
    std::vector<int> numbers;
    for (const Text& name : files_.fileNames(folder_)) {
        // Only "N-kept.txt" with N of one to six decimal digits counts, so stoi cannot overflow
        // and the set's other files are skipped; e.g. "12-kept.txt" gives 12, while "-kept.txt"
        // and "x-kept.txt" are skipped.
        if (name.size() <= kRecordName.size() || !name.ends_with(kRecordName)) continue;
        const std::string digits = name.substr(0, name.size() - kRecordName.size());
        if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numbers.push_back(std::stoi(digits));
    }
    // Ascending, so back() is the highest number, which keepCurrent relies on.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::optional<KeptSet> KeptFiles::load(int number) const {
    const Text prefix = folder_ + separator_ + std::to_string(number) + "-";
    const std::optional<std::string> text = files_.read(prefix + "kept.txt");
    // A missing or unparsable record means there is no set.
    const std::optional<std::vector<RecordLine>> lines = text ? ParseRecord(*text, kKeptHeader) : std::nullopt;
    if (!lines) return std::nullopt;
    KeptSet set;
    set.number = number;
    std::array<bool, 3> described{};
    for (const RecordLine& line : *lines) {
        // A record naming another installation by path key is refused, so a set is only offered
        // for the installation it was taken from.
        if (line.size() == 2 && line[0] == "installation" && PathKey(line[1]) != PathKey(installation_)) return std::nullopt;
        if (line.size() == 2 && line[0] == "date") set.date = line[1];
        if (line.size() == 2 && line[0] == "zone") set.zone = line[1];
        if (line.size() == 2 && line[0] == "version") set.version = line[1];
        // A file line holds the suffix, present or absent, permissions and modified time.
        if (line.size() != 5 || line[0] != "file") continue;
        for (size_t i = 0; i < kClientFileSuffixes.size(); ++i) {
            if (line[1] != kClientFileSuffixes[i]) continue;
            KeptFile& file = set.files[i];
            try {
                // stoul and stoll throw on a non-number or an out-of-range value, and either makes
                // the whole set unreadable.
                file.stamp = {static_cast<std::uint32_t>(std::stoul(line[3])), std::stoll(line[4])};
            } catch (const std::exception&) {
                return std::nullopt;
            }
            // An absent file leaves bytes empty, which Restoring turns into a removal.
            if (line[2] == "present") {
                file.bytes = files_.read(prefix + Text(NameOf(line[1])));
                if (!file.bytes) return std::nullopt;  // a set that lost a file is no set
            }
            described[i] = true;
        }
    }
    // Each of the three suffixes must have been described, or the set is incomplete.
    if (!std::all_of(described.begin(), described.end(), [](bool d) { return d; })) return std::nullopt;
    return set;
}

std::vector<KeptSet> KeptFiles::sets() const {
    std::vector<KeptSet> sets;
    // A number whose set fails to load is dropped, so the numbers returned may have gaps.
    for (int number : numbers())
        if (std::optional<KeptSet> set = load(number)) sets.push_back(std::move(*set));
    return sets;
}

bool KeptFiles::installationHolds(const KeptSet& set) const {
    for (size_t i = 0; i < kClientFileSuffixes.size(); ++i)
        if (files_.read(installation_ + Text(kClientFileSuffixes[i])) != set.files[i].bytes) return false;
    return true;
}

KeepResult KeptFiles::keepCurrent(const std::string& date) {
    KeptSet now;
    for (size_t i = 0; i < kClientFileSuffixes.size(); ++i) {
        const Text path = installation_ + Text(kClientFileSuffixes[i]);
        // A file with no stamp is recorded with a default FileStamp.
        now.files[i] = {files_.read(path), files_.stampOf(path).value_or(FileStamp{})};
    }
    const std::array<std::optional<std::string>, 3> bytes = BytesOf(now.files);
    // With no file present there is nothing to keep.
    if (std::none_of(bytes.begin(), bytes.end(), [](const auto& b) { return b.has_value(); })) return {};
    if (WrittenBySwitch(bytes)) return {};
    const std::vector<KeptSet> kept = sets();
    // Duplicates are found by bytes alone, so a set that differs only in times or permissions is
    // not kept again.
    for (const KeptSet& set : kept)
        if (BytesOf(set.files) == bytes) return {};

    const ClientStatus status = ReadClientStatus(files_, installation_);
    // One past both the highest loaded set and the highest record name, so a record that no longer
    // loads is never overwritten; e.g. loaded sets 1 and 2 and an unreadable 3-kept.txt give 4.
    now.number = kept.empty() ? 1 : std::max(kept.back().number, numbers().back()) + 1;
    const Text prefix = folder_ + separator_ + std::to_string(now.number) + "-";
    std::vector<Text> written;
    auto failed = [&](const Text& path, FileProblem problem) {
        // Only files already moved into place are listed in written, so a failed set leaves none
        // of its files.
        for (const Text& file : written) files_.remove(file);
        return KeepResult{false, WriteFailure{path, problem}};
    };
    // Written durably, each beside its place and moved there; kept.txt last, so a set that was
    // cut short is no set.
    auto write = [&](const Text& path, std::string_view content) -> std::optional<FileProblem> {
        const Text staged = StagedPathOf(path);
        if (std::optional<FileProblem> problem = files_.stage(staged, path, content)) return problem;
        if (std::optional<FileProblem> problem = files_.moveInto(staged, path)) {
            // A staged copy that could not be moved is removed, and the problem is returned.
            files_.remove(staged);
            return problem;
        }
        written.push_back(path);
        return std::nullopt;
    };
    // A folder that cannot be made is reported as NoPermission.
    if (!files_.makeFolder(folder_)) return {false, WriteFailure{folder_, FileProblem::NoPermission}};
    // What an earlier keeping that was cut short staged goes first.
    for (const Text& name : files_.fileNames(folder_))
        if (name.starts_with(".") && name.ends_with(kStagedEnding)) files_.remove(folder_ + separator_ + name);
    std::vector<RecordLine> record = {{"installation", installation_},
                                      {"date", date},
                                      {"zone", std::string(ZoneKeyOf(status))},
                                      {"version", status.version.value_or(Text())}};
    for (size_t i = 0; i < kClientFileSuffixes.size(); ++i) {
        const KeptFile& file = now.files[i];
        record.push_back({"file", std::string(kClientFileSuffixes[i]), file.bytes ? "present" : "absent",
                          std::to_string(file.stamp.permissions), std::to_string(file.stamp.modified)});
        if (!file.bytes) continue;
        const Text path = prefix + Text(NameOf(kClientFileSuffixes[i]));
        if (std::optional<FileProblem> problem = write(path, *file.bytes)) return failed(path, *problem);
    }
    const Text recordPath = prefix + "kept.txt";
    if (std::optional<FileProblem> problem = write(recordPath, RecordText(kKeptHeader, record)))
        return failed(recordPath, *problem);

    // Beyond the bound, the oldest set but the first makes way.
    if (kept.size() + 1 > kKeptSetsAtMost) {
        // kept holds the sets before this one, so kept.size() + 1 counts the new set. kept[1] is
        // the second-oldest loadable set, since the first is always kept; e.g. with five kept,
        // writing a sixth removes kept[1].
        const Text old = folder_ + separator_ + std::to_string(kept[1].number) + "-";
        files_.remove(old + "kept.txt");
        for (std::string_view suffix : kClientFileSuffixes) files_.remove(old + Text(NameOf(suffix)));
    }
    return {true, std::nullopt};
}

std::vector<Replacement> KeptFiles::Restoring(const KeptSet& set) {
    std::vector<Replacement> replacements;
    for (size_t i = 0; i < kClientFileSuffixes.size(); ++i)
        replacements.push_back({kClientFileSuffixes[i], set.files[i].bytes,
                                set.files[i].bytes ? std::optional<FileStamp>(set.files[i].stamp) : std::nullopt});
    return replacements;
}

}  // namespace zonvex
