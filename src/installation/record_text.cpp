// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/record_text.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zonvex {

namespace {

// The last line of every record; a text cut short lacks it, and ParseRecord refuses it.
constexpr std::string_view kEnd = "end";

// Backslash, tab, line feed and carriage return are escaped, so a field never holds a separator of
// fields or lines, and Unescaped gives back exactly the original.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the end of a field, or before any letter Escaped never writes, means the
        // text is not a record of ours, so the whole record is refused.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = line.find(separator, start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::string RecordText(std::string_view header, const std::vector<RecordLine>& lines) {
    std::string text = std::string(header) + "\n";
    for (const RecordLine& line : lines) {
        // The first field gets no tab before it; each later one is preceded by one.
        for (size_t i = 0; i < line.size(); ++i) text += (i ? "\t" : "") + Escaped(line[i]);
        text += "\n";
    }
    return text + std::string(kEnd) + "\n";
}

std::optional<std::vector<RecordLine>> ParseRecord(std::string_view text, std::string_view header) {
    std::vector<std::string_view> lines = Split(text, '\n');
    // Every line ends with a line feed, the last one included.
    if (lines.size() < 3 || !lines.back().empty()) return std::nullopt;
    lines.pop_back();
    if (lines.front() != header || lines.back() != kEnd) return std::nullopt;
    std::vector<RecordLine> record;
    // Only the lines between the header and the end line are fields.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        RecordLine fields;
        for (std::string_view field : Split(lines[i], '\t')) {
            std::optional<std::string> value = Unescaped(field);
            if (!value) return std::nullopt;
            fields.push_back(std::move(*value));
        }
        record.push_back(std::move(fields));
    }
    return record;
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{}, utc{};
#ifdef _WIN32
    localtime_s(&local, &now);
    gmtime_s(&utc, &now);
#else
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
#endif
    // The offset from UTC, worked out rather than asked of strftime: Windows' %z gives a name.
    std::tm utcAsLocal = utc;
    utcAsLocal.tm_isdst = local.tm_isdst;
    // The UTC fields are read back as local time with the local DST flag, so the gap between the
    // two mktime results is the offset; seconds divided by 60 give minutes, such as 480 for UTC+8.
    const long offset = static_cast<long>(std::difftime(std::mktime(&local), std::mktime(&utcAsLocal))) / 60;
    char text[96];  // room for any value of each field
    // The minutes are split into hours and minutes of the absolute value: 480 gives "+0800", and
    // -330 gives "-0530".
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld%02ld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', std::labs(offset) / 60,
                  std::labs(offset) % 60);
    return text;
}

}  // namespace zonvex
