// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/switching.h"

#include "client_config/stamp.h"
#include "installation/installation.h"
#include "program/version_data_document.h"

namespace zonvex {

namespace {

constexpr std::string_view kInstallationGone =
    "所选目录里已经没有 crossfire.exe 了，客户端可能已被移动或删除，请重新选择客户端目录。";
constexpr std::string_view kNothingChanged = "客户端的文件没有任何改动。";

// What tells the four switches apart, besides their files and recommendation label.
constexpr SwitchTexts kSwitchTexts[] = {
    {{}, {}, "恭喜您已经成功转换到体验服一区", "已成功转换到体验服一区！"},
    {{}, {}, "恭喜您已经成功转换到体验服二区", "已成功转换到体验服二区！"},
    {"已经停服", "此服务器已经停服", "恭喜您已经成功转换到体验服三区", "已成功转换到体验服三区！"},
    {"不可还原", "目前无法还原正服", "恭喜您已经成功还原到正服", "已成功还原到正服！"},
};

}  // namespace

const SwitchTexts& SwitchTextsOf(ZoneProfile zone) { return kSwitchTexts[static_cast<int>(zone)]; }

bool IsStopWord(ZoneProfile zone, const Text& recommendation) {
    const std::string_view stopWord = SwitchTextsOf(zone).stopWord;
    return !stopWord.empty() && recommendation == stopWord;
}

ReplaceResult WriteZoneFiles(FileSystem& files, const Text& clientDir, ZoneProfile zone, const Text& version) {
    VersionDataDocument doc;
    doc.load(kVersionDataTemplate);
    StampVersion(doc, version);
    const std::optional<std::string> versionData = doc.save();
    if (!versionData) return {WriteFailure{clientDir + Text(kVersionDataSuffix), FileProblem::Other}};
    const FileContent contents[] = {
        {clientDir + Text(kDirServerSuffix), FilesOf(zone).dirServer},
        {clientDir + Text(kVersionServerSuffix), FilesOf(zone).versionServer},
        {clientDir + Text(kVersionDataSuffix), *versionData},
    };
    return files.replaceAll(contents);
}

SwitchResult SwitchInstallation(FileSystem& files, const Text& clientDir, ZoneProfile zone, const Text& version) {
    if (!IsInstallation(files, clientDir)) return {SwitchOutcome::NoInstallation, std::nullopt};
    ReplaceResult written = WriteZoneFiles(files, clientDir, zone, version);
    if (!written) return {SwitchOutcome::NotWritten, std::move(written.failure)};
    return {SwitchOutcome::Switched, std::nullopt};
}

Text SwitchFailureCause(const SwitchResult& result) {
    if (result.outcome == SwitchOutcome::NoInstallation) return Text(kInstallationGone);
    if (!result.failure) return Text(kNothingChanged);
    const WriteFailure& f = *result.failure;
    Text why;
    switch (f.problem) {
        case FileProblem::ReadOnly: why = "文件是只读的。"; break;
        case FileProblem::NoPermission: why = "没有写入权限。"; break;
        case FileProblem::NeedsAdministrator:
            why = "没有写入权限。请右键点击本程序，选择“以管理员身份运行”后再试。";
            break;
        case FileProblem::MissingFolder: why = "它所在的文件夹不存在，客户端可能不完整。"; break;
        case FileProblem::DiskFull: why = "磁盘空间不足。"; break;
        case FileProblem::InUse: why = "文件正被其他程序（如正在运行的游戏）使用，请先关闭游戏后再试。"; break;
        case FileProblem::Other: why = "写入时出错。"; break;
    }
    return "无法写入 " + f.path + "：" + why + Text(kNothingChanged);
}

Text LauncherFailureText(StartResult result) {
    switch (result) {
        case StartResult::Started: return {};
        case StartResult::Missing: return "没有找到登录器 QQLogin.exe，请检查客户端是否完整，或手动启动游戏。";
        case StartResult::NotAProgram: return "登录器 QQLogin.exe 无法运行（不是可以运行的程序），请手动启动游戏。";
        case StartResult::Refused: return "登录器 QQLogin.exe 没能启动（系统拒绝了启动），请手动启动游戏。";
    }
    return {};
}

bool HoldsZoneFiles(const FileSystem& files, const Text& clientDir, ZoneProfile zone, const Text& version) {
    return files.read(clientDir + Text(kDirServerSuffix)) == FilesOf(zone).dirServer &&
           files.read(clientDir + Text(kVersionServerSuffix)) == FilesOf(zone).versionServer &&
           files.read(clientDir + Text(kVersionDataSuffix)) == StampedVersionData(version);
}

}  // namespace zonvex
