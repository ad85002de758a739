// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading pages on Windows, with WinHTTP.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/interface/platform.h"
#include "platform/services_common/conditional_reads.h"

namespace zonvex::windows_platform {

// Reads pages with WinHTTP, from the server every time (no cache), over http and https only,
// redirects included (at most kMaxRedirects). A read that cannot connect, send or receive
// within kReadDeadline, or whose body grows beyond kMaxPageBody, fails and gives the empty
// body, and says why as the Linux reader does (no answer, refused, timed out, an error
// status, too large). Each read runs on a thread of its own, which the caller stops waiting
// for at the deadline; at most a few such threads are left behind at once. After a page's
// first whole answer that carried an ETag or Last-Modified, each read of that address asks
// with If-None-Match and If-Modified-Since, and a 304 gives that answer's body again. Reads
// go through the player's proxy. Safe to call from several threads at once.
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

}  // namespace zonvex::windows_platform
