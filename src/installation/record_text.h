// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plain text the program's own records are kept in (a switch's journal, a kept set of
// client files): a first line naming the record and its version, lines of tab-separated
// fields, and a last line "end", each ending in a line feed. A field may hold anything: a
// backslash, tab, line feed and carriage return are written \\, \t, \n and \r.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zonvex {

using RecordLine = std::vector<std::string>;

std::string RecordText(std::string_view header, const std::vector<RecordLine>& lines);
// The lines between the header and "end"; nothing for a text that is not a whole record
// with that header (cut short, another header, a field escaped wrongly).
std::optional<std::vector<RecordLine>> ParseRecord(std::string_view text, std::string_view header);

// The time now as records and zonvexctl's log write it: local time to the second, with its
// offset from UTC (2026-12-13T08:00:00+0800).
std::string LocalTimeText();

}  // namespace zonvex
