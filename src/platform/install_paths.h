// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where things lie in a client installation. A path is the installation folder followed by
// one of these suffixes: plain concatenation, no separator added, no normalisation (the
// platform's file names are case-insensitive). Kept beside the platform's interfaces, below
// the code of the program's behaviour, because a platform needs them too: on Linux the
// registry prefers the prefix whose value names an installation.
#include <string_view>

namespace zonvex {

inline constexpr std::string_view kMainExecutableSuffix = "\\crossfire.exe";
inline constexpr std::string_view kDirServerSuffix = "\\RUDE\\config\\dirserver.xml";
inline constexpr std::string_view kVersionServerSuffix = "\\RUDE\\config\\VersionServerConfig.xml";
inline constexpr std::string_view kVersionDataSuffix = "\\RUDE\\mmog_data.xml";
inline constexpr std::string_view kLauncherSuffix = "\\QQLogin.exe";
// The running client's image, as the registry records it and as its process shows it.
inline constexpr std::string_view kRunningClientSuffix = "\\rude\\Client.exe";
inline constexpr std::string_view kRunningClientName = "Client.exe";

}  // namespace zonvex
