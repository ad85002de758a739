// SPDX-License-Identifier: GPL-3.0-or-later
// WinHTTP against servers on 127.0.0.1, hostile ones included.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "platform/windows/winhttp_reader.h"
#include "support/page_reader_cases.h"

namespace zonvex::windows_platform {
namespace {

using testing::LoopbackServer;
using testing::Response;
using testing::SendAll;
using Clock = std::chrono::steady_clock;

// Sends a body of `length` bytes, `chunk` at a time with `pause` before each, as long as
// the client stays.
void Stream(SOCKET client, size_t length, size_t chunk, DWORD pause) {
    if (!SendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n"))
        return;
    const std::string data(chunk, 'x');
    for (size_t sent = 0; sent < length; sent += chunk) {
        if (pause) Sleep(pause);
        if (!SendAll(client, std::string_view(data).substr(0, std::min(chunk, length - sent)))) return;
    }
}

// Every path the tests ask for.
void Serve(const std::string& head, SOCKET client) {
    const std::string path = LoopbackServer::Path(head);
    if (path == "/page") {
        SendAll(client, Response("200 OK", "Content-Type: text/html; charset=utf-8\r\n", "hello\xE4\xBD\xA0"));
    } else if (path.starts_with("/hops/")) {
        const int left = std::stoi(path.substr(6));
        SendAll(client, left == 0 ? Response("200 OK", "", "arrived")
                                  : Response("302 Found", "Location: /hops/" + std::to_string(left - 1) + "\r\n", "moved"));
    } else if (path == "/loop") {
        SendAll(client, Response("301 Moved Permanently", "Location: /loop\r\n", "moved"));
    } else if (path == "/relative/a/b") {
        SendAll(client, Response("307 Temporary Redirect", "Location: ../page-c\r\n", ""));
    } else if (path == "/relative/page-c") {
        SendAll(client, Response("200 OK", "", "relative arrived"));
    } else if (path == "/to-file") {
        SendAll(client, Response("302 Found", "Location: file:///C:/windows/win.ini\r\n", "moved"));
    } else if (path == "/to-page") {
        const std::string host = head.substr(head.find("Host: ") + 6, head.find("\r\n", head.find("Host: ")) - head.find("Host: ") - 6);
        SendAll(client, Response("302 Found", "Location: http://" + host + "/page\r\n", "moved"));
    } else if (path == "/no-location") {
        SendAll(client, Response("302 Found", "", "stays"));
    } else if (path == "/huge") {
        Stream(client, 100u << 20, 64 << 10, 0);
    } else if (path == "/at-cap") {
        Stream(client, kMaxPageBody, 64 << 10, 0);
    } else if (path == "/trickle") {
        Stream(client, 200, 1, 200);
    } else {
        SendAll(client, Response("404 Not Found", "", "missing"));
    }
}

TEST(WinHttpTest, ReadsTheBodyAnErrorStatusAsAFailureAndAsksForNoCachedCopy) {
    LoopbackServer server(Serve);
    WinHttpReader http;
    EXPECT_EQ(http.get(server.url("/page")), "hello\xE4\xBD\xA0");
    EXPECT_EQ(http.get(server.url("/page")), "hello\xE4\xBD\xA0") << "read again, from the server";
    const HttpAnswer error = http.read(server.url("/nothing"));
    EXPECT_EQ(error.body, "") << "an error page is no page";
    EXPECT_EQ(error.failure, ReadFailure::HttpError);
    EXPECT_EQ(error.status, 404);
    EXPECT_EQ(http.get(server.url("/no-location")), "stays");
    const auto heads = server.heads();
    ASSERT_EQ(heads.size(), 4u);
    for (const std::string& head : heads) {
        EXPECT_NE(head.find("Cache-Control: no-cache\r\n"), std::string::npos) << head;
        EXPECT_NE(head.find("Pragma: no-cache\r\n"), std::string::npos) << head;
        EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos) << head;
    }
}

TEST(WinHttpTest, EachAnswerGivesTheBodyOrWhyNot) {
    LoopbackServer server(Serve);
    WinHttpReader http;
    int closedPort;
    closesocket(testing::Listen(closedPort));
    testing::ExpectEveryPageReaderCase(http, [&](const std::string& path) { return server.url(path); }, closedPort);
}

// Redirects are followed one by one by the reader itself: to absolute and relative targets.
TEST(WinHttpTest, RedirectsReachAbsoluteAndRelativeTargets) {
    LoopbackServer server(Serve);
    WinHttpReader http;
    EXPECT_EQ(http.get(server.url("/to-page")), "hello\xE4\xBD\xA0");
    EXPECT_EQ(http.get(server.url("/relative/a/b")), "relative arrived");
}

TEST(WinHttpTest, ABodyAtTheCapIsRead) {
    LoopbackServer server(Serve);
    WinHttpReader http;
    EXPECT_EQ(http.get(server.url("/at-cap")).size(), kMaxPageBody);
}

// A server that never answers, or trickles its page out, costs one time-out per read and
// then gives the empty body. The bound checked is far above the time-out: it shows the
// read ends, it does not measure how fast. Both are read at once, to wait only once.
TEST(WinHttpTest, SilentAndTricklingServersAreGivenUpOn) {
    testing::SilentSocket silent;
    LoopbackServer trickle(Serve);
    auto read = [](std::string url) {
        return std::async(std::launch::async, [url] {
            const auto start = Clock::now();
            const HttpAnswer answer = WinHttpReader().read(url);
            EXPECT_EQ(answer.body, "") << url;
            EXPECT_EQ(answer.failure, ReadFailure::TimedOut) << url;
            EXPECT_LT(Clock::now() - start, 3 * kReadDeadline) << url;
        });
    };
    auto silentRead = read("http://127.0.0.1:" + std::to_string(silent.port()) + "/");
    auto trickleRead = read(trickle.url("/trickle"));
    silentRead.get();
    trickleRead.get();
}

// The value of a request header, or nothing when the head lacks it.
std::optional<std::string> HeaderOf(const std::string& head, const std::string& name) {
    const size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return std::nullopt;
    const size_t start = at + name.size() + 4;
    return head.substr(start, head.find("\r\n", start) - start);
}

constexpr const char* kDate = "Sat, 12 Dec 2026 10:00:00 GMT";

// A page that changes on each full answer and honours the conditions it is sent: the
// validators it gives are named by the path (/etag, /date, /both, /none).
struct ChangingPage {
    std::atomic<int> version = 1;
    bool ignoresConditions = false;
    std::atomic<bool> down = false;  // closes connections without answering

    void serve(const std::string& head, SOCKET client) {
        if (down) return;
        const std::string path = LoopbackServer::Path(head);
        const std::string etag = "\"v" + std::to_string(version.load()) + "\"";
        std::string validators;
        if (path == "/etag" || path == "/both") validators += "ETag: " + etag + "\r\n";
        if (path == "/date" || path == "/both") validators += std::string("Last-Modified: ") + kDate + "\r\n";
        const bool unchanged = HeaderOf(head, "If-None-Match") == etag || HeaderOf(head, "If-Modified-Since") == kDate;
        if (unchanged && !ignoresConditions) {
            SendAll(client, Response("304 Not Modified", validators, ""));
            return;
        }
        SendAll(client, Response("200 OK", validators, "body " + std::to_string(version.load())));
    }
};

TEST(WinHttpConditionalTest, AfterTheFirstWholeAnswerEachReadAsksWhetherThePageChanged) {
    struct Case {
        const char* path;
        std::optional<std::string> ifNoneMatch, ifModifiedSince;
    } cases[] = {
        {"/etag", "\"v1\"", std::nullopt},
        {"/date", std::nullopt, kDate},
        {"/both", "\"v1\"", kDate},
    };
    for (const Case& c : cases) {
        ChangingPage page;
        LoopbackServer server([&](const std::string& head, SOCKET client) { page.serve(head, client); });
        WinHttpReader http;
        EXPECT_EQ(http.get(server.url(c.path)), "body 1") << c.path;
        EXPECT_EQ(http.get(server.url(c.path)), "body 1") << "a 304 gives the last answer again: " << c.path;
        EXPECT_EQ(http.get(server.url(c.path)), "body 1") << c.path;
        const auto heads = server.heads();
        ASSERT_EQ(heads.size(), 3u) << c.path;
        EXPECT_EQ(HeaderOf(heads[0], "If-None-Match"), std::nullopt) << c.path;
        EXPECT_EQ(HeaderOf(heads[0], "If-Modified-Since"), std::nullopt) << c.path;
        for (size_t i = 1; i < heads.size(); ++i) {
            EXPECT_EQ(HeaderOf(heads[i], "If-None-Match"), c.ifNoneMatch) << c.path;
            EXPECT_EQ(HeaderOf(heads[i], "If-Modified-Since"), c.ifModifiedSince) << c.path;
            EXPECT_EQ(HeaderOf(heads[i], "Cache-Control"), "no-cache") << "still asked for a fresh answer";
            EXPECT_EQ(HeaderOf(heads[i], "Pragma"), "no-cache");
        }
        EXPECT_EQ(http.get(server.url(std::string(c.path) + "?another")), "body 1");
        EXPECT_EQ(HeaderOf(server.heads().back(), "If-None-Match"), std::nullopt) << "another address is not known";
        EXPECT_EQ(HeaderOf(server.heads().back(), "If-Modified-Since"), std::nullopt);
    }
}

TEST(WinHttpConditionalTest, AChangedPageAndAServerThatIgnoresTheConditionsAreReadWhole) {
    ChangingPage page;
    page.ignoresConditions = true;
    LoopbackServer server([&](const std::string& head, SOCKET client) { page.serve(head, client); });
    WinHttpReader http;
    EXPECT_EQ(http.get(server.url("/etag")), "body 1");
    page.version = 2;
    EXPECT_EQ(http.get(server.url("/etag")), "body 2");
    EXPECT_EQ(http.get(server.url("/etag")), "body 2");
    const auto heads = server.heads();
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(HeaderOf(heads[1], "If-None-Match"), "\"v1\"");
    EXPECT_EQ(HeaderOf(heads[2], "If-None-Match"), "\"v2\"") << "the validators of the last whole answer";
}

TEST(WinHttpConditionalTest, AnAnswerWithoutValidatorsForgetsThePageAndAFailedReadKeepsIt) {
    ChangingPage page;
    LoopbackServer server([&](const std::string& head, SOCKET client) { page.serve(head, client); });
    WinHttpReader http;
    EXPECT_EQ(http.get(server.url("/etag")), "body 1");
    page.down = true;
    EXPECT_EQ(http.get(server.url("/etag")), "") << "a failed read gives the empty body";
    page.down = false;
    EXPECT_EQ(http.get(server.url("/etag")), "body 1") << "and keeps what it knew";
    EXPECT_EQ(HeaderOf(server.heads().back(), "If-None-Match"), "\"v1\"");

    // The same address now answers without validators.
    LoopbackServer plain([&](const std::string& head, SOCKET client) {
        SendAll(client, HeaderOf(head, "If-None-Match") ? Response("304 Not Modified", "", "")
                                                        : Response("200 OK", "", "plain"));
    });
    WinHttpReader second;
    EXPECT_EQ(second.get(plain.url("/")), "plain");
    EXPECT_EQ(second.get(plain.url("/")), "plain");
    for (const std::string& head : plain.heads()) EXPECT_EQ(HeaderOf(head, "If-None-Match"), std::nullopt);
}

TEST(WinHttpConditionalTest, A304ToAnUnconditionalReadIsReadLikeAnyOtherAnswer) {
    LoopbackServer server([](const std::string&, SOCKET client) {
        SendAll(client, Response("304 Not Modified", "ETag: \"x\"\r\n", ""));
    });
    WinHttpReader http;
    EXPECT_EQ(http.get(server.url("/")), "");
    EXPECT_EQ(http.get(server.url("/")), "");
    EXPECT_EQ(HeaderOf(server.heads().back(), "If-None-Match"), std::nullopt) << "a 304 is no whole answer";
}

// When the program ends, reads under way are given up on at once and later ones give the
// empty body at once. The bound is generous: it shows no read waits out the 5 s deadline.
TEST(WinHttpReaderTest, AbortEndsEveryReadAtOnce) {
    testing::SilentSocket silent;
    LoopbackServer server(Serve);
    WinHttpReader http;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    std::vector<std::future<std::string>> reads;
    for (int i = 0; i < 2; ++i) reads.push_back(std::async(std::launch::async, [&] { return http.get(url); }));
    Sleep(300);  // both are waiting for the silent server
    const auto start = Clock::now();
    http.abortReads();
    for (auto& read : reads) EXPECT_EQ(read.get(), "");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    const auto later = Clock::now();
    EXPECT_EQ(http.get(server.url("/page")), "") << "a later read of a working server";
    EXPECT_EQ(http.get(url), "");
    EXPECT_LT(Clock::now() - later, std::chrono::seconds(2));
}

TEST(WinHttpReaderTest, ThreadsReadAtOnce) {
    ChangingPage page;
    LoopbackServer server([&](const std::string& head, SOCKET client) { page.serve(head, client); });
    WinHttpReader http;
    auto reads = [&](const std::string& path) {
        return std::async(std::launch::async, [&http, url = server.url(path)] {
            for (int i = 0; i < 10; ++i) EXPECT_EQ(http.get(url), "body 1") << url;
        });
    };
    auto a = reads("/etag"), b = reads("/both"), c = reads("/etag");
    a.get();
    b.get();
    c.get();
    EXPECT_EQ(server.heads().size(), 30u);
}

// Settings as Windows keeps them for the user (Internet Options → Connections), written into
// the test prefix and taken away again.
class UserProxySettings {
public:
    // A fixed proxy, or an auto-configuration script's address.
    UserProxySettings(const std::string& proxy, const std::string& autoConfigUrl) {
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        std::string blob;
        auto dword = [&](uint32_t v) { blob.append(reinterpret_cast<const char*>(&v), 4); };
        auto text = [&](const std::string& t) {
            dword(static_cast<uint32_t>(t.size()));
            blob += t;
        };
        dword(0x46);  // the settings' format
        dword(0);
        dword(1 | (proxy.empty() ? 0 : 2) | (autoConfigUrl.empty() ? 0 : 4));  // direct, proxy, script
        text(proxy);
        text("");  // no bypass list
        text(autoConfigUrl);
        dword(0);
        RegSetValueExW(key_, L"DefaultConnectionSettings", 0, REG_BINARY, reinterpret_cast<const BYTE*>(blob.data()),
                       static_cast<DWORD>(blob.size()));
    }
    ~UserProxySettings() {
        RegDeleteValueW(key_, L"DefaultConnectionSettings");
        RegCloseKey(key_);
    }

private:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
    HKEY key_ = nullptr;
};

// A proxy of the test's own: it answers every request itself and records what passed.
void ServeAsProxy(const std::string& head, SOCKET client) {
    SendAll(client, Response("200 OK", "", "through the proxy: " + LoopbackServer::Path(head)));
}

TEST(WinHttpProxyTest, TheUsersProxyIsTaken) {
    LoopbackServer proxy(ServeAsProxy);
    {
        UserProxySettings settings("127.0.0.1:" + std::to_string(proxy.port()), "");
        EXPECT_TRUE(WinHttpReader(WinHttpReader::ProxySource::UserSettings)
                        .get("http://pages.test/versions")
                        .starts_with("through the proxy: http://pages.test"));
    }
    ASSERT_EQ(proxy.heads().size(), 1u);
    // The whole address is asked of the proxy (Wine names the port as well).
    EXPECT_TRUE(proxy.heads()[0].starts_with("GET http://pages.test")) << proxy.heads()[0];
    EXPECT_NE(proxy.heads()[0].find("/versions HTTP/1.1\r\n"), std::string::npos) << proxy.heads()[0];

    LoopbackServer script([&](const std::string&, SOCKET client) {
        SendAll(client, Response("200 OK", "Content-Type: application/x-ns-proxy-autoconfig\r\n",
                                 "function FindProxyForURL(url, host) { return \"PROXY 127.0.0.1:" +
                                     std::to_string(proxy.port()) + "\"; }"));
    });
    {
        UserProxySettings settings("", script.url("/proxy.pac"));
        EXPECT_TRUE(WinHttpReader(WinHttpReader::ProxySource::UserSettings)
                        .get("http://pages.test/bulletin")
                        .starts_with("through the proxy: http://pages.test"))
            << "the proxy the auto-configuration script names";
    }
    LoopbackServer direct(Serve);
    EXPECT_EQ(WinHttpReader(WinHttpReader::ProxySource::UserSettings).get(direct.url("/page")), "hello\xE4\xBD\xA0")
        << "no proxy set: straight to the server";
}

// The whole read's time bounds what comes before the request too: here an auto-configuration
// script that never comes (WinHTTP's own wait for it is far longer). The bound checked is far
// above the time-out: it shows the read ends, it does not measure how fast.
TEST(WinHttpProxyTest, AProxyScriptThatNeverComesIsGivenUpOn) {
    testing::SilentSocket silent;
    UserProxySettings settings("", "http://127.0.0.1:" + std::to_string(silent.port()) + "/proxy.pac");
    LoopbackServer direct(Serve);
    const auto start = Clock::now();
    EXPECT_EQ(WinHttpReader(WinHttpReader::ProxySource::UserSettings).get(direct.url("/page")), "");
    EXPECT_LT(Clock::now() - start, 3 * kReadDeadline);
}

}  // namespace
}  // namespace zonvex::windows_platform

namespace zonvex::windows_platform {
namespace {

// An auto-configuration script that never ends: its server sends the head, then a byte
// every 200 ms to every client, until it is stopped. Each connection is served on a thread
// of its own.
class EndlessScript {
public:
    EndlessScript() {
        listener_ = testing::Listen(port_);
        accepting_ = std::thread([this] {
            for (;;) {
                SOCKET client = accept(listener_, nullptr, nullptr);
                if (client == INVALID_SOCKET) return;
                std::lock_guard lock(mutex_);
                ++connections_;
                clients_.emplace_back([this, client] { trickle(client); });
            }
        });
    }
    ~EndlessScript() { stop(); }
    // Ends every connection and takes no more.
    void stop() {
        if (stopped_.exchange(true)) return;
        closesocket(listener_);
        accepting_.join();
        for (std::thread& client : clients_) client.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/proxy.pac"; }
    int connections() {
        std::lock_guard lock(mutex_);
        return connections_;
    }

private:
    void trickle(SOCKET client) {
        char buffer[4096];
        recv(client, buffer, sizeof buffer, 0);
        bool sending = SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: application/x-ns-proxy-autoconfig\r\n"
                                       "Content-Length: 100000000\r\nConnection: close\r\n\r\n");
        while (sending && !stopped_) {
            Sleep(200);
            sending = SendAll(client, " ");
        }
        closesocket(client);
    }

    testing::Winsock winsock_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopped_ = false;
    std::mutex mutex_;
    int connections_ = 0;
    std::thread accepting_;
    std::vector<std::thread> clients_;  // guarded by mutex_ while accepting_ runs
};

// While a proxy script trickles in for ever (Wine keeps WinHTTP's own half-minute waits for
// it, whatever the session sets), each read's thread is left behind at its deadline: only a
// few are, after which a read fails at once and starts nothing. Once the script's server
// goes, they end and reads work again.
TEST(WinHttpProxyTest, ReadsLeftWaitingOnAProxyScriptAreBounded) {
    EndlessScript script;
    LoopbackServer direct(Serve);
    UserProxySettings settings("", script.url());
    WinHttpReader http(WinHttpReader::ProxySource::UserSettings);
    std::vector<std::future<HttpAnswer>> reads;
    for (int i = 0; i < WinHttpReader::kMaxAbandonedReads; ++i)
        reads.push_back(std::async(std::launch::async, [&] { return http.read(direct.url("/page")); }));
    for (auto& read : reads) EXPECT_EQ(read.get().failure, ReadFailure::TimedOut);
    EXPECT_EQ(http.abandonedReads(), WinHttpReader::kMaxAbandonedReads);
    const int connections = script.connections();

    const auto start = Clock::now();
    const HttpAnswer refused = http.read(direct.url("/page"));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << "no thread waits for another deadline";
    EXPECT_EQ(refused.failure, ReadFailure::NoAnswer);
    EXPECT_EQ(script.connections(), connections) << "nothing was asked";

    script.stop();
    for (int i = 0; i < 100 && http.abandonedReads() > 0; ++i) Sleep(100);
    EXPECT_EQ(http.abandonedReads(), 0) << "the threads left behind end with the script";
}

}  // namespace
}  // namespace zonvex::windows_platform
