// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/windows/winhttp_reader.h"
#include "platform/windows/system_libraries.h"

namespace zonvex::windows_platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDeadlineMs = static_cast<int>(std::chrono::milliseconds(kReadDeadline).count());

// WinHTTP is not one of the libraries the system always takes from its own folder, so the
// program does not import it (a winhttp.dll beside the program would be loaded in its
// place): it is loaded from the system folder on the first read.
#define ZONVEX_WINHTTP_FUNCTIONS(X)                                                                         \
    X(WinHttpOpen) X(WinHttpConnect) X(WinHttpOpenRequest) X(WinHttpSetOption) X(WinHttpSetTimeouts)       \
    X(WinHttpSendRequest) X(WinHttpReceiveResponse) X(WinHttpQueryHeaders) X(WinHttpQueryDataAvailable)    \
    X(WinHttpReadData) X(WinHttpCloseHandle) X(WinHttpCrackUrl) X(WinHttpGetIEProxyConfigForCurrentUser) \
    X(WinHttpGetProxyForUrl)

struct WinHttp {
#define ZONVEX_DECLARE(name) decltype(&::name) name = nullptr;
    ZONVEX_WINHTTP_FUNCTIONS(ZONVEX_DECLARE)
#undef ZONVEX_DECLARE
    bool loaded = false;

    // Nothing is loaded twice, whichever threads ask first.
    static const WinHttp& Get() {
        static const WinHttp api;
        return api;
    }

private:
    WinHttp() {
        const auto module = static_cast<HMODULE>(SystemLibrary(L"winhttp.dll"));
        if (!module) return;
        loaded = true;
#define ZONVEX_RESOLVE(name)                                                                        \
    name = reinterpret_cast<decltype(&::name)>(reinterpret_cast<void*>(GetProcAddress(module, #name))); \
    loaded = loaded && name;
        ZONVEX_WINHTTP_FUNCTIONS(ZONVEX_RESOLVE)
#undef ZONVEX_RESOLVE
    }
};

struct InternetHandle {
    HINTERNET h;
    explicit InternetHandle(HINTERNET handle) : h(handle) {}
    ~InternetHandle() {
        if (h) WinHttp::Get().WinHttpCloseHandle(h);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
};

std::wstring FromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(text.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size);
    wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return wide;
}

// Nothing for text that is no valid UTF-16 (a lone surrogate).
std::optional<std::string> ToUtf8(std::wstring_view text) {
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::nullopt;
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, narrow.data(), n, nullptr, nullptr);
    return narrow;
}

// The parts of an http or https address; nothing for any other address.
struct Address {
    bool secure;
    std::wstring host;
    INTERNET_PORT port;
    std::wstring pathAndQuery;
};

std::optional<Address> Crack(const std::wstring& url) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (url.empty() || !WinHttp::Get().WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return std::nullopt;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
    if (parts.dwHostNameLength == 0) return std::nullopt;
    Address a{parts.nScheme == INTERNET_SCHEME_HTTPS, std::wstring(parts.lpszHostName, parts.dwHostNameLength),
              parts.nPort, std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                               std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength)};
    // The fragment is the browser's business, never sent.
    a.pathAndQuery = a.pathAndQuery.substr(0, a.pathAndQuery.find(L'#'));
    if (a.pathAndQuery.empty()) a.pathAndQuery = L"/";
    return a;
}

// A path with its "." and ".." segments worked out, as a browser sends it.
std::wstring RemoveDotSegments(const std::wstring& pathAndQuery) {
    const size_t end = std::min(pathAndQuery.find(L'?'), pathAndQuery.size());
    std::vector<std::wstring> segments;
    for (size_t at = 1; at <= end;) {  // after each "/"
        size_t next = std::min(pathAndQuery.find(L'/', at), end);
        const std::wstring segment = pathAndQuery.substr(at, next - at);
        const bool last = next == end;
        if (segment == L"..") {
            if (!segments.empty()) segments.pop_back();
            if (last) segments.emplace_back();
        } else if (segment == L".") {
            if (last) segments.emplace_back();
        } else {
            segments.push_back(segment);
        }
        at = next + 1;
    }
    std::wstring path;
    for (const std::wstring& segment : segments) path += L"/" + segment;
    return (path.empty() ? L"/" : path) + pathAndQuery.substr(end);
}

// A redirect's target, which may be given relative to the address it came from.
std::wstring Resolve(const std::wstring& base, const Address& from, const std::wstring& location) {
    const size_t colon = location.find(L':');
    if (colon != std::wstring::npos && location.find_first_of(L"/?#") > colon) return location;  // has a scheme
    const std::wstring scheme = from.secure ? L"https:" : L"http:";
    if (location.starts_with(L"//")) return scheme + location;
    const std::wstring origin = base.substr(0, base.find(L'/', base.find(L"//") + 2));
    if (location.starts_with(L"/")) return origin + RemoveDotSegments(location);
    const std::wstring path = from.pathAndQuery.substr(0, from.pathAndQuery.find(L'?'));
    return origin + RemoveDotSegments(path.substr(0, path.rfind(L'/') + 1) + location);
}

std::optional<std::wstring> Header(HINTERNET request, DWORD which) {
    const WinHttp& api = WinHttp::Get();
    DWORD bytes = 0;
    api.WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &bytes,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) return std::nullopt;
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (!api.WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &bytes,
                             WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    value.resize(bytes / sizeof(wchar_t));
    return value;
}

// What a WinHTTP call that failed came to, as a player would put it (as the Linux reader
// says it of libcurl's errors).
ReadFailure FailureOf(DWORD error) {
    switch (error) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return ReadFailure::NoAnswer;
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return ReadFailure::Refused;
        case ERROR_WINHTTP_TIMEOUT:
        case WSAETIMEDOUT:  // what Wine's WinHTTP gives when a wait for the body's next bytes times out
            return ReadFailure::TimedOut;
        default:
            return ReadFailure::Other;
    }
}

bool IsRedirect(DWORD status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// Frees what WinHTTP hands out with GlobalFree.
struct GlobalText {
    wchar_t* text = nullptr;
    ~GlobalText() {
        if (text) GlobalFree(text);
    }
};

// The proxy of the user's Internet settings for an address: the one the auto-configuration
// script gives, else the fixed one; nothing for a direct connection.
struct Proxy {
    std::wstring name, bypass;
};
std::optional<Proxy> UserProxy(const std::wstring& url, int timeoutMs) {
    const WinHttp& api = WinHttp::Get();
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
    if (!api.WinHttpGetIEProxyConfigForCurrentUser(&settings)) return std::nullopt;
    GlobalText autoConfigUrl{settings.lpszAutoConfigUrl}, fixed{settings.lpszProxy}, bypass{settings.lpszProxyBypass};
    if (autoConfigUrl.text) {
        InternetHandle lookup(api.WinHttpOpen(L"Zonvex", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                              WINHTTP_NO_PROXY_BYPASS, 0));
        // Windows fetches the script with the session's time-outs: the read's own, not
        // WinHTTP's defaults (half a minute for each wait). Wine keeps its defaults whatever
        // is set, so a script that trickles in holds its thread there: the reader bounds how
        // many such threads it leaves behind.
        if (lookup.h) api.WinHttpSetTimeouts(lookup.h, 0, timeoutMs, timeoutMs, timeoutMs);
        WINHTTP_AUTOPROXY_OPTIONS options{};
        options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = autoConfigUrl.text;
        options.fAutoLogonIfChallenged = TRUE;
        WINHTTP_PROXY_INFO info{};
        if (lookup.h && api.WinHttpGetProxyForUrl(lookup.h, url.c_str(), &options, &info)) {
            GlobalText name{info.lpszProxy}, scriptBypass{info.lpszProxyBypass};
            if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY || !name.text) return std::nullopt;
            return Proxy{name.text, scriptBypass.text ? scriptBypass.text : L""};
        }
    }
    if (!fixed.text || !*fixed.text) return std::nullopt;
    return Proxy{fixed.text, bypass.text ? bypass.text : L""};
}

// Windows 8.1 and later find the proxy themselves, from everything the user and the
// system set; the true version, whatever the program's manifest declares.
bool SystemFindsTheProxy() {
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto get = reinterpret_cast<GetVersion>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!get || get(&version) != 0) return false;
    return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 3);
}

// A session that goes through the player's proxy, if any.
HINTERNET OpenSession(WinHttpReader::ProxySource source, const std::wstring& url, int timeoutMs) {
    const WinHttp& api = WinHttp::Get();
    if (source == WinHttpReader::ProxySource::System && SystemFindsTheProxy()) {
        if (HINTERNET session = api.WinHttpOpen(L"Zonvex", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                                WINHTTP_NO_PROXY_BYPASS, 0))
            return session;
    }
    if (const std::optional<Proxy> proxy = UserProxy(url, timeoutMs))
        return api.WinHttpOpen(L"Zonvex", WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy->name.c_str(),
                               proxy->bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : proxy->bypass.c_str(), 0);
    return api.WinHttpOpen(L"Zonvex", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
}

}  // namespace

// A whole answer: its status, its validators as received (in UTF-8; empty when missing),
// its body; or why there is none.
struct WinHttpReader::Answer {
    std::optional<ReadFailure> failure;
    DWORD status = 0;
    std::string etag, lastModified;
    std::string body;
};

namespace {

WinHttpReader::Answer FailedWith(ReadFailure failure) {
    WinHttpReader::Answer answer;
    answer.failure = failure;
    return answer;
}

// A WinHTTP call that failed, as GetLastError says.
WinHttpReader::Answer FailedCall() { return FailedWith(FailureOf(GetLastError())); }

// What is left of a read's time. Each wait is given only that, so a server that trickles
// its page out is given up on as surely as one that never answers.
struct Deadline {
    Clock::time_point at = Clock::now() + kReadDeadline;
    DWORD leftMs() const {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now()).count();
        return ms > 0 ? static_cast<DWORD>(ms) : 0;
    }
};

// Gives a request's next waits what is left of the read's time; false (GetLastError says
// why) when nothing is left. The name lookup is given no time-out: with one, WinHTTP looks
// up on a thread of the system's pool, which under Wine costs a megabyte for each read; the
// caller's wait keeps the lookup's time instead. Waiting for the response's head has a
// time-out of its own.
bool GiveTimeLeft(HINTERNET request, const Deadline& deadline) {
    const WinHttp& api = WinHttp::Get();
    DWORD ms = deadline.leftMs();
    if (ms == 0) {
        SetLastError(ERROR_WINHTTP_TIMEOUT);
        return false;
    }
    const int wait = static_cast<int>(ms);
    return api.WinHttpSetTimeouts(request, 0, wait, wait, wait) &&
           api.WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &ms, sizeof ms);
}

// One GET of one address: its connection and its request.
struct Exchange {
    InternetHandle connection{nullptr};
    InternetHandle request{nullptr};
};

// Sends the GET (a redirect is answered, not followed) and waits for the answer's head;
// false, with GetLastError saying why, when a call failed.
bool Send(Exchange& exchange, HINTERNET session, const Address& address, const std::wstring& headers,
          const Deadline& deadline) {
    const WinHttp& api = WinHttp::Get();
    exchange.connection.h = api.WinHttpConnect(session, address.host.c_str(), address.port, 0);
    if (!exchange.connection.h) return false;
    exchange.request.h = api.WinHttpOpenRequest(exchange.connection.h, L"GET", address.pathAndQuery.c_str(), nullptr,
                                                WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                WINHTTP_FLAG_REFRESH | (address.secure ? WINHTTP_FLAG_SECURE : 0));
    HINTERNET request = exchange.request.h;
    if (!request) return false;
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    api.WinHttpSetOption(request, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    return GiveTimeLeft(request, deadline) &&
           api.WinHttpSendRequest(request, headers.c_str(), static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA,
                                  0, 0, 0) &&
           GiveTimeLeft(request, deadline) && api.WinHttpReceiveResponse(request, nullptr);
}

DWORD StatusOf(HINTERNET request) {
    DWORD status = 0, size = sizeof status;
    WinHttp::Get().WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                       WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    return status;
}

// The rest of an answer that is no redirect: its validators and its body. An error status
// is judged by the caller, once the whole answer is in.
WinHttpReader::Answer ReadAnswer(HINTERNET request, DWORD status, const Deadline& deadline) {
    const WinHttp& api = WinHttp::Get();
    WinHttpReader::Answer answer;
    answer.status = status;
    // Whether a validator is kept is ConditionalReads' business; one that is no valid text
    // could not be sent back as received.
    auto validator = [&](DWORD which) {
        const std::optional<std::wstring> value = Header(request, which);
        return value ? ToUtf8(*value).value_or("") : "";
    };
    answer.etag = validator(WINHTTP_QUERY_ETAG);
    answer.lastModified = validator(WINHTTP_QUERY_LAST_MODIFIED);
    // A body announced beyond the cap is not waited for.
    DWORD length = 0, size = sizeof length;
    if (api.WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                                WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX) &&
        length > kMaxPageBody)
        return FailedWith(ReadFailure::TooLarge);
    for (;;) {
        DWORD available = 0;
        if (!GiveTimeLeft(request, deadline) || !api.WinHttpQueryDataAvailable(request, &available)) return FailedCall();
        if (available == 0) return answer;
        if (available > kMaxPageBody - answer.body.size()) return FailedWith(ReadFailure::TooLarge);
        const size_t at = answer.body.size();
        answer.body.resize(at + available);
        DWORD read = 0;
        if (!api.WinHttpReadData(request, answer.body.data() + at, available, &read)) return FailedCall();
        answer.body.resize(at + read);
    }
}

}  // namespace

// What the reader shares with the threads its reads run on, which may outlive it.
struct WinHttpReader::Threads {
    std::mutex mutex;
    int abandoned = 0;  // reads no one waits for any more whose thread still runs
};

// One read, on a thread of its own, so that the caller can stop waiting for it at once.
struct WinHttpReader::Read {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Answer answer;                              // written before `done` is set
    bool ended = false, abandoned = false;      // guarded by Threads::mutex
    ~Read() {
        if (done) CloseHandle(done);
    }
};

WinHttpReader::WinHttpReader(ProxySource proxy)
    : proxy_(proxy), aborted_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), threads_(std::make_shared<Threads>()) {}

WinHttpReader::~WinHttpReader() {
    if (aborted_) CloseHandle(aborted_);
}

void WinHttpReader::abortReads() { SetEvent(aborted_); }

int WinHttpReader::abandonedReads() const {
    std::lock_guard lock(threads_->mutex);
    return threads_->abandoned;
}

HttpAnswer WinHttpReader::read(const std::string& url) {
    const HttpAnswer failed{{}, ReadFailure::Other, 0};
    if (!aborted_ || WaitForSingleObject(aborted_, 0) == WAIT_OBJECT_0) return failed;
    {
        // Reads left behind still wait on something that does not answer (a name server, a
        // proxy script): another would only wait beside them, and take another thread.
        std::lock_guard lock(threads_->mutex);
        if (threads_->abandoned >= kMaxAbandonedReads) return {{}, ReadFailure::NoAnswer, 0};
    }
    const ConditionalReads::Read conditional = conditionalReads_.start(url);
    std::wstring headers;
    for (const std::string& line : conditional.headers()) headers += (headers.empty() ? L"" : L"\r\n") + FromUtf8(line);

    // A read that WinHTTP will not let go of (closing its handles does not end a waiting call
    // everywhere) is left to end by its own deadline; the caller stops waiting at an abort.
    const auto read = std::make_shared<Read>();
    if (!read->done) return failed;
    try {
        std::thread([read, threads = threads_, url, headers, proxy = proxy_] {
            read->answer = ReadOnce(url, headers, proxy);
            {
                std::lock_guard lock(threads->mutex);
                read->ended = true;
                if (read->abandoned) --threads->abandoned;
            }
            SetEvent(read->done);
        }).detach();
    } catch (...) {
        return failed;  // no thread could be started
    }
    // The read keeps its own deadline but for the name lookup (see ReadOnce), so the wait is
    // bounded by the same time.
    const HANDLE waits[] = {aborted_, read->done};  // an abort wins over a read ending at that moment
    const DWORD waited = WaitForMultipleObjects(2, waits, FALSE, kDeadlineMs);
    if (waited != WAIT_OBJECT_0 + 1) {
        std::lock_guard lock(threads_->mutex);
        if (!read->ended) {
            read->abandoned = true;
            ++threads_->abandoned;
        }
        return {{}, waited == WAIT_TIMEOUT ? ReadFailure::TimedOut : ReadFailure::Other, 0};
    }

    Answer& answer = read->answer;
    if (answer.failure) return {{}, answer.failure, 0};
    const int status = static_cast<int>(answer.status);
    // An error page is no page: what it says is the server's, not the maker's.
    if (status >= 400) return {{}, ReadFailure::HttpError, status};
    return {conditionalReads_.finish(conditional, status, answer.etag, answer.lastModified, std::move(answer.body)),
            std::nullopt, status};
}

WinHttpReader::Answer WinHttpReader::ReadOnce(const std::string& url, const std::wstring& headers, ProxySource proxy) {
    if (!WinHttp::Get().loaded) return FailedWith(ReadFailure::Other);
    const Deadline deadline;
    std::wstring current = FromUtf8(url);
    InternetHandle session(OpenSession(proxy, current, kDeadlineMs));
    if (!session.h) return FailedCall();
    // Redirects are followed here, one by one, so that each target's scheme is checked and
    // they are counted.
    for (int redirects = 0;; ++redirects) {
        const std::optional<Address> address = Crack(current);
        if (!address) return FailedWith(ReadFailure::Other);
        Exchange exchange;
        if (!Send(exchange, session.h, *address, headers, deadline)) return FailedCall();
        const DWORD status = StatusOf(exchange.request.h);
        const std::optional<std::wstring> location =
            IsRedirect(status) ? Header(exchange.request.h, WINHTTP_QUERY_LOCATION) : std::nullopt;
        if (!location) return ReadAnswer(exchange.request.h, status, deadline);
        if (redirects == kMaxRedirects) return FailedWith(ReadFailure::Other);
        current = Resolve(current, *address, *location);
    }
}

}  // namespace zonvex::windows_platform
