// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/switch_log.h"

#include <time.h>

#include "platform/linux/files.h"
#include "text/printable.h"

namespace zonvex::ctl {

namespace {

// A log field stays on its line and in its column whatever a page or a path holds, and reads
// back to what it was: "-" stands for the empty field, so a field that is "-" is escaped.
std::string LogField(const Text& text) {
    if (text.empty()) return "-";
    if (text == "-") return "\\x2d";
    return Printable(Utf8(text), Backslash::Escaped);
}

std::string Now() {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char stamp[40];
    return std::string(stamp, strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S%z", &local));
}

}  // namespace

bool AppendSwitchLog(const std::string& file, const SwitchRecord& r, Outcome outcome) {
    const std::string line = Now() + '\t' + LogField(r.folder) + '\t' + LogField(r.before) + '\t' + LogField(r.after) +
                             '\t' + LogField(r.version) + '\t' + std::to_string(CodeOf(outcome).exitCode) + ' ' +
                             std::string(CodeOf(outcome).word) + '\t' + LogField(r.asked) + '\n';
    return linux_platform::AppendToPrivateLog(file, line);
}

}  // namespace zonvex::ctl
