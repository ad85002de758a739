// SPDX-License-Identifier: GPL-3.0-or-later
// Reads string values from Wine's registry files (user.reg, system.reg), text files of
// sections such as
//
//   [Software\\Tencent\\CrossFire] 1700000000
//   "install"="C:\\Games\\\x7a7f\x8d8a\x706b\x7ebf"
//   "other"=str(2):"%ProgramFiles%\\cf"
//   "third"=hex(2):25,00,48,00,...,\   (continued)
//     00,00
//
// Strings are escaped the way Wine writes them; non-ASCII characters are \x followed by a
// UTF-16 code unit in hex. Key and value names compare ignoring ASCII case.
#include <cctype>

#include "platform/linux/wine_registry.h"
#include "platform/linux/paths.h"
#include "platform/linux/regular_file.h"
#include "platform/linux/wine_prefixes.h"

namespace zonvex::linux_platform {

namespace {

void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = '?';
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 code units to UTF-8, pairing surrogates; a lone surrogate becomes "?".
std::string Utf16ToUtf8(const std::vector<unsigned long>& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        unsigned long u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses the escaped string that starts after an opening quote at `at`, up to the
// closing character; returns it as UTF-8 and leaves `at` after the closing character.
std::optional<std::string> ParseEscaped(std::string_view line, size_t& at, char closing) {
    std::vector<unsigned long> units;  // \x escapes are UTF-16 units
    std::string out;
    auto flushUnits = [&] {
        out += Utf16ToUtf8(units);
        units.clear();
    };
    while (at < line.size()) {
        char c = line[at++];
        if (c == closing) {
            flushUnits();
            return out;
        }
        if (c != '\\' || at >= line.size()) {
            flushUnits();
            out += c;  // raw bytes are taken as UTF-8
            continue;
        }
        char e = line[at++];
        if (e == 'x') {
            unsigned long unit = 0;
            int digits = 0;
            for (int d; digits < 4 && at < line.size() && (d = HexDigit(line[at])) >= 0; ++digits, ++at)
                unit = unit * 16 + static_cast<unsigned long>(d);
            if (digits == 0) return std::nullopt;
            units.push_back(unit);
            continue;
        }
        flushUnits();
        if (e >= '0' && e <= '7') {
            unsigned long value = static_cast<unsigned long>(e - '0');
            for (int n = 1; n < 3 && at < line.size() && line[at] >= '0' && line[at] <= '7'; ++n, ++at)
                value = value * 8 + static_cast<unsigned long>(line[at] - '0');
            AppendUtf8(out, value);
            continue;
        }
        switch (e) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case 'e': out += '\x1b'; break;
            default: out += e; break;  // \\ and \" and anything else stand for themselves
        }
    }
    return std::nullopt;  // no closing character
}

// hex(2): data, comma-separated bytes of a UTF-16LE string ending in a zero unit.
std::optional<std::string> ParseHexUtf16(std::string_view data) {
    std::vector<unsigned char> bytes;
    int high = -1;
    for (char c : data) {
        if (c == ',' || c == ' ' || c == '\t' || c == '\\') continue;
        int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<unsigned char>(high * 16 + d));
            high = -1;
        }
    }
    std::vector<unsigned long> units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned long unit = bytes[i] | (static_cast<unsigned long>(bytes[i + 1]) << 8);
        if (unit == 0) break;
        units.push_back(unit);
    }
    return Utf16ToUtf8(units);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Calls `visit(name, value)` for each value of the key, in file order; a value of a type
// other than a string comes as nothing. `visit` returns false to stop.
template <typename Visit>
void VisitKey(std::string_view regFile, std::string_view key, Visit visit) {
    bool inKey = false;
    size_t at = 0;
    while (at < regFile.size()) {
        size_t end = regFile.find('\n', at);
        if (end == std::string_view::npos) end = regFile.size();
        std::string line(regFile.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (StartsWith(line, "[")) {
            size_t pos = 1;
            auto name = ParseEscaped(line, pos, ']');
            inKey = name && EqualsIgnoringAsciiCase(*name, key);
            continue;
        }
        if (!inKey || !StartsWith(line, "\"")) continue;
        size_t pos = 1;
        auto name = ParseEscaped(line, pos, '"');
        if (!name || pos >= line.size() || line[pos] != '=') continue;
        std::string_view data = std::string_view(line).substr(pos + 1);
        std::optional<RegString> result;
        if (StartsWith(data, "\"")) {
            size_t p = 1;
            if (auto s = ParseEscaped(data, p, '"')) result = RegString{*s, false};
        } else if (StartsWith(data, "str(2):\"")) {
            size_t p = 8;
            if (auto s = ParseEscaped(data, p, '"')) result = RegString{*s, true};
        } else if (StartsWith(data, "hex(2):")) {
            std::string hex(data.substr(7));
            // Long hex data continues on the next lines after a trailing backslash.
            while (!hex.empty() && hex.back() == '\\' && at < regFile.size()) {
                size_t next = regFile.find('\n', at);
                if (next == std::string_view::npos) next = regFile.size();
                hex.pop_back();
                hex += regFile.substr(at, next - at);
                at = next + 1;
            }
            if (auto s = ParseHexUtf16(hex)) result = RegString{*s, true};
        }
        if (!visit(*name, std::move(result))) return;
    }
}

constexpr std::string_view kWindowsNt = "Software\\Microsoft\\Windows NT\\CurrentVersion";
constexpr std::string_view kWindows = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr std::string_view kProfiles = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// The longest value Windows expands, in UTF-16 units: 32767 with its terminating zero.
constexpr size_t kMaxVariableLength = 32766;
// What the expansions of one prefix's variables may measure together: a real environment
// holds a few KiB, and a registry file that makes each of its lines expand to the longest
// value allowed (or just beyond it) must not take minutes and gigabytes.
constexpr size_t kMaxExpandedTotal = size_t{1} << 20;

size_t Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80;  // a byte that starts a character
        units += byte >= 0xF0;           // a character beyond the BMP is a surrogate pair
    }
    return units;
}

// The text with its %NAME% references replaced, or nothing when the result would be longer
// than Windows allows or than `room`, in UTF-16 units. What the expansion measured is taken
// from `room`, given up or not, so a caller bounds the work of many expansions together;
// a piece is measured only when its size allows it to fit (a unit takes at most three bytes).
std::optional<std::string> Expand(std::string_view text, const WineVariables& variables, size_t& room) {
    const size_t limit = std::min(kMaxVariableLength, room);
    std::string out;
    size_t length = 0;
    auto append = [&](std::string_view piece) {
        if (piece.size() > 3 * (limit - length)) return false;
        length += Utf16Length(piece);
        if (length > limit) return false;
        out += piece;
        return true;
    };
    const bool whole = [&] {
        size_t at = 0;
        while (at < text.size()) {
            const size_t open = text.find('%', at);
            const size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
            if (close == std::string_view::npos) return append(text.substr(at));
            if (!append(text.substr(at, open - at))) return false;
            const auto known = variables.find(LowerAscii(text.substr(open + 1, close - open - 1)));
            if (close > open + 1 && known != variables.end()) {
                if (!append(known->second)) return false;
                at = close + 1;
            } else {
                if (!append(text.substr(open, close - open))) return false;  // keep "%NAME", the second % may open the next
                at = close;
            }
        }
        return true;
    }();
    room -= std::min(length, room);
    if (!whole) return std::nullopt;
    return out;
}

// The string values of a key as Wine holds them: each name once (a later line of the file
// replaces an earlier one) and in the order Wine enumerates them, by name ignoring case.
// Names are kept in ASCII lower case.
std::map<std::string, RegString> KeyValues(std::string_view regFile, std::string_view key) {
    std::map<std::string, RegString> values;
    VisitKey(regFile, key, [&](const std::string& name, std::optional<RegString> value) {
        if (value) values[LowerAscii(name)] = std::move(*value);
        else values.erase(LowerAscii(name));
        return true;
    });
    return values;
}

const RegString* Find(const std::map<std::string, RegString>& values, const std::string& name) {
    const auto found = values.find(name);
    return found == values.end() ? nullptr : &found->second;
}

// The variables of a program Wine starts, set one after another as Wine sets them: each
// expandable value is expanded with the variables set before it, so a variable that names
// itself gets the value it had until then and no chain can grow without end. An expansion
// longer than Windows allows, or beyond what all of them may add up to, is given up and the
// value taken as written.
class VariableSetter {
public:
    std::string valueOf(const RegString& value) {
        if (!value.expandable) return value.data;
        return Expand(value.data, variables_, room_).value_or(value.data);
    }
    void set(const std::string& name, const RegString& value) { variables_[name] = valueOf(value); }
    // Every value of a key, in Wine's order; an empty one sets nothing.
    void setKey(std::string_view regFile, std::string_view key) {
        for (const auto& [name, value] : KeyValues(regFile, key))
            if (!value.data.empty()) set(name, value);
    }
    WineVariables& variables() { return variables_; }

private:
    WineVariables variables_;
    size_t room_ = kMaxExpandedTotal;
};

// The variables as a 32-bit program of the prefix has them: Wine gives it the 32-bit folders
// as ProgramFiles and CommonProgramFiles.
WineVariables As32BitProgram(WineVariables variables) {
    for (auto [own, x86] : {std::pair{"programfiles", "programfiles(x86)"}, {"commonprogramfiles", "commonprogramfiles(x86)"}})
        if (auto found = variables.find(x86); found != variables.end()) variables[own] = found->second;
    return variables;
}

// A registry file of a prefix; Wine's own are a few MiB.
std::optional<std::string> ReadRegistryFile(const std::string& path) { return ReadRegularFile(path, 256u << 20); }

bool IsDrivePath(std::string_view path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

std::optional<RegString> ReadRegString(std::string_view regFile, std::string_view key, std::string_view value) {
    std::optional<RegString> found;
    VisitKey(regFile, key, [&](const std::string& name, std::optional<RegString> data) {
        if (!EqualsIgnoringAsciiCase(name, value)) return true;
        found = std::move(data);
        return false;
    });
    return found;
}

std::string ExpandVariables(std::string_view text, const WineVariables& variables) {
    size_t room = kMaxVariableLength;
    return Expand(text, variables, room).value_or(std::string(text));
}

WineVariables PrefixVariables(std::string_view systemReg, std::string_view userReg) {
    VariableSetter setter;
    WineVariables& variables = setter.variables();
    // First the system folder, and the drive Windows derives from it.
    if (auto root = ReadRegString(systemReg, kWindowsNt, "SystemRoot"); root && !root->data.empty()) {
        variables["systemroot"] = root->data;
        if (IsDrivePath(root->data)) variables["systemdrive"] = root->data.substr(0, 2);
    }
    setter.setKey(systemReg, "System\\CurrentControlSet\\Control\\Session Manager\\Environment");
    setter.setKey(userReg, "Environment");
    setter.setKey(userReg, "Volatile Environment");
    // Then the folders system.reg records, with everything above known.
    const auto profiles = KeyValues(systemReg, kProfiles);
    if (const RegString* data = Find(profiles, "programdata")) {
        variables["programdata"] = setter.valueOf(*data);
        variables["allusersprofile"] = variables["programdata"];
    }
    if (const RegString* data = Find(profiles, "public")) setter.set("public", *data);
    // A 64-bit prefix records the 32-bit folders beside the native ones; ProgramFiles and
    // CommonProgramFiles are the native ones, as a 64-bit program has them (As32BitProgram).
    const auto windows = KeyValues(systemReg, kWindows);
    const struct {
        std::string value, variable, native64;
    } folders[] = {{"programfilesdir", "programfiles", "programw6432"},
                   {"commonfilesdir", "commonprogramfiles", "commonprogramw6432"}};
    for (const auto& folder : folders) {
        const RegString* x86 = Find(windows, folder.value + " (x86)");
        if (x86) setter.set(folder.variable + "(x86)", *x86);
        if (const RegString* native = Find(windows, folder.value)) {
            variables[folder.variable] = setter.valueOf(*native);
            if (x86) variables[folder.native64] = variables[folder.variable];
        }
    }
    return variables;
}

// An expandable value that means other folders to a 32-bit program (%ProgramFiles% in a 64-bit
// prefix) comes twice: as a 64-bit program expands it, then as a 32-bit one, such as the
// client and its installer, does.
std::vector<RegistryValueFound> FindRegistryValues(const Environment& environment, const Text& key, const Text& value) {
    const std::string own = Canonical(environment.ownPrefix());
    const std::string keyName = TextToUtf8(key), valueName = TextToUtf8(value);
    std::vector<RegistryValueFound> found;
    for (const WinePrefixEntry& prefix : KnownWinePrefixes(environment)) {
        auto userReg = ReadRegistryFile(prefix.path + "/user.reg");
        auto data = userReg ? ReadRegString(*userReg, keyName, valueName) : std::nullopt;
        if (!data) continue;
        std::vector<std::string> texts{data->data};
        if (data->expandable) {
            WineVariables variables =
                PrefixVariables(ReadRegistryFile(prefix.path + "/system.reg").value_or(""), *userReg);
            texts = {ExpandVariables(data->data, variables)};
            std::string for32Bit = ExpandVariables(data->data, As32BitProgram(std::move(variables)));
            if (for32Bit != texts.front()) texts.push_back(std::move(for32Bit));
        }
        for (std::string& text : texts) {
            Text path = Utf8ToText(text);
            // A drive in another prefix is not the same drive here: name the host file instead.
            if (IsDrivePath(path) && Canonical(prefix.path) != own)
                path = WindowsPathText(HostPath(path, prefix.path), environment.ownPrefix());
            found.push_back({prefix, std::move(text), std::move(path)});
        }
    }
    return found;
}

std::optional<Text> WineRegistry::currentUserString(const Text& key, const Text& value) const {
    std::vector<RegistryValueFound> found = FindRegistryValues(environment_, key, value);
    for (const RegistryValueFound& each : found)
        if (prefer_(each.path)) return each.path;
    if (found.empty()) return std::nullopt;
    return found.front().path;
}

}  // namespace zonvex::linux_platform
