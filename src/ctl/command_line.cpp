// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/command_line.h"

#include <algorithm>
#include <array>

#include "client_config/client_version.h"
#include "ctl/nearest_name.h"

namespace zonvex::ctl {

namespace {

// The help around the table of commands.
constexpr std::string_view kHelpStart = R"(用法：zonvexctl [--json] 命令 [参数]

不开窗口完成 Zonvex 的转换工作，供脚本和游戏管理器（如 Lutris 的启动前脚本）使用。

命令：
)";
constexpr std::string_view kHelpEnd = R"(
目录可以是 Windows 路径（如 C:\游戏\穿越火线）或 Linux 路径；
不给目录时使用 find 找到的第一个客户端（设置了 WINEPREFIX 时先找那里）。

选项：
  --json      在标准输出上输出一个 JSON 对象
  --help      显示本帮助
  --version   显示程序版本

您原来的客户端文件在第一次替换之前保存在 $XDG_DATA_HOME/zonvex/kept 下。
每次转换都在 $XDG_STATE_HOME/zonvex/zonvexctl.log 追加一行记录。
)";

constexpr Command kCommands[] = {
    {"status", "status [目录]", "显示客户端的目录、所在的区和版本号", 1, CommandId::Status},
    {"switch", "switch 区 [--version 版本号] [--launch] [目录]",
     "把客户端转换到该区：test1、test2、test3 或 live\n"
     "（也可写 体验服一区、体验服二区、体验服三区、正服）。\n"
     "不给版本号时使用版本推荐页面上该区的推荐版本；\n"
     "--launch 在转换后启动登录器 QQLogin.exe",
     2, CommandId::Switch},
    {"restore", "restore [--list] [--set 编号] [--launch] [目录]",
     "放回您自己原来的客户端文件：第一次替换之前保存的那一组\n"
     "（--set 选另外一组）；--list 列出保存的各组：编号、日期、区和版本号",
     1, CommandId::Restore},
    {"versions", "versions", "显示版本推荐页面上四个区的推荐版本", 0, CommandId::Versions},
    {"links", "links", "显示公告页面上的手动补丁和九个下载地址", 0, CommandId::Links},
    {"find", "find", "列出能找到的客户端：注册表记录的和正在运行的", 0, CommandId::Find},
};

// The names a mistyped command or zone is compared with (DidYouMean).
constexpr auto kCommandNames = [] {
    std::array<std::string_view, std::size(kCommands)> names{};
    for (size_t i = 0; i < names.size(); ++i) names[i] = kCommands[i].name;
    return names;
}();
constexpr auto kZoneKeys = [] {
    std::array<std::string_view, std::size(kZoneNames)> keys{};
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = kZoneNames[i].key;
    return keys;
}();

// The options, for a mistyped one (DidYouMean).
constexpr std::string_view kOptionNames[] = {"--json", "--help", "--launch", "--version", "--list", "--set"};
constexpr auto kZoneChineseNames = [] {
    std::array<std::string_view, std::size(kZoneNames)> names{};
    for (size_t i = 0; i < names.size(); ++i) names[i] = kZoneNames[i].name;
    return names;
}();

// A word of the command line that is an option ("-" alone is an operand).
bool IsOptionWord(std::string_view word) { return word.size() >= 2 && word[0] == '-'; }

// The zone a mistyped one most likely meant: a key for a key, a Chinese name for a Chinese one.
Text ZoneHint(const std::string& typed) {
    const bool ascii = std::all_of(typed.begin(), typed.end(), [](char c) { return !IsLeadByte(c); });
    return ascii ? DidYouMean(typed, kZoneKeys) : DidYouMeanChinese(Utf8ToText(typed), kZoneChineseNames);
}

const Command* CommandNamed(std::string_view name) {
    for (const Command& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace

// Each command's summary beside its usage, or below a usage too long for that (a Chinese
// character is two bytes and two columns wide).
Text HelpText() {
    constexpr size_t kSummaryColumn = 22;
    const Text indent(kSummaryColumn, ' ');
    Text help(kHelpStart);
    for (const Command& c : kCommands) {
        const Text usage = "  " + Text(c.usage);
        help += usage + (usage.size() < kSummaryColumn ? Text(kSummaryColumn - usage.size(), ' ') : "\n" + indent);
        std::string_view summary = c.summary;
        for (size_t end; (end = summary.find('\n')) != std::string_view::npos; summary.remove_prefix(end + 1))
            help += Text(summary.substr(0, end)) + "\n" + indent;
        help += Text(summary) + "\n";
    }
    help += Text(kHelpEnd) + "\n退出码：\n";
    for (const ExitStatus& status : kExitStatuses) help += "  " + std::to_string(status.code) + "  " + Text(status.help) + "\n";
    return help;
}

Invocation Parse(std::span<const std::string> args) {
    Invocation in;
    auto wrong = [&in](const Text& what) {
        if (!in.wrong) in.wrong = Usage(what);
    };
    std::string command;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || !IsOptionWord(a)) {
            (command.empty() ? command : in.operands.emplace_back()) = a;
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--json") {
            in.json = true;
        } else if (a == "--help" || a == "-h") {
            in.help = true;
        } else if (a == "--launch") {
            in.launch = true;
        } else if (command == "switch" && a.starts_with("--version=")) {
            in.clientVersion = a.substr(a.find('=') + 1);
        } else if (command == "switch" && a == "--version") {
            // An option word after it is a version forgotten, not a version.
            if (i + 1 < args.size() && !IsOptionWord(args[i + 1])) in.clientVersion = args[++i];
            else wrong("--version 后面缺少版本号");
        } else if (a == "--version") {
            in.programVersion = true;
        } else if (command == "restore" && a == "--list") {
            in.list = true;
        } else if (command == "restore" && (a == "--set" || a.starts_with("--set="))) {
            const std::string number = a == "--set" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(6);
            if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(number) == 0)
                wrong("--set 后面要跟保存的那一组的编号（restore --list 列出编号）");
            else
                in.keptSet = std::stoi(number);
        } else {
            wrong("未知的选项 " + Utf8ToText(a) + DidYouMean(a, kOptionNames));
        }
    }
    // Asked for help or for the version, the rest of the line does not matter.
    if (in.help || in.programVersion) return in;
    in.command = CommandNamed(command);
    if (command.empty()) wrong("缺少命令");
    else if (!in.command) wrong("未知的命令 " + Utf8ToText(command) + DidYouMean(command, kCommandNames));
    else if (in.operands.size() > in.command->maxOperands)
        wrong("多余的参数 " + Utf8ToText(in.operands[in.command->maxOperands]));
    else if (command == "switch" && in.operands.empty()) wrong("缺少要转换到的区");
    else if (command == "switch" && !ParseZone(in.operands[0]))
        wrong("未知的区 " + Utf8ToText(in.operands[0]) + ZoneHint(in.operands[0]));
    if (in.launch && command != "switch" && command != "restore") wrong("--launch 只用于 switch 和 restore");
    if (in.list && (in.keptSet || in.launch)) wrong("--list 只列出保存的各组，不能和 --set、--launch 一起用");
    // Only a version is stamped: anything else is refused before anything is read or written.
    if (in.clientVersion) {
        std::variant<Text, VersionRefusal> version = ReadClientVersion(Utf8ToText(*in.clientVersion));
        if (const VersionRefusal* refusal = std::get_if<VersionRefusal>(&version)) wrong(VersionRefusalText(*refusal));
        else in.clientVersion = std::get<Text>(std::move(version));
    }
    return in;
}

}  // namespace zonvex::ctl
