// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/installation.h"

namespace zonvex {

bool IsInstallation(const FileSystem& files, const Text& folder) {
    return files.exists(folder + Text(kMainExecutableSuffix));
}

Text FolderOfClientImage(std::string_view image, FolderEnd end) {
    // KeepSeparator drops only the leading backslash of the suffix, so "C:\CF\rude\Client.exe"
    // gives "C:\CF\" instead of "C:\CF".
    return RemoveAllIgnoringAsciiCase(image, end == FolderEnd::KeepSeparator ? kRunningClientSuffix.substr(1)
                                                                              : kRunningClientSuffix);
}

std::optional<Text> InstallationNamedBy(const FileSystem& files, const Text& registryValue) {
    Text folder = FolderOfClientImage(registryValue);
    if (!IsInstallation(files, folder)) return std::nullopt;
    return folder;
}

std::string PathKey(std::string_view path) {
    std::string key;
    for (char c : path) {
        if (c == '/') c = '\\';
        if (c == '\\' && !key.empty() && key.back() == '\\') continue;
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    while (key.size() > 1 && key.back() == '\\') key.pop_back();
    return key;
}

}  // namespace zonvex
