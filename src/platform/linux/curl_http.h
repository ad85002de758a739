// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading pages on Linux, with libcurl.
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>

#include "platform/interface/platform.h"
#include "platform/services_common/conditional_reads.h"

namespace zonvex::linux_platform {

// Reads pages with libcurl over http and https only, redirects included (at most
// kMaxRedirects). Every read goes to the server; once an address has given a full answer
// that names its version (ETag, Last-Modified), the next read asks whether the page changed
// since, and "not modified" gives that answer's body again. A read that cannot connect
// within kReadDeadline, takes longer than that in all (the name lookup included: a lookup
// that hangs is left to end on its own, never waited for, by the read or by abortReads), or
// whose body grows beyond kMaxPageBody fails and gives the empty body.
// Reads may run on several threads at once. libcurl is loaded at the first read; without it
// every read is empty.
class CurlHttp final : public Http {
public:
    HttpAnswer read(const std::string& url) override;
    // Ends every read under way at once (each gives the empty body) and makes every later
    // read give the empty body at once: the program is ending and must not wait out a slow
    // server.
    void abortReads();

    // How far past its deadline a read is ended by the reader itself, should libcurl not
    // end it (its time-out is checked when it is next woken, at least every second).
    static constexpr std::chrono::milliseconds kDeadlineSlack{1500};

private:
    // A read's multi handle, known to abortReads while the read runs; false once reads are
    // aborted.
    bool track(void* multi);
    void untrack(void* multi);

    ConditionalReads conditionalReads_;
    std::mutex mutex_;
    std::set<void*> reading_;  // the multi handles of the reads under way
    std::atomic<bool> aborted_ = false;
};

}  // namespace zonvex::linux_platform
