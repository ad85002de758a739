// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/windows/registry.h"
#include "platform/windows/text_boundary.h"

namespace zonvex::windows_platform {

namespace {

// A string value's data, up to its first zero unit (data need not end in one).
std::optional<std::wstring> ReadString(HKEY key, const std::wstring& name, DWORD& type) {
    std::wstring data(64, L'\0');
    for (int attempt = 0; attempt < 8; ++attempt) {  // the value may grow between calls
        DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        const LSTATUS status =
            RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes);
        if (status == ERROR_MORE_DATA) {
            data.resize(bytes / sizeof(wchar_t) + 1);
            continue;
        }
        if (status != ERROR_SUCCESS) return std::nullopt;
        data.resize(bytes / sizeof(wchar_t));
        return data.substr(0, data.find(L'\0'));
    }
    return std::nullopt;
}

// What ExpandEnvironmentStringsW gives at most, counting the terminating zero.
constexpr DWORD kMaxExpanded = 32767;

// The text with the process's variables expanded; nothing when the result would be longer
// than Windows gives one (the function then cuts it short) or the variables changed between
// the two calls.
std::optional<std::wstring> ExpandEnvironment(const std::wstring& text) {
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0 || size > kMaxExpanded) return std::nullopt;
    std::wstring expanded(size, L'\0');
    const DWORD n = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    if (n == 0 || n > size) return std::nullopt;
    expanded.resize(n - 1);  // the count includes the terminating zero
    if (expanded.find(L'\0') != std::wstring::npos) return std::nullopt;
    return expanded;
}

bool IsSet(const std::wstring& name) { return !name.empty() && GetEnvironmentVariableW(name.c_str(), nullptr, 0) > 0; }

// The text with %ProgramFiles% and %CommonProgramFiles% naming the 32-bit folders, as a
// 32-bit program expands it. References are told apart as ExpandEnvironmentStringsW tells
// them: the second % of a name that is not set may open the next reference.
std::wstring As32BitProgram(const std::wstring& text) {
    std::wstring out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find(L'%', at);
        const size_t close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
        if (close == std::wstring::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        std::wstring name = text.substr(open + 1, close - open - 1);
        for (const wchar_t* own : {L"ProgramFiles", L"CommonProgramFiles"}) {
            const std::wstring x86 = own + std::wstring(L"(x86)");
            if (CompareStringOrdinal(name.c_str(), -1, own, -1, TRUE) == CSTR_EQUAL && IsSet(x86)) name = x86;
        }
        if (IsSet(name)) {
            out += L'%' + name + L'%';
            at = close + 1;
        } else {
            out += text.substr(open, close - open);
            at = close;
        }
    }
    return out;
}

}  // namespace

std::optional<Text> CurrentUserRegistry::currentUserString(const Text& key, const Text& value) const {
    HKEY opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = REG_NONE;
    std::optional<std::wstring> data = ReadString(opened, Wide(value), type);
    RegCloseKey(opened);
    if (!data || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    if (type == REG_SZ) return Narrow(*data);
    const Text expanded = Narrow(ExpandEnvironment(*data).value_or(*data));
    if (!namesInstallation_ || namesInstallation_(expanded)) return expanded;
    const std::wstring for32Bit = As32BitProgram(*data);
    if (for32Bit == *data) return expanded;
    if (auto other = ExpandEnvironment(for32Bit); other && namesInstallation_(Narrow(*other))) return Narrow(*other);
    return expanded;
}

}  // namespace zonvex::windows_platform
