// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a client installation is, the one rule the windows, zonvexctl, both hosts and the
// tests' fakes follow: a folder that holds crossfire.exe, where its files lie in it, how
// the registry and a running client name it, and when two paths are the same folder.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/interface/platform.h"

namespace zonvex {

// A path is the installation folder followed by one of these suffixes: plain concatenation,
// no separator added, no normalisation (the platform's file names are case-insensitive).
inline constexpr std::string_view kMainExecutableSuffix = "\\crossfire.exe";
inline constexpr std::string_view kDirServerSuffix = "\\RUDE\\config\\dirserver.xml";
inline constexpr std::string_view kVersionServerSuffix = "\\RUDE\\config\\VersionServerConfig.xml";
inline constexpr std::string_view kVersionDataSuffix = "\\RUDE\\mmog_data.xml";
// The client files a switch replaces, in the order it replaces them.
inline constexpr std::array<std::string_view, 3> kClientFileSuffixes = {kDirServerSuffix, kVersionServerSuffix,
                                                                        kVersionDataSuffix};
inline constexpr std::string_view kLauncherSuffix = "\\QQLogin.exe";
// The running client's image, as the registry records it and as its process shows it.
inline constexpr std::string_view kRunningClientSuffix = "\\rude\\Client.exe";
inline constexpr std::string_view kRunningClientName = "Client.exe";

// Where the client records itself: this string value of this key under HKEY_CURRENT_USER
// holds the running client's image path.
inline constexpr std::string_view kRegistryKey = "Software\\Tencent\\CrossFire";
inline constexpr std::string_view kRegistryValue = "install";

// Whether `folder` is an installation: it holds the main executable.
bool IsInstallation(const FileSystem& files, const Text& folder);

// The installation a value of the client's registry entry names (FolderOfClientImage), when
// that folder is one.
std::optional<Text> InstallationNamedBy(const FileSystem& files, const Text& registryValue);

// The installation folder a running client's image path names: the path with every
// "\rude\Client.exe" in it (ASCII case ignored) taken out; the registry's value is read
// the same way. With KeepSeparator, only "rude\Client.exe" is taken out and the folder
// keeps the separator that ended it, as the start window shows a running client's folder.
enum class FolderEnd { Bare, KeepSeparator };
Text FolderOfClientImage(std::string_view image, FolderEnd end = FolderEnd::Bare);

// The key by which two paths name the same folder or file, as Windows and Wine compare them:
// either separator, repeated separators, a separator at the end and ASCII letter case do not
// matter.
std::string PathKey(std::string_view path);

}  // namespace zonvex
