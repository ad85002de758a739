// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/output.h"

#include <ostream>

#include "text/printable.h"

namespace zonvex::ctl {

namespace {

constexpr std::string_view kSeeHelp = "请用 zonvexctl --help 查看用法。";

}  // namespace

void Output::say(const Text& message) { err_ << Printable(Utf8(message)) << '\n'; }

void Output::emit(const Json& json) { out_ << json.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n'; }

void Output::print(const Text& line) { out_ << Printable(Utf8(line)) << '\n'; }

int Output::fail(const Failure& f) {
    say(f.message);
    if (f.outcome == Outcome::WrongUsage) say(Text(kSeeHelp));
    if (json_) {
        Json json{{"error", CodeOf(f.outcome).word}, {"message", Utf8(f.message)}};
        if (!f.reason.empty()) json["reason"] = f.reason;
        emit(json);
    }
    return CodeOf(f.outcome).exitCode;
}

}  // namespace zonvex::ctl
