// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/output.h"

#include <ostream>

#include "text/printable.h"
#include "text/utf8_sequence.h"

namespace zonvex::ctl {

namespace {

constexpr std::string_view kSeeHelp = "请用 zonvexctl --help 查看用法。";

// A string as JSON writes it (as the library writes it: characters as they are, the quote,
// the backslash and control characters escaped), and a byte that is not part of UTF-8 (of a
// Linux file name in another encoding) as the lone surrogate \udcNN, which Python, for one,
// reads back into the same byte (os.fsencode).
void AppendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < utf8.size();) {
        const std::optional<text_detail::Utf8Character> c = text_detail::DecodeUtf8(utf8.substr(i));
        if (!c) {
            const auto byte = static_cast<unsigned char>(utf8[i++]);
            out += std::string("\\udc") + kHex[byte >> 4] + kHex[byte & 15];
            continue;
        }
        switch (c->character) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c->character < 0x20) out += std::string("\\u00") + kHex[c->character >> 4] + kHex[c->character & 15];
                else out += utf8.substr(i, c->length);
        }
        i += c->length;
    }
    out += '"';
}

// The JSON text of a value, on one line, as Json::dump() writes it but for AppendJsonString.
void AppendJson(std::string& out, const Json& json) {
    if (json.is_object()) {
        out += '{';
        for (auto item = json.begin(); item != json.end(); ++item) {
            if (item != json.begin()) out += ',';
            AppendJsonString(out, item.key());
            out += ':';
            AppendJson(out, item.value());
        }
        out += '}';
    } else if (json.is_array()) {
        out += '[';
        for (auto item = json.begin(); item != json.end(); ++item) {
            if (item != json.begin()) out += ',';
            AppendJson(out, *item);
        }
        out += ']';
    } else if (json.is_string()) {
        AppendJsonString(out, json.get_ref<const std::string&>());
    } else {
        out += json.dump();
    }
}

}  // namespace

std::string JsonText(const Json& json) {
    std::string text;
    AppendJson(text, json);
    return text;
}

void Output::say(const Text& message) { err_ << Printable(Utf8(message)) << '\n'; }

void Output::emit(const Json& json) { out_ << JsonText(json) << '\n'; }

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
