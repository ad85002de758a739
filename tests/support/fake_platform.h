// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// In-memory platform services for handler tests, and a program wired to them.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/bindings.h"
#include "app/layouts.h"
#include "installation/installation.h"
#include "program/program.h"
#include "support/fake_window_system.h"

namespace zonvex::testing {

// Paths compare as Windows compares them (PathKey).
using zonvex::PathKey;

class FakeFiles final : public FileSystem {
public:
    bool exists(const Text& path) const override {
        return files.contains(PathKey(path)) || directories.contains(PathKey(path));
    }
    std::optional<std::string> read(const Text& path) const override {
        auto it = files.find(PathKey(path));
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    ReplaceResult replaceAll(std::span<const FileContent> contents) override {
        for (const FileContent& c : contents) {
            std::string key = PathKey(c.path);
            if (auto problem = problems.find(key); problem != problems.end())
                return {WriteFailure{c.path, problem->second}};
            if (readOnly.contains(key)) return {WriteFailure{c.path, FileProblem::ReadOnly}};
            if (!directories.contains(key.substr(0, key.rfind('\\'))))
                return {WriteFailure{c.path, FileProblem::MissingFolder}};
        }
        for (const FileContent& c : contents) files[PathKey(c.path)] = std::string(c.bytes);
        return {};
    }

    bool isFolder(const Text& path) const override { return directories.contains(PathKey(path)); }
    bool setHidden(const Text& path) override {
        if (!files.contains(PathKey(path))) return false;
        hidden.insert(PathKey(path));
        return true;
    }

    void addDirectory(const Text& path) {
        std::string key = PathKey(path);
        for (size_t at = key.find('\\', 1); at != std::string::npos; at = key.find('\\', at + 1))
            directories.insert(key.substr(0, at));
        directories.insert(key);
    }
    void addFile(const Text& path, std::string bytes = {}) {
        std::string key = PathKey(path);
        addDirectory(key.substr(0, key.rfind('\\')));
        files[key] = std::move(bytes);
    }
    // The steps of a change made one: each of stage, moveInto and remove is a change, made
    // whole or not at all, as the real ones are; dieAtChange ends the "process" (throws Died)
    // just before the change of that number (1-based), leaving the files as they are.
    struct Died {};
    LockResult lock(const Text& path, std::chrono::milliseconds) override {
        const std::string key = PathKey(path);
        if (auto problem = problems.find(key); problem != problems.end()) return {nullptr, false, problem->second};
        // The lock file is left out of `files`: a fake disk holds only what tests look at.
        if (!locks->insert(key).second) return {nullptr, true, std::nullopt};
        return {std::make_unique<Lock>(locks, key), false, std::nullopt};
    }
    std::optional<FileProblem> stage(const Text& staged, const Text& target, std::string_view bytes) override {
        const std::string key = PathKey(target);
        if (auto problem = problems.find(key); problem != problems.end()) return problem->second;
        if (readOnly.contains(key)) return FileProblem::ReadOnly;
        if (!directories.contains(key.substr(0, key.rfind('\\')))) return FileProblem::MissingFolder;
        change();
        files[PathKey(staged)] = std::string(bytes);
        // A new file gets the permissions of the one it replaces, and the time of its writing.
        const auto old = stamps.find(key);
        stamps[PathKey(staged)] = {old == stamps.end() ? 0644u : old->second.permissions, ++clock};
        return std::nullopt;
    }
    std::optional<FileProblem> moveInto(const Text& from, const Text& to) override {
        if (auto problem = moveProblems.find(PathKey(to)); problem != moveProblems.end()) return problem->second;
        auto it = files.find(PathKey(from));
        if (it == files.end()) return FileProblem::Other;
        change();
        std::string bytes = std::move(it->second);
        files.erase(it);
        files[PathKey(to)] = std::move(bytes);
        stamps[PathKey(to)] = stamps[PathKey(from)];
        stamps.erase(PathKey(from));
        return std::nullopt;
    }
    bool remove(const Text& path) override {
        if (!files.contains(PathKey(path))) return true;
        change();
        files.erase(PathKey(path));
        return true;
    }
    std::optional<FileStamp> stampOf(const Text& path) const override {
        if (!files.contains(PathKey(path))) return std::nullopt;
        auto it = stamps.find(PathKey(path));
        return it == stamps.end() ? FileStamp{0644, 0} : it->second;
    }
    bool setStamp(const Text& path, const FileStamp& stamp) override {
        if (!files.contains(PathKey(path)) || problems.contains(PathKey(path))) return false;
        stamps[PathKey(path)] = stamp;
        return true;
    }
    bool makeFolder(const Text& path) override {
        if (auto problem = problems.find(PathKey(path)); problem != problems.end()) return false;
        addDirectory(path);
        return true;
    }
    std::vector<Text> fileNames(const Text& folder) const override {
        const std::string prefix = PathKey(folder) + "\\";
        std::vector<Text> names;
        for (const auto& [key, bytes] : files)
            if (key.starts_with(prefix) && key.find('\\', prefix.size()) == std::string::npos)
                names.push_back(key.substr(prefix.size()));
        return names;
    }

    std::map<std::string, std::string> files;
    std::set<std::string> directories;
    std::set<std::string> readOnly;
    std::map<std::string, FileProblem> problems;  // files that cannot be written (PathKey), and why
    std::set<std::string> hidden;
    std::map<std::string, FileStamp> stamps;  // files' permissions and times (PathKey); 0644 and 0 where not given
    std::int64_t clock = 1'000;                // the time the next written file gets
    std::map<std::string, FileProblem> moveProblems;  // targets that cannot be moved onto (PathKey), and why
    std::optional<int> dieAtChange;
    int changes = 0;
    // The locks held; shared with another FakeFiles (another "process" on the same disk) by
    // copying this pointer.
    std::shared_ptr<std::set<std::string>> locks = std::make_shared<std::set<std::string>>();

private:
    class Lock final : public FileLock {
    public:
        Lock(std::shared_ptr<std::set<std::string>> held, std::string key) : held_(std::move(held)), key_(std::move(key)) {}
        ~Lock() override { held_->erase(key_); }

    private:
        std::shared_ptr<std::set<std::string>> held_;
        std::string key_;
    };
    void change() {
        ++changes;
        if (dieAtChange && changes == *dieAtChange) throw Died{};
    }
};

class FakeRegistry final : public Registry {
public:
    std::optional<Text> currentUserString(const Text& key, const Text& name) const override {
        lookups.push_back(key + "|" + name);
        return value;
    }
    std::optional<Text> value;
    mutable std::vector<Text> lookups;
};

class FakeProcesses final : public ProcessList {
public:
    std::optional<std::vector<ProcessEntry>> snapshot() const override {
        ++snapshots;
        if (failSnapshotFrom && snapshots >= *failSnapshotFrom) return std::nullopt;
        return entries;
    }
    std::optional<Text> modulePath(unsigned long id) const override {
        auto it = modules.find(id);
        if (it == modules.end()) return std::nullopt;
        return it->second;
    }
    std::vector<ProcessEntry> entries;
    std::map<unsigned long, Text> modules;
    std::optional<int> failSnapshotFrom;  // the first snapshot (1-based) that fails
    mutable int snapshots = 0;
};

class FakeHttp final : public Http {
public:
    HttpAnswer read(const std::string& url) override {
        {
            // Real workers read both pages at once in the window tests.
            std::lock_guard hold(requestsLock);
            requests.push_back(url);
        }
        if (through) return through->read(url);
        if (auto failed = failures.find(url); failed != failures.end())
            return {{}, failed->second, failed->second == ReadFailure::HttpError ? 404 : 0};
        auto it = pages.find(url);
        return {it == pages.end() ? std::string() : it->second, std::nullopt, 200};
    }
    std::map<std::string, std::string> pages;     // an address not here reads as the empty page
    std::map<std::string, ReadFailure> failures;  // addresses whose reads fail, and how (an error status is 404)
    std::vector<std::string> requests;  // read it once the reads are over
    std::mutex requestsLock;
    Http* through = nullptr;  // a real reader to pass every request on to
};

class FakeShell final : public Shell {
public:
    void open(const Text& target) override { opened.push_back(target); }
    std::vector<Text> opened;
};

class FakeProgramStarter final : public ProgramStarter {
public:
    StartResult start(const Text& path, const Text& folder) override {
        if (result != StartResult::Started) return result;
        started.push_back(path);
        folders.push_back(folder);
        if (log) log("start " + path);
        return result;
    }
    StartResult result = StartResult::Started;  // what every start comes to
    std::vector<Text> started;
    std::vector<Text> folders;  // the folder each was started in
    std::function<void(const std::string&)> log;
};

class FakeVoice final : public Voice {
public:
    bool speak(const Text& text) override {
        if (!available) return false;
        spoken.push_back(text);
        if (log) log("speak " + text);
        return true;
    }
    bool available = true;
    std::vector<Text> spoken;
    std::function<void(const std::string&)> log;
};

class FakeSkinLoader final : public SkinLoader {
public:
    Text programDirectory() const override { return "C:\\Zonvex"; }
    std::optional<Text> privateCopy(std::span<const unsigned char> image) override {
        if (!privateCopyWritable) return std::nullopt;
        privateCopies.emplace_back(image.begin(), image.end());
        return Text("C:\\cache\\SkinH_EL.dll");
    }
    Result attach(const Text& path, std::span<const unsigned char> skin) override {
        if (result != Result::Attached) return result;
        if (loads.empty()) {  // loaded at the first attach that succeeds, then kept
            if (const auto unusable = unusableFiles.find(path); unusable != unusableFiles.end()) return unusable->second;
            loads.push_back(path);
        }
        attached.emplace_back(skin.begin(), skin.end());
        return result;
    }
    bool loaded() const override { return !loads.empty(); }
    Result result = Result::Attached;
    std::map<Text, Result> unusableFiles;  // what loading each of them gives
    bool privateCopyWritable = true;
    std::vector<std::vector<unsigned char>> privateCopies;
    std::vector<Text> loads;
    std::vector<std::vector<unsigned char>> attached;
};

inline constexpr const char* kVersionsPage = "http://pages.test/versions";
inline constexpr const char* kBulletinPage = "http://pages.test/bulletin";
// Where the fake platform keeps the player's data.
inline const Text kDataFolder = "D:\\Users\\player\\AppData\\Local\\Zonvex";

// Every platform service, faked.
struct FakeServices {
    FakeFiles files;
    FakeRegistry registry;
    FakeProcesses processes;
    FakeHttp http;
    FakeShell shell;
    FakeProgramStarter starter;
    FakeVoice voice;
    FakeSkinLoader skin;
    Platform platform{files, registry, processes, http, shell, starter, voice, skin, kDataFolder};

    // These services with real files (and a real folder for the player's data, if given), and
    // a real skin loader if given, in place of the fakes.
    Platform with(FileSystem& realFiles, SkinLoader* realSkin = nullptr, Text dataFolder = kDataFolder) {
        return {realFiles, registry, processes, http, shell, starter, voice, realSkin ? *realSkin : skin,
                std::move(dataFolder)};
    }
};

// A whole program on fake services, dispatching through the real binding table.
struct TestProgram : FakeServices {
    FakeWindowSystem ui{Layouts(), [this](Window w, std::string_view c, Event e) { Dispatch(program, w, c, e); }};
    Program program{ui, platform, {kVersionsPage, kBulletinPage}, {}};
    std::vector<std::string> events;  // messages, speech, launcher starts and windows, in order

    TestProgram() {
        auto record = [this](const std::string& e) { events.push_back(e); };
        ui.log = record;
        starter.log = record;
        voice.log = record;
    }
    SharedState& state() { return program.state; }
};

}  // namespace zonvex::testing
