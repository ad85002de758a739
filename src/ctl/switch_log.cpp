// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/switch_log.h"

#include <string_view>
#include <vector>

#include "installation/record_text.h"
#include "platform/linux/files.h"
#include "platform/linux/regular_file.h"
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

// How far back a switch's line is looked for: far more than one switch's lines.
constexpr size_t kLookBack = 64 * 1024;

std::string LogLine(const SwitchRecord& r, Outcome outcome) {
    return (r.time.empty() ? LogTime() : r.time) + '\t' + LogField(r.folder) + '\t' + LogField(r.before) + '\t' +
           LogField(r.after) + '\t' + LogField(r.version) + '\t' + std::to_string(CodeOf(outcome).exitCode) + ' ' +
           std::string(CodeOf(outcome).word) + '\t' + LogField(r.asked) + '\t' + LogField(r.versionBefore) + '\n';
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

// The fields that tell one switch from another: time, folder, version, zone asked for, version before.
bool SameSwitch(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> x = Fields(a), y = Fields(b);
    if (x.size() != 8 || y.size() != 8) return false;
    for (size_t i : {0, 1, 4, 6, 7})
        if (x[i] != y[i]) return false;
    return true;
}

}  // namespace

std::string LogTime() { return LocalTimeText(); }

bool AppendSwitchLog(const std::string& file, const SwitchRecord& r, Outcome outcome) {
    return linux_platform::AppendToPrivateLog(file, LogLine(r, outcome));
}

bool AppendSwitchLogOnce(const std::string& file, const SwitchRecord& r, Outcome outcome) {
    const std::string line = LogLine(r, outcome);
    const std::string log = linux_platform::ReadRegularFile(file).value_or("");
    std::string_view tail = std::string_view(log).substr(log.size() > kLookBack ? log.size() - kLookBack : 0);
    for (size_t start = 0; start < tail.size();) {
        const size_t end = tail.find('\n', start);
        if (end == std::string_view::npos) break;
        if (SameSwitch(tail.substr(start, end - start), std::string_view(line).substr(0, line.size() - 1))) return true;
        start = end + 1;
    }
    return linux_platform::AppendToPrivateLog(file, line);
}

}  // namespace zonvex::ctl
