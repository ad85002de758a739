// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform on Linux, where the client runs under Wine: Windows paths, the registry and
// processes are read the way Wine itself lays them out.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/conditional_reads.h"
#include "platform/linux/wine_prefixes.h"
#include "platform/platform.h"

namespace zonvex::linux_platform {

// The Wine prefix path texts are mapped through: $WINEPREFIX, else ~/.wine.
std::string WinePrefix();

// Maps a Windows path text to a host path. Both "\" and "/" separate; "X:" is
// <prefix>/dosdevices/x: ("Z:" is "/" when the prefix has no such link); a path starting
// with a separator starts at "/"; anything else is relative to the current directory. A
// component that does not exist as written matches the entry whose name is equal to it
// ignoring ASCII case. Names are GBK in the program and UTF-8 on the host.
std::string HostPath(const Text& windowsPath, const std::string& winePrefix);
// A host path as a path text of the program (UTF-8 to GBK, "?" for what GBK lacks).
Text PathText(const std::string& hostPath);
// The real path, resolving as much of it as exists; the path itself when even that fails.
std::string Canonical(const std::string& hostPath);
// The directory that holds the running executable, as a host path.
std::string ProgramDirectory();
// Makes that directory the current one; where it cannot be entered, the process stays
// where it was started.
void EnterProgramDirectory();

// No file of an installation or a Wine prefix comes near this; anything larger is taken
// for unreadable, as is anything that is not a regular file (a named pipe, a device, a
// folder), so no file on disk can hold the windows up or fill the memory.
inline constexpr size_t kMaxFileSize = 64u << 20;
// A descriptor of the regular file at the host path (links followed), opened for reading
// without waiting; -1 for anything else.
int OpenRegularFile(const std::string& hostPath);
// The bytes of the regular file at the host path; nothing when it is not a regular file,
// cannot be read or holds more than the limit.
std::optional<std::string> ReadRegularFile(const std::string& hostPath, size_t limit = kMaxFileSize);

// Appends a line to a log that only the player can read: its folder is made with mode 0700
// and the file with 0600, and a looser mode of either is tightened. Nothing is written
// where the folder or the file is not the player's, or the file is no regular file (a link
// is not followed). False when the line was not written.
bool AppendToPrivateLog(const std::string& file, std::string_view line);

class Files final : public FileSystem {
public:
    explicit Files(std::string winePrefix) : prefix_(std::move(winePrefix)) {}
    bool exists(const Text& path) const override;
    // ReadRegularFile, through the path mapping.
    std::optional<std::string> read(const Text& path) const override;
    // A target that is a symbolic link is replaced itself: the new file takes its place and
    // what it pointed at is left as it was. A read-only target is one without any write
    // permission bit, whoever runs the program (root too), as the client would see it; a
    // replaced file keeps its permissions, except set-user-ID and set-group-ID, which a
    // written file never carries. Nothing is written into a folder that is not the player's
    // (Untrusted).
    ReplaceResult replaceAll(std::span<const FileContent> files) override;
    bool isFolder(const Text& path) const override;
    // Hidden is kept as Wine keeps it: the extended attribute user.DOSATTRIB = "0x2".
    bool setHidden(const Text& path) override;

private:
    std::string prefix_;
};

// HKEY_CURRENT_USER as Wine keeps it, in every prefix the player has (KnownWinePrefixes):
// the value is read from each in search order; the first that `prefer` accepts, as the
// program is given it (see FindRegistryValues), wins, else the first found.
class WineRegistry final : public Registry {
public:
    WineRegistry(Environment environment, std::function<bool(const Text&)> prefer)
        : environment_(std::move(environment)), prefer_(std::move(prefer)) {}
    std::optional<Text> currentUserString(const Text& key, const Text& value) const override;

private:
    Environment environment_;
    std::function<bool(const Text&)> prefer_;
};

// A string value as a Wine registry file (user.reg, system.reg) holds it, in UTF-8; an
// expandable one with its references unexpanded.
struct RegString {
    std::string data;
    bool expandable = false;
    bool operator==(const RegString&) const = default;
};
// The value of a key in the text of a registry file; nothing for a missing key or value, or
// a value of any other type. Key and value names compare ignoring ASCII case.
std::optional<RegString> ReadRegString(std::string_view regFile, std::string_view key, std::string_view value);

// The environment variables a prefix defines, in the order Wine sets them for a 64-bit
// program it starts: SystemRoot (and SystemDrive), the Session Manager's Environment, then
// user.reg's Environment and Volatile Environment (each key's values by name ignoring case),
// then the folders system.reg records (ProgramData, PUBLIC, ProgramFiles(x86),
// ProgramFiles...). An expandable value is expanded with the variables set before it, and
// taken as written when ExpandVariables would give it up or when the expansions together
// have measured 1 Mi UTF-16 units. Names are kept in ASCII lower case.
using WineVariables = std::map<std::string, std::string>;
WineVariables PrefixVariables(std::string_view systemReg, std::string_view userReg);
// %NAME% references replaced by the variables' values, names ignoring ASCII case; an
// unknown reference stays as written. A result longer than Windows expands one (32767
// UTF-16 units with its terminating zero) is given up: the text comes back as written.
std::string ExpandVariables(std::string_view text, const WineVariables& variables);

// Processes from a /proc tree. A Wine process is known by the Windows executable mapped into
// it (WineImageFromMaps), whatever its command line says: its image's name is the process's
// name, and its path is given mapped through the own prefix (WindowsPathText). Only the
// player's own processes are listed: one that runs as another user, or whose maps cannot be
// read (gone), is skipped.
class ProcProcesses final : public ProcessList {
public:
    explicit ProcProcesses(std::string ownPrefix, std::string procRoot = "/proc", uid_t player = geteuid())
        : prefix_(std::move(ownPrefix)), root_(std::move(procRoot)), player_(player) {}
    std::optional<std::vector<ProcessEntry>> snapshot() const override;
    std::optional<Text> modulePath(unsigned long id) const override;

private:
    std::string prefix_, root_;
    uid_t player_;
};

// Reads pages with libcurl over http and https only, redirects included (at most 5). Every
// read goes to the server; once an address has given a full answer that names its version
// (ETag, Last-Modified), the next read asks whether the page changed since, and "not
// modified" gives that answer's body again. A read that cannot connect within 5 s, takes
// longer than 5 s in all (the name lookup included: a lookup that hangs is left to end on
// its own, never waited for, by the read or by abortReads), or whose body grows beyond
// 16 MiB fails and gives the empty body.
// Reads may run on several threads at once. libcurl is loaded at the first read; without it
// every read is empty.
class CurlHttp final : public Http {
public:
    HttpAnswer read(const std::string& url) override;
    // Ends every read under way at once (each gives the empty body) and makes every later
    // read give the empty body at once: the program is ending and must not wait out a slow
    // server.
    void abortReads();

    static constexpr long kTimeoutSeconds = 5;
    // How far past its time-out a read is ended by the reader itself, should libcurl not
    // end it (its time-out is checked when it is next woken, at least every second).
    static constexpr std::chrono::milliseconds kDeadlineSlack{1500};
    static constexpr size_t kMaxBody = 16u << 20;

private:
    ConditionalReads conditionalReads_;
    std::mutex mutex_;
    std::set<void*> reading_;  // the multi handles of the reads under way
    std::atomic<bool> aborted_ = false;
};

// The skin library through dlopen. Its private copy is a sealed memory file, loaded through
// /proc/self/fd/N: no file of it exists that anyone could swap between writing and loading.
// Where the system gives no such file, or will not run code from one, the copy is a file
// in the user's cache folder, used only when that folder has mode 0700, belongs to the
// player and lies where no one else can move it. A load that fails leaves nothing loaded,
// so a later attach() can load from another path.
class DlSkinLoader final : public SkinLoader {
public:
    DlSkinLoader(std::string winePrefix, std::string programDirectory, std::string cacheDirectory)
        : prefix_(std::move(winePrefix)), programDirectory_(std::move(programDirectory)),
          cacheDirectory_(std::move(cacheDirectory)) {}
    ~DlSkinLoader() override;  // unloads the library
    DlSkinLoader(const DlSkinLoader&) = delete;
    DlSkinLoader& operator=(const DlSkinLoader&) = delete;

    Text programDirectory() const override { return PathText(programDirectory_); }
    std::optional<Text> privateCopy(std::span<const unsigned char> image) override;
    Result attach(const Text& path, std::span<const unsigned char> skin) override;
    bool loaded() const override { return handle_ != nullptr; }

private:
    using AttachFunction = int (*)(const unsigned char*, int, const char*, int, int, int);
    std::optional<Text> fileCopy(std::string_view image);

    std::string prefix_, programDirectory_, cacheDirectory_;
    int memoryCopy_ = -1;     // the memory file, open while the loader lives
    std::string memoryPath_;  // /proc/self/fd/N of it; empty when there is none
    void* handle_ = nullptr;
    AttachFunction attach_ = nullptr;
};

// Opens http and https addresses with xdg-open; anything else is not opened.
class XdgShell final : public Shell {
public:
    void open(const Text& target) override;
};

// Starts a program detached. A Windows executable ("MZ") runs in the prefix that holds it
// (PrefixHolding; the own prefix when none does), with WINEPREFIX set to it, through $WINE,
// else the Wine the prefix's manager records when that file is there, else wine from PATH.
// Only the player's programs are started (Environment::trusts), the recorded Wine too: a
// program another user owns or can change is not started (and said on standard error).
class DetachedStarter final : public ProgramStarter {
public:
    explicit DetachedStarter(Environment environment) : environment_(std::move(environment)) {}
    StartResult start(const Text& path, const Text& folder) override;

private:
    Environment environment_;
};

// Starts argv detached from this process, with the variables of `setEnvironment` ("NAME=value")
// set on top of its own, in `folder` (a host path; the current folder when empty): it is
// never waited for and never left as a zombie. Returns false when it could not be started
// (the folder could not be entered, or the program not run).
bool SpawnDetached(const std::vector<std::string>& argv, const std::vector<std::string>& setEnvironment = {},
                   const std::string& folder = {});

}  // namespace zonvex::linux_platform
