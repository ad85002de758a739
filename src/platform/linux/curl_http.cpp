// SPDX-License-Identifier: GPL-3.0-or-later
#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/linux/curl_http.h"
#include "platform/linux/loaded_library.h"

namespace zonvex::linux_platform {

namespace {

// What one read takes in: the body, and the version the final answer gives its page.
struct Answer {
    std::string body;
    bool tooLarge = false;
    std::string etag, lastModified;
};

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto& answer = *static_cast<Answer*>(user);
    size_t n = size * count;
    if (n > kMaxPageBody - answer.body.size()) {
        answer.tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    answer.body.append(data, n);
    return n;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// A header line's value, without its name and line end (whether it is kept is
// ConditionalReads' business).
std::string Value(std::string_view line, std::string_view name) {
    line.remove_prefix(name.size());
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return std::string(line);
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto& answer = *static_cast<Answer*>(user);
    const std::string_view line(data, size * count);
    if (StartsWithIgnoringCase(line, "HTTP/")) {
        // Each answer of a redirect chain starts with its status line: only the last counts.
        answer.etag.clear();
        answer.lastModified.clear();
    } else if (StartsWithIgnoringCase(line, "ETag:")) {
        answer.etag = Value(line, "ETag:");
    } else if (StartsWithIgnoringCase(line, "Last-Modified:")) {
        answer.lastModified = Value(line, "Last-Modified:");
    }
    return size * count;
}

// libcurl's functions, loaded at the first read: the program starts without mapping libcurl
// and the many libraries it brings (TLS, Kerberos, LDAP...), which it needs only once the
// main window reads its pages.
struct Curl {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;

    // Nothing when libcurl is missing or lacks a function.
    static const Curl* Get() {
        static const std::optional<Curl> curl = Load();
        return curl ? &*curl : nullptr;
    }

private:
    static std::optional<Curl> Load() {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) return std::nullopt;
        Curl c;
        decltype(&curl_global_init) global_init;
        bool found = Bind(library, "curl_global_init", global_init) && Bind(library, "curl_easy_init", c.easy_init) &&
                     Bind(library, "curl_easy_setopt", c.easy_setopt) &&
                     Bind(library, "curl_easy_getinfo", c.easy_getinfo) &&
                     Bind(library, "curl_easy_cleanup", c.easy_cleanup) &&
                     Bind(library, "curl_multi_init", c.multi_init) &&
                     Bind(library, "curl_multi_add_handle", c.multi_add_handle) &&
                     Bind(library, "curl_multi_remove_handle", c.multi_remove_handle) &&
                     Bind(library, "curl_multi_perform", c.multi_perform) &&
                     Bind(library, "curl_multi_poll", c.multi_poll) &&
                     Bind(library, "curl_multi_wakeup", c.multi_wakeup) &&
                     Bind(library, "curl_multi_info_read", c.multi_info_read) &&
                     Bind(library, "curl_multi_cleanup", c.multi_cleanup) &&
                     Bind(library, "curl_slist_append", c.slist_append) &&
                     Bind(library, "curl_slist_free_all", c.slist_free_all);
        if (!found || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
        return c;
    }
};

HttpAnswer Failed(ReadFailure failure) { return {{}, failure, 0}; }

// CURLOPT_QUICK_EXIT (libcurl 7.87), named here so that the program builds against older
// headers too.
constexpr CURLoption kQuickExit = static_cast<CURLoption>(CURLOPTTYPE_LONG + 322);
#ifdef CURLOPT_QUICK_EXIT
static_assert(kQuickExit == CURLOPT_QUICK_EXIT);
#endif

// What a read that libcurl ended with an error came to, as a player would put it.
ReadFailure FailureOf(CURLcode result) {
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return ReadFailure::NoAnswer;
        case CURLE_COULDNT_CONNECT:
            return ReadFailure::Refused;
        case CURLE_OPERATION_TIMEDOUT:
            return ReadFailure::TimedOut;
        default:
            return ReadFailure::Other;
    }
}

using HeaderList = std::unique_ptr<curl_slist, decltype(Curl::slist_free_all)>;

// The request's header lines as libcurl's list; nothing when one could not be added.
std::optional<HeaderList> HeaderListOf(const Curl& curl, const std::vector<std::string>& lines) {
    HeaderList headers(nullptr, curl.slist_free_all);
    for (const std::string& line : lines) {
        // Appending returns the list's head, or null (the list kept) on failure.
        curl_slist* head = curl.slist_append(headers.get(), line.c_str());
        if (!head) return std::nullopt;
        if (!headers) headers.reset(head);
    }
    return headers;
}

// Sets every option of a read. An option libcurl refuses fails the read: none of them may be
// left out unnoticed.
bool SetOptions(const Curl& curl, CURL* easy, const std::string& url, curl_slist* headers, Answer& answer) {
    bool set = true;
    auto option = [&](CURLoption name, auto value) { set = set && curl.easy_setopt(easy, name, value) == CURLE_OK; };
    option(CURLOPT_URL, url.c_str());
    option(CURLOPT_PROTOCOLS_STR, "http,https");
    option(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    option(CURLOPT_FOLLOWLOCATION, 1L);
    option(CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    option(CURLOPT_CONNECTTIMEOUT, static_cast<long>(kReadDeadline.count()));
    option(CURLOPT_TIMEOUT, static_cast<long>(kReadDeadline.count()));
    option(CURLOPT_NOSIGNAL, 1L);
    option(CURLOPT_HTTPHEADER, headers);
    // No compressed body is asked for, so none is inflated: one sent unasked arrives as it
    // is, is no UTF-8 and reads as the empty page.
    option(CURLOPT_USERAGENT, "Zonvex");
    option(CURLOPT_WRITEFUNCTION, AppendBody);
    option(CURLOPT_WRITEDATA, &answer);
    option(CURLOPT_HEADERFUNCTION, ReadHeader);
    option(CURLOPT_HEADERDATA, &answer);
    if (!set) return false;
    // libcurl looks names up on a thread of its own; without this, ending a read whose
    // lookup hangs (a dead name server, a captive portal) waits for the lookup, well past
    // the deadline, and so would the program's exit. A libcurl older than 7.87 does not know
    // the option and keeps waiting: the read still works.
    const CURLcode quick = curl.easy_setopt(easy, kQuickExit, 1L);
    return quick == CURLE_OK || quick == CURLE_UNKNOWN_OPTION;
}

// Runs a read's multi handle until libcurl ends the read, abortReads wakes it, or the
// reader's own bound passes: libcurl's time-out covers the lookup too, this bound holds
// whatever it does.
CURLcode Perform(const Curl& curl, CURLM* multi, const std::atomic<bool>& aborted) {
    const auto deadline = std::chrono::steady_clock::now() + kReadDeadline + CurlHttp::kDeadlineSlack;
    for (int running = 1; !aborted;) {
        if (std::chrono::steady_clock::now() > deadline) return CURLE_OPERATION_TIMEDOUT;
        if (curl.multi_perform(multi, &running) != CURLM_OK) break;
        if (!running) {
            int left = 0;
            CURLMsg* message = curl.multi_info_read(multi, &left);
            return message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_ABORTED_BY_CALLBACK;
        }
        if (curl.multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) break;
    }
    return CURLE_ABORTED_BY_CALLBACK;
}

}  // namespace

HttpAnswer CurlHttp::read(const std::string& url) {
    const Curl* curl = Curl::Get();
    if (!curl || aborted_) return Failed(ReadFailure::Other);
    const ConditionalReads::Read read = conditionalReads_.start(url);

    std::unique_ptr<CURL, decltype(curl->easy_cleanup)> easy(curl->easy_init(), curl->easy_cleanup);
    std::optional<HeaderList> headers = HeaderListOf(*curl, read.headers());
    Answer answer;
    if (!easy || !headers || !SetOptions(*curl, easy.get(), url, headers->get(), answer)) return Failed(ReadFailure::Other);

    // The read runs in a multi handle of its own, so that abortReads can wake it at once.
    std::unique_ptr<CURLM, decltype(curl->multi_cleanup)> multi(curl->multi_init(), curl->multi_cleanup);
    if (!multi || curl->multi_add_handle(multi.get(), easy.get()) != CURLM_OK || !track(multi.get()))
        return Failed(ReadFailure::Other);
    const CURLcode result = Perform(*curl, multi.get(), aborted_);
    untrack(multi.get());
    curl->multi_remove_handle(multi.get(), easy.get());
    if (answer.tooLarge) return Failed(ReadFailure::TooLarge);
    if (aborted_ || result != CURLE_OK) return Failed(aborted_ ? ReadFailure::Other : FailureOf(result));

    long status = 0;
    curl->easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // An error page is no page: what it says is the server's, not the maker's.
    if (status >= 400) return {{}, ReadFailure::HttpError, static_cast<int>(status)};
    return {conditionalReads_.finish(read, static_cast<int>(status), answer.etag, answer.lastModified,
                                     std::move(answer.body)),
            std::nullopt, static_cast<int>(status)};
}

bool CurlHttp::track(void* multi) {
    std::lock_guard lock(mutex_);
    if (aborted_) return false;
    reading_.insert(multi);
    return true;
}

void CurlHttp::untrack(void* multi) {
    std::lock_guard lock(mutex_);
    reading_.erase(multi);
}

void CurlHttp::abortReads() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    // A read under way has loaded libcurl already; with none, nothing is loaded now.
    for (void* multi : reading_) Curl::Get()->multi_wakeup(static_cast<CURLM*>(multi));
}

}  // namespace zonvex::linux_platform
