// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_location/client_directory.h"

#include "installation/installation.h"
#include "program/controls.h"

namespace zonvex {

namespace {

constexpr std::string_view kBrowsePrompt = "请选择CF安装目录 务必正确选择";
constexpr std::string_view kRegistryFallback = "自动搜索失败，请手动选择";
constexpr std::string_view kSnapshotFailed = "创建进程快照失败";
constexpr std::string_view kNoRunningClient =
    "没有找到正在运行的CF客户端（Client.exe）。请先打开要转换的CF客户端的登录器，等它运行起来后再点“搜索CF客户端地址”。";

// The text inside one pair of quotes (" or ') around it, blanks outside them left out; the
// text itself when it is not quoted.
Text Unquoted(const Text& text) {
    // Only spaces and tabs count as blanks. For `  "C:\CF"  ` first is 2 and last is 8, so
    // substr(3, 5) gives C:\CF.
    const size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    // Text that is all blanks, or that has one non-blank character such as a lone quote, comes
    // back unchanged.
    if (first == Text::npos || last - first < 1) return text;
    const char quote = text[first];
    // Both ends must hold the same quote character; a mixed pair comes back whole, blanks
    // included.
    if ((quote != '"' && quote != '\'') || text[last] != quote) return text;
    return text.substr(first + 1, last - first - 1);
}

}  // namespace

void OnClientDirChanged(Program& p) {
    Text folder = p.ui.text(Window::Start, start_window::kClientDirField);
    // A path copied with its quotes (Explorer's "Copy as path") is the folder inside them.
    if (!IsInstallation(p.platform.files, folder)) folder = Unquoted(folder);
    // Neither form holds an installation, so this returns without any message.
    if (!IsInstallation(p.platform.files, folder)) return;
    p.state.ClientDir = folder;
    p.ui.open(Window::Main);
    p.ui.close(Window::Start);
}

void OnBrowseForClientDir(Program& p) {
    // A cancelled dialog leaves what the player had typed.
    if (std::optional<Text> folder = p.ui.browseFolder(Text(kBrowsePrompt)))
        p.ui.setText(Window::Start, start_window::kClientDirField, *folder);
}

void OnRegistryLookup(Program& p) {
    // When the registry value is absent, the fallback prompt goes through FolderOfClientImage into
    // the edit box instead of a path.
    Text value = p.platform.registry.currentUserString(Text(kRegistryKey), Text(kRegistryValue))
                     .value_or(Text(kRegistryFallback));
    p.ui.setText(Window::Start, start_window::kClientDirField, FolderOfClientImage(value));
}

void OnRunningClientSearch(Program& p) {
    const std::optional<std::vector<ProcessEntry>> snapshot = p.platform.processes.snapshot();
    // A failed snapshot and a snapshot with no client get separate messages; only the second tells
    // the player what to do.
    if (!snapshot) {
        p.ui.message(Text(kSnapshotFailed));
        return;
    }
    const std::optional<Text> path = RunningProcessPath(p.platform.processes, *snapshot, Text(kRunningClientName));
    if (!path) {
        p.ui.message(Text(kNoRunningClient));
        return;
    }
    p.ui.setText(Window::Start, start_window::kClientDirField, FolderOfClientImage(*path, FolderEnd::KeepSeparator));
}

std::optional<Text> RunningProcessPath(const ProcessList& processes, const std::vector<ProcessEntry>& snapshot,
                                       const Text& name) {
    for (const ProcessEntry& entry : snapshot) {
        // Entries with process id 0 are skipped. The first match ends the search, even when its
        // module path cannot be read; the empty text is returned then.
        if (entry.id == 0 || !EqualsIgnoringAsciiCase(entry.exeName, name)) continue;
        // Only the part of the path before its first zero character is kept.
        return UpToFirstZero(processes.modulePath(entry.id).value_or(Text()));
    }
    return std::nullopt;
}

}  // namespace zonvex
