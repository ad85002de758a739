// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux/curl_http.h"
#include "support/page_reader_cases.h"
#include "support/page_server.h"

namespace zonvex::linux_platform {
namespace {

using testing::PageServer;
using testing::SilentSocket;
using Clock = std::chrono::steady_clock;

std::string Gzip(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Serves `length` bytes, `chunk` at a time with `pause` before each, as long as the client
// stays.
void Stream(httplib::Response& res, char byte, size_t chunk, std::chrono::milliseconds pause, size_t length) {
    res.set_content_provider(length, "text/html", [=](size_t, size_t left, httplib::DataSink& sink) {
        if (pause.count()) std::this_thread::sleep_for(pause);
        std::string data(std::min(chunk, left), byte);
        return sink.write(data.data(), data.size());
    });
}

TEST(CurlHttpTest, ReadsTheBodyAnErrorStatusAsAFailureAndAsksForNoCachedCopy) {
    PageServer server;
    server.serve("/page", "hello\xE4\xBD\xA0");
    CurlHttp http;
    EXPECT_EQ(http.get(server.url("/page")), "hello\xE4\xBD\xA0");
    const HttpAnswer error = http.read(server.url("/nothing"));
    EXPECT_EQ(error.body, "") << "an error page is no page";
    EXPECT_EQ(error.failure, ReadFailure::HttpError);
    EXPECT_EQ(error.status, 404);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].get_header_value("Cache-Control"), "no-cache");
    EXPECT_EQ(requests[0].get_header_value("Pragma"), "no-cache");
    EXPECT_FALSE(requests[0].has_header("Accept-Encoding"));
}

// The paths of the cases both readers are held to (support/page_reader_cases.h).
void ServeReaderCases(httplib::Server& s) {
    s.Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello\xE4\xBD\xA0", "text/html; charset=utf-8");
    });
    s.Get(R"(/hops/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int left = std::stoi(req.matches[1]);
        if (left == 0)
            res.set_content("arrived", "text/plain");
        else
            res.set_redirect("/hops/" + std::to_string(left - 1));
    });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    s.Get("/huge", [](const httplib::Request&, httplib::Response& res) { Stream(res, 'x', 64 << 10, {}, 100u << 20); });
}

TEST(CurlHttpTest, EachAnswerGivesTheBodyOrWhyNot) {
    PageServer server(ServeReaderCases);
    CurlHttp http;
    testing::ExpectEveryPageReaderCase(http, [&](const std::string& path) { return server.url(path); },
                                       SilentSocket().release());
}

TEST(CurlHttpTest, ABodyAtTheCapIsRead) {
    PageServer server([&](httplib::Server& s) {
        s.Get("/at-cap", [](const httplib::Request&, httplib::Response& res) {
            Stream(res, 'x', 64 << 10, {}, kMaxPageBody);
        });
    });
    CurlHttp http;
    EXPECT_EQ(http.get(server.url("/at-cap")).size(), kMaxPageBody);
}

// No compression is asked for, so none is undone: a compressed body sent unasked, a bomb
// that would inflate far beyond the cap included, arrives as the bytes that were sent.
TEST(CurlHttpTest, CompressedBodiesAreNeverInflated) {
    const std::string bomb = Gzip(std::string(kMaxPageBody * 4, 'a'));
    PageServer server([&](httplib::Server& s) {
        s.Get("/bomb", [&](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(bomb, "application/octet-stream");
        });
    });
    CurlHttp http;
    ASSERT_LT(bomb.size(), 1u << 20);
    EXPECT_TRUE(http.get(server.url("/bomb")) == bomb);
}

// A server that never answers, or trickles its page out forever, costs one time-out per
// read and then gives the empty body. The bound checked is far above the time-out: it
// shows the read ends, it does not measure how fast.
TEST(CurlHttpTest, SilentAndTricklingServersAreGivenUpOn) {
    SilentSocket silent;
    PageServer trickle([](httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& res) {
            Stream(res, 'x', 1, std::chrono::milliseconds(200), 200);
        });
    });
    CurlHttp http;
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(silent.port()) + "/", trickle.url("/")}) {
        auto start = Clock::now();
        const HttpAnswer answer = http.read(url);
        EXPECT_EQ(answer.body, "") << url;
        EXPECT_EQ(answer.failure, ReadFailure::TimedOut) << url;
        EXPECT_LT(Clock::now() - start, 4 * kReadDeadline) << url;
    }
}

// What a server says of a page's version, and whether it honours a question about it.
struct VersionedServer {
    std::string etag, lastModified;
    bool honoursConditions = true;
};

// After a full answer that names its version, the next read asks whether the page changed;
// "not modified" gives the last body again, and a server that names no version, or ignores
// the question, sees nothing different.
TEST(CurlHttpTest, UnchangedPagesAreAnsweredWithNotModified) {
    struct Case {
        const char* name;
        VersionedServer server;
        const char* expectedIfNoneMatch;
        const char* expectedIfModifiedSince;
        bool secondIsFull;
    };
    const Case cases[] = {
        {"both validators", {"\"v1\"", "Sat, 12 Dec 2026 10:00:00 GMT"}, "\"v1\"", "Sat, 12 Dec 2026 10:00:00 GMT", false},
        {"ETag only", {"W/\"abc\"", ""}, "W/\"abc\"", "", false},
        {"Last-Modified only", {"", "Sat, 12 Dec 2026 10:00:00 GMT"}, "", "Sat, 12 Dec 2026 10:00:00 GMT", false},
        {"no validators", {"", ""}, "", "", true},
        {"conditions ignored", {"\"v1\"", "", false}, "\"v1\"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = "体验服一：1.0.1版本" + std::string(100000, 'x');
        std::mutex mutex;
        std::vector<httplib::Request> requests;
        PageServer server([&](httplib::Server& s) {
            s.Get("/versions", [&](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard lock(mutex);
                requests.push_back(req);
                if (!c.server.etag.empty()) res.set_header("ETag", c.server.etag);
                if (!c.server.lastModified.empty()) res.set_header("Last-Modified", c.server.lastModified);
                const bool unchanged = (req.has_header("If-None-Match") || req.has_header("If-Modified-Since"));
                if (c.server.honoursConditions && unchanged) {
                    res.status = 304;
                    return;
                }
                res.set_content(page, "text/html");
            });
        });
        CurlHttp http;
        EXPECT_EQ(http.get(server.url("/versions")), page);
        EXPECT_EQ(http.get(server.url("/versions")), page);
        EXPECT_EQ(http.get(server.url("/versions")), page);
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_FALSE(requests[0].has_header("If-None-Match") || requests[0].has_header("If-Modified-Since"));
        for (size_t i = 1; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].get_header_value("If-None-Match"), c.expectedIfNoneMatch);
            EXPECT_EQ(requests[i].get_header_value("If-Modified-Since"), c.expectedIfModifiedSince);
            EXPECT_EQ(requests[i].get_header_value("Cache-Control"), "no-cache") << "still asks for a fresh answer";
        }
    }
}

// A changed page brings its new version, which the next read asks about; a failed read
// leaves the last full answer standing; "not modified" to a read that asked nothing is
// read like any other answer.
TEST(CurlHttpTest, TheLastFullAnswerIsTheOneAskedAbout) {
    std::mutex mutex;
    std::string version = "\"1\"", body = "first";
    bool fail = false;
    std::vector<httplib::Request> requests;
    PageServer server([&](httplib::Server& s) {
        s.Get("/page", [&](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            requests.push_back(req);
            if (fail) return Stream(res, 'x', 1 << 20, std::chrono::milliseconds(0), kMaxPageBody + 1);
            res.set_header("ETag", version);
            if (req.get_header_value("If-None-Match") == version) res.status = 304;
            else res.set_content(body, "text/html");
        });
        s.Get("/always-304", [](const httplib::Request&, httplib::Response& res) { res.status = 304; });
    });
    CurlHttp http;
    const std::string url = server.url("/page");
    EXPECT_EQ(http.get(url), "first");
    {
        std::lock_guard lock(mutex);
        version = "\"2\"";
        body = "second";
    }
    EXPECT_EQ(http.get(url), "second");
    EXPECT_EQ(http.get(url), "second");
    {
        std::lock_guard lock(mutex);
        fail = true;
    }
    EXPECT_EQ(http.get(url), "") << "too large";
    {
        std::lock_guard lock(mutex);
        fail = false;
    }
    EXPECT_EQ(http.get(url), "second");
    std::lock_guard lock(mutex);
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[1].get_header_value("If-None-Match"), "\"1\"");
    EXPECT_EQ(requests[2].get_header_value("If-None-Match"), "\"2\"");
    EXPECT_EQ(requests[4].get_header_value("If-None-Match"), "\"2\"");
    EXPECT_EQ(http.get(server.url("/always-304")), "");
}

// The program ending must not wait out a silent server: aborting ends the read under way at
// once, and every read after it gives the empty body without asking. The bound is far
// below the time-out: it shows the read did not wait it out.
TEST(CurlHttpTest, AbortingEndsReadsAtOnce) {
    SilentSocket silent;
    PageServer server;
    server.serve("/page", "text");
    CurlHttp http;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    std::string body = "unread";
    std::thread reader([&] { body = http.get(url); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    http.abortReads();
    reader.join();
    EXPECT_LT(Clock::now() - start, kReadDeadline / 2);
    EXPECT_EQ(body, "");
    EXPECT_EQ(http.get(server.url("/page")), "");
    EXPECT_TRUE(server.requests().empty());
}

TEST(CurlHttpTest, ReadsRunOnSeveralThreadsAtOnce) {
    PageServer server;
    CurlHttp http;
    std::vector<std::thread> readers;
    std::vector<std::string> bodies(8);
    for (size_t i = 0; i < bodies.size(); ++i) server.serve("/" + std::to_string(i), std::string(50000, char('a' + i)));
    for (size_t i = 0; i < bodies.size(); ++i)
        readers.emplace_back([&, i] { bodies[i] = http.get(server.url("/" + std::to_string(i))); });
    for (auto& reader : readers) reader.join();
    for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(bodies[i], std::string(50000, char('a' + i)));
}

}  // namespace
}  // namespace zonvex::linux_platform
