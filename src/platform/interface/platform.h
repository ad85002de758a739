// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The services the program asks of its platform. Paths are Windows path texts, as the
// client installation knows them, which hold any name the host can (text/text.h); each
// implementation maps them to its host.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace zonvex {

// One file's new content, for FileSystem::replaceAll.
struct FileContent {
    Text path;
    std::string_view bytes;
};

// Why a file could not be written, in terms a player can act on.
enum class FileProblem {
    ReadOnly,            // the file is read-only (or the disk is mounted read-only)
    NoPermission,        // the player may not write the file or its folder
    NeedsAdministrator,  // as NoPermission, where running the program as administrator helps (Windows)
    MissingFolder,       // the folder the file goes into does not exist
    DiskFull,
    InUse,               // another program (the running client) holds the file
    Other,
};
struct WriteFailure {
    Text path;  // the file that could not be written
    FileProblem problem;
};
// What FileSystem::replaceAll came to; true when every file holds its new content.
struct ReplaceResult {
    std::optional<WriteFailure> failure;  // the first file that could not be written, and why
    explicit operator bool() const { return !failure; }
};

// What a file is besides its bytes, as kept and put back: its permissions (Linux: the mode's
// permission bits; Windows: its attributes) and when it was last written.
struct FileStamp {
    std::uint32_t permissions = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970-01-01 UTC
    bool operator==(const FileStamp&) const = default;
};

// An exclusive lock on one file, held until the object is destroyed. Every program that
// locks the same file sees it: the Linux programs, and Windows programs under Wine, whose
// server mirrors their locks onto the Unix file.
class FileLock {
public:
    virtual ~FileLock() = default;
};
// What asking for a lock came to: the lock, or why there is none.
struct LockResult {
    std::unique_ptr<FileLock> lock;
    bool busy = false;                   // another holder kept it for the whole wait
    std::optional<FileProblem> problem;  // the lock file could not be made or opened
};

class FileSystem {
public:
    // True when a file or a directory of that name exists.
    virtual bool exists(const Text& path) const = 0;
    // The whole file; nothing when it cannot be read.
    virtual std::optional<std::string> read(const Text& path) const = 0;
    // Gives every file its new content, or changes nothing: each is written in full beside
    // its target first and moved into place only when all were. A target that exists but
    // is read-only (or no file), or whose folder is missing, fails the whole. No folder is
    // created. Says which file could not be written and why.
    virtual ReplaceResult replaceAll(std::span<const FileContent> files) = 0;
    virtual bool isFolder(const Text& path) const = 0;
    // Gives the file the hidden attribute alone; false when the file system cannot keep it.
    virtual bool setHidden(const Text& path) = 0;

    // The steps from which a change of several files is made one (client_config/file_step.h).
    //
    // Locks the file at `path` (made, hidden, when missing; never removed), waiting at most
    // `wait` while another holds it.
    virtual LockResult lock(const Text& path, std::chrono::milliseconds wait) = 0;
    // Writes `bytes` as the whole of the file `staged` (made, or emptied) and flushes it to
    // the disk, ready to take the place of `target` by moveInto: it gets the permissions and
    // attributes `target` has (a new file's usual ones when it does not exist). Fails, writing
    // nothing, where `target` may not be replaced: read-only, not a regular file (a symbolic
    // link is a file of its own), a folder that is not the player's, held by another program.
    virtual std::optional<FileProblem> stage(const Text& staged, const Text& target, std::string_view bytes) = 0;
    // Puts the file `from` in the place of `to` at once (a reader finds the one or the other,
    // never neither) and flushes the folder, so that the move outlasts a power cut.
    virtual std::optional<FileProblem> moveInto(const Text& from, const Text& to) = 0;
    // Removes a file; true when no file of that name is left.
    virtual bool remove(const Text& path) = 0;
    // The permissions and time of a regular file; nothing for anything else.
    virtual std::optional<FileStamp> stampOf(const Text& path) const = 0;
    // Gives a file those permissions (never set-user-ID or set-group-ID) and that time, and
    // flushes them to the disk; false when it could not.
    virtual bool setStamp(const Text& path, const FileStamp& stamp) = 0;
    // Makes the folder and every missing one above it; those it makes only the player may
    // enter (Linux: mode 0700). True when the folder is there.
    virtual bool makeFolder(const Text& path) = 0;
    // The names of the files in a folder (not of the folders in it); nothing for a folder
    // that cannot be listed.
    virtual std::vector<Text> fileNames(const Text& folder) const = 0;

    virtual ~FileSystem() = default;
};

class Registry {
public:
    // The text of a string value (an expandable one with its environment references
    // expanded) under HKEY_CURRENT_USER; nothing for a missing key or value, or a value
    // of any other type.
    virtual std::optional<Text> currentUserString(const Text& key, const Text& value) const = 0;
    virtual ~Registry() = default;
};

struct ProcessEntry {
    unsigned long id = 0;
    Text exeName;  // the executable's file name
};

class ProcessList {
public:
    // The running processes in snapshot order; nothing when no snapshot can be taken.
    virtual std::optional<std::vector<ProcessEntry>> snapshot() const = 0;
    // The full path of a process's executable (its first module); nothing when the process
    // has gone or its modules cannot be read.
    virtual std::optional<Text> modulePath(unsigned long id) const = 0;
    virtual ~ProcessList() = default;
};

// Why a page could not be read, in terms a player can act on.
enum class ReadFailure {
    NoAnswer,   // no network, or the server's name could not be looked up or reached
    Refused,    // the server refused the connection
    TimedOut,   // no whole answer within the read's deadline
    HttpError,  // the server answered with an error status (400 and above)
    TooLarge,   // the answer is larger than any page may be
    NotUtf8,    // the page is not UTF-8 text (found by the reader of pages, above the platform)
    Other,      // anything else: a broken connection, too many redirects, a refused address
};

// What every page read keeps to, on both systems: it ends within kReadDeadline (the name
// lookup, connecting, sending and receiving together), follows at most kMaxRedirects
// redirects, and gives up on a body larger than kMaxPageBody.
inline constexpr std::chrono::seconds kReadDeadline{5};
inline constexpr int kMaxRedirects = 5;
inline constexpr size_t kMaxPageBody = 16u << 20;

// What one GET came to: the body, or why there is none.
struct HttpAnswer {
    std::string body;                    // empty when the read failed
    std::optional<ReadFailure> failure;  // nothing when the body is the page
    int status = 0;                      // the final answer's status, when one came
};

class Http {
public:
    // A GET that goes to the server. Once an address has given a full answer that names
    // its version, the read asks whether the page changed since, and "not modified" gives
    // that answer's body again. Safe to call from several threads at once (reads run on
    // workers, see runInBackground).
    virtual HttpAnswer read(const std::string& url) = 0;
    // The body alone: empty when the read failed.
    std::string get(const std::string& url) { return read(url).body; }
    virtual ~Http() = default;
};

class Shell {
public:
    // The system's "open" action on a link text.
    virtual void open(const Text& target) = 0;
    virtual ~Shell() = default;
};

// What became of starting a program.
enum class StartResult {
    Started,
    Missing,      // no file at that path
    NotAProgram,  // the file is no program that can run (not executable, a folder, a damaged file)
    Refused,      // the system, or the program's own rule, refused to start it (another user's file, no Wine)
};

class ProgramStarter {
public:
    // Starts the program at a full path, with no arguments, in the folder given (as a
    // shortcut starts a program: in its own folder), and does not wait for it.
    virtual StartResult start(const Text& path, const Text& folder) = 0;
    virtual ~ProgramStarter() = default;
};

class Voice {
public:
    // Speaks the text. The system's voices (espeak-ng, SAPI) return when done, false when no
    // speech service is available; the program is given one that speaks beside its windows,
    // in turn, and returns at once (services_common/voice_beside.h).
    virtual bool speak(const Text& text) = 0;
    virtual ~Voice() = default;
};

// The window-skinning library: loaded from a file at the first attach that succeeds and
// kept loaded.
class SkinLoader {
public:
    enum class Result { Attached, NotLoadable, NoEntryPoint };
    // The folder of the program's executable, as a path text with no separator at its end.
    // Windows gives "." (the current folder, which its host makes the program's own), so
    // that a folder name GBK cannot hold never passes through a text.
    virtual Text programDirectory() const = 0;
    // Keeps a copy of the library where no other user can change it and gives the path
    // text attach() loads it from: a file in a folder of the user's own, or (on Linux) a
    // memory file named by its /proc/self/fd path, which no folder holds; nothing when no
    // such copy can be made.
    virtual std::optional<Text> privateCopy(std::span<const unsigned char> image) = 0;
    // Hands the skin to the library's SkinH_AttachRes with the empty password and no
    // colour shifts. The first call that succeeds loads the library from `path`; later calls
    // use the one loaded (after a failed load, a later call may load from another path).
    // What the library answers is not looked at.
    virtual Result attach(const Text& path, std::span<const unsigned char> skin) = 0;
    // True once a library is loaded: attach() then uses it, whatever path it is given.
    virtual bool loaded() const = 0;
    virtual ~SkinLoader() = default;
};

struct Platform {
    FileSystem& files;
    Registry& registry;
    ProcessList& processes;
    Http& http;
    Shell& shell;
    ProgramStarter& starter;
    Voice& voice;
    SkinLoader& skin;
    // The player's own folder for what the program keeps for them (their client files, kept
    // before a switch first replaces them): Linux $XDG_DATA_HOME/zonvex, Windows
    // %LOCALAPPDATA%\Zonvex. Empty where there is none.
    Text dataFolder = {};
};

}  // namespace zonvex
