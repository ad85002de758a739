// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform on Windows: the system's own services, reached only through the W functions.
// Texts stay GBK inside the program and are converted at this boundary, so nothing depends
// on the machine's ANSI code page.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/conditional_reads.h"
#include "platform/platform.h"

namespace zonvex::windows_platform {

// GBK text (and the four-byte GB18030 sequences a page may bring) to UTF-16 for the W
// functions.
std::wstring Wide(std::string_view text);
// UTF-16 from the W functions to GBK text; a character GBK lacks becomes "?", as the ANSI
// functions report it.
Text Narrow(std::wstring_view wide);

// The folder that holds the running executable, with no separator at its end.
std::wstring ProgramDirectory();
// Makes that folder the current one; where it cannot be entered, the process stays where
// it was started.
void EnterProgramDirectory();
// %LOCALAPPDATA%\Zonvex: the user's own folder for the program's private files.
std::wstring PrivateDirectory();

// A library of the system's folder, loaded by its full path there (never a library of that
// name beside the program) and never unloaded; null when it cannot be loaded. For libraries
// that are not among the system's known ones, and for those the program needs only for
// what a user asks, so that a start does not pay for them.
void* SystemLibrary(const wchar_t* name);
// A function of such a library; null when the library or the function is missing.
void* SystemFunctionAddress(const wchar_t* library, const char* function);
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* function) {
    return reinterpret_cast<Function>(SystemFunctionAddress(library, function));
}

// What Files does, for paths the program holds as UTF-16: its own files, whose names may
// hold characters GBK lacks.
struct WideFileContent {
    const std::wstring& path;
    std::string_view bytes;
};
std::optional<std::string> ReadRegularFile(const std::wstring& path);
// As Files::replaceAll; a failure names the file by its place in `files`.
struct WideReplaceResult {
    std::optional<size_t> failed;  // the index of the file that could not be written
    FileProblem problem = FileProblem::Other;
    explicit operator bool() const { return !failed; }
};
WideReplaceResult ReplaceAll(std::span<const WideFileContent> files);

class Files final : public FileSystem {
public:
    // Any file or folder that matches the path (wildcards included, as a search would).
    bool exists(const Text& path) const override;
    // A regular file of at most kMaxRead bytes; anything else is unreadable.
    std::optional<std::string> read(const Text& path) const override;
    // A target that is read-only, not a regular file, or held open by another program that
    // shares it with nobody (the running client holds its files so) fails the whole before
    // anything is moved.
    ReplaceResult replaceAll(std::span<const FileContent> files) override;
    bool isFolder(const Text& path) const override;
    bool setHidden(const Text& path) override;

    static constexpr std::size_t kMaxRead = 64u << 20;
};

// HKEY_CURRENT_USER. An expandable value is expanded with the process's variables, as this
// 64-bit program has them; an expansion longer than Windows gives one (32767 units with its
// zero) is given up and the value taken as written. When that expansion does not satisfy
// `namesInstallation` (empty: anything does), the value is expanded as a 32-bit program such
// as the client and its installer would: %ProgramFiles% and %CommonProgramFiles% as the
// 32-bit folders; that one is taken when it does.
class CurrentUserRegistry final : public Registry {
public:
    explicit CurrentUserRegistry(std::function<bool(const Text&)> namesInstallation = {})
        : namesInstallation_(std::move(namesInstallation)) {}
    std::optional<Text> currentUserString(const Text& key, const Text& value) const override;

private:
    std::function<bool(const Text&)> namesInstallation_;
};

class ToolhelpProcesses final : public ProcessList {
public:
    std::optional<std::vector<ProcessEntry>> snapshot() const override;
    // The first module's path, or the image name the system keeps where the modules cannot
    // be read (another bitness, a protected process).
    std::optional<Text> modulePath(unsigned long id) const override;
};

// Reads pages with WinHTTP, from the server every time (no cache), over http and https only,
// redirects included (at most 5). A read that cannot connect, send or receive within 5 s,
// or whose body grows beyond 16 MiB, fails and gives the empty body, and says why as the
// Linux reader does (no answer, refused, timed out, an error status, too large). Each read
// runs on a thread of its own, which the caller stops waiting for at the deadline; at most
// a few such threads are left behind at once. After a page's first
// whole answer that carried an ETag or Last-Modified, each read of that address asks with
// If-None-Match and If-Modified-Since, and a 304 gives that answer's body again. Reads go
// through the player's proxy. Safe to call from several threads at once.
class WinHttpReader final : public Http {
public:
    // Where the proxy comes from: the system's own choice (Windows 8.1 and later find it
    // themselves; older ones: the user's Internet settings), or the user's Internet settings
    // always.
    enum class ProxySource { System, UserSettings };
    explicit WinHttpReader(ProxySource proxy = ProxySource::System);
    ~WinHttpReader() override;
    WinHttpReader(const WinHttpReader&) = delete;
    WinHttpReader& operator=(const WinHttpReader&) = delete;

    HttpAnswer read(const std::string& url) override;
    // Ends every read under way at once (each gives the empty body) and makes every later
    // read give the empty body at once: called when the program ends, so that its exit
    // never waits out a slow server.
    void abortReads();

    static constexpr int kTimeoutMs = 5000;
    static constexpr std::size_t kMaxBody = 16u << 20;
    static constexpr int kMaxRedirects = 5;
    // Reads whose caller stopped waiting (at the deadline or an abort) but whose thread still
    // waits on something: while this many are left, a read fails at once (NoAnswer) and
    // starts no thread.
    static constexpr int kMaxAbandonedReads = 4;
    // How many such reads are left now.
    int abandonedReads() const;

    struct Answer;

private:
    struct Threads;
    struct Read;
    static Answer ReadOnce(const std::string& url, const std::wstring& headers, ProxySource proxy);

    ProxySource proxy_;
    void* aborted_;  // an event, set once
    ConditionalReads conditionalReads_;
    std::shared_ptr<Threads> threads_;
};

// Opens http and https addresses with the shell's "open"; anything else is not opened.
class ShellOpen final : public Shell {
public:
    void open(const Text& target) override;
};

// Starts a program by its full path, in a normal window, and waits at most 1000 ms for it
// to be ready for input. The path is the application name as well as the quoted command
// line, so "C:\Program Files\..." can never start "C:\Program.exe" instead.
class CreateProcessStarter final : public ProgramStarter {
public:
    StartResult start(const Text& path, const Text& folder) override;
};

// SAPI's SpVoice, created for each text and released after it; the thread's COM must be
// set up (the host does it).
class SapiVoice final : public Voice {
public:
    bool speak(const Text& text) override;
};

// The skin library through LoadLibraryW, loaded at the first attach that succeeds and freed
// with the loader. Its private copy lives in PrivateDirectory().
//
// The program's own files never pass through GBK, since a player's folder or account name
// may hold characters GBK lacks (a "?" would even be a wildcard to the file functions): the
// loader keeps their paths as the system gives them. The program's folder is given as ".",
// the current folder, which the host makes the program's own, so the file functions reach
// it from the system's own name for it; a relative path is loaded from the program's folder.
// The private copy's text is a name for the path the loader keeps.
class DllSkinLoader final : public SkinLoader {
public:
    DllSkinLoader() : DllSkinLoader(ProgramDirectory(), PrivateDirectory()) {}
    DllSkinLoader(std::wstring programDirectory, std::wstring privateDirectory)
        : programDirectory_(std::move(programDirectory)), privateDirectory_(std::move(privateDirectory)) {}
    ~DllSkinLoader() override;
    DllSkinLoader(const DllSkinLoader&) = delete;
    DllSkinLoader& operator=(const DllSkinLoader&) = delete;

    Text programDirectory() const override { return "."; }
    std::optional<Text> privateCopy(std::span<const unsigned char> image) override;
    Result attach(const Text& path, std::span<const unsigned char> skin) override;
    bool loaded() const override { return module_ != nullptr; }

private:
    // The library's entry point as the library declares it: 32-bit ints, standard call.
    using AttachFunction = int(__stdcall*)(const unsigned char*, int, const char*, int, int, int);
    // The full path a path text given to attach names.
    std::wstring FullPath(const Text& path) const;

    std::wstring programDirectory_, privateDirectory_;
    std::optional<Text> privateCopyText_;
    void* module_ = nullptr;
    AttachFunction attach_ = nullptr;
};

}  // namespace zonvex::windows_platform
