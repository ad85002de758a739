// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux reader goes through the proxy the environment names (http_proxy), as libcurl
// does for every program: what a player behind an office or net-café proxy has set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/linux/curl_http.h"
#include "platform/linux/environment.h"
#include "support/page_server.h"

namespace zonvex::linux_platform {
namespace {

// Sets an environment variable for the test's duration.
class Environment {
public:
    Environment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~Environment() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(CurlProxyTest, TheProxyTheEnvironmentNamesIsTaken) {
    // A proxy of the test's own: it answers every request itself and records it.
    testing::PageServer proxy([](httplib::Server& server) {
        server.Get(".*", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("through the proxy to " + req.get_header_value("Host"), "text/plain");
        });
    });
    Environment noProxy("no_proxy", ""), noProxyUpper("NO_PROXY", ""), set("http_proxy", proxy.url(""));
    EXPECT_EQ(CurlHttp().get("http://pages.test/versions"), "through the proxy to pages.test");
}

}  // namespace
}  // namespace zonvex::linux_platform
