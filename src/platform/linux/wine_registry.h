// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registry on Linux, read from the registry files of the player's Wine prefixes.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interface/platform.h"
#include "platform/linux/environment.h"
#include "platform/linux/wine_prefixes.h"

namespace zonvex::linux_platform {

// One registry value as each prefix holds it.
struct RegistryValueFound {
    WinePrefixEntry prefix;
    std::string value;  // as that prefix holds it (UTF-8), an expandable one expanded with the prefix's variables
    Text path;          // as the program is given it: unchanged from the own prefix, else a drive path in host form
};
// The string value under HKEY_CURRENT_USER in every known prefix that holds it, in search
// order. An expandable value may come twice from one prefix: expanded as a 64-bit program
// would, then with the 32-bit folders its 32-bit installer meant.
std::vector<RegistryValueFound> FindRegistryValues(const Environment& environment, const Text& key, const Text& value);

// HKEY_CURRENT_USER as Wine keeps it, in every prefix the player has (KnownWinePrefixes):
// the value is read from each in search order; the first that `prefer` accepts, as the
// program is given it (see FindRegistryValues), wins, else the first found.
class WineRegistry final : public Registry {
public:
    WineRegistry(Environment environment, std::function<bool(const Text&)> prefer)
        : environment_(std::move(environment)), prefer_(std::move(prefer)) {}
    std::optional<Text> currentUserString(const Text& key, const Text& value) const override;

private:
    Environment environment_;
    std::function<bool(const Text&)> prefer_;
};

// A string value as a Wine registry file (user.reg, system.reg) holds it, in UTF-8; an
// expandable one with its references unexpanded.
struct RegString {
    std::string data;
    bool expandable = false;
    bool operator==(const RegString&) const = default;
};
// The value of a key in the text of a registry file; nothing for a missing key or value, or
// a value of any other type. Key and value names compare ignoring ASCII case.
std::optional<RegString> ReadRegString(std::string_view regFile, std::string_view key, std::string_view value);

// The environment variables a prefix defines, in the order Wine sets them for a 64-bit
// program it starts: SystemRoot (and SystemDrive), the Session Manager's Environment, then
// user.reg's Environment and Volatile Environment (each key's values by name ignoring case),
// then the folders system.reg records (ProgramData, PUBLIC, ProgramFiles(x86),
// ProgramFiles...). An expandable value is expanded with the variables set before it, and
// taken as written when ExpandVariables would give it up or when the expansions together
// have measured 1 Mi UTF-16 units. Names are kept in ASCII lower case.
using WineVariables = std::map<std::string, std::string>;
WineVariables PrefixVariables(std::string_view systemReg, std::string_view userReg);
// %NAME% references replaced by the variables' values, names ignoring ASCII case; an
// unknown reference stays as written. A result longer than Windows expands one (32767
// UTF-16 units with its terminating zero) is given up: the text comes back as written.
std::string ExpandVariables(std::string_view text, const WineVariables& variables);

}  // namespace zonvex::linux_platform
