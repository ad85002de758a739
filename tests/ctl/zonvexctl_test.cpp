// SPDX-License-Identifier: GPL-3.0-or-later
// zonvexctl against a temporary Wine prefix holding a client installation, pages served on
// 127.0.0.1 and a small /proc tree; the real files, registry, process and page readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "client_config/stamp.h"
#include "client_config/switching.h"
#include "ctl/outcomes.h"
#include "ctl/installations.h"
#include "ctl/switch_log.h"
#include "ctl/zonvexctl.h"
#include "platform/linux/curl_http.h"
#include "platform/linux/environment.h"
#include "platform/linux/files.h"
#include "platform/linux/paths.h"
#include "support/dying_files.h"
#include "support/fake_home.h"
#include "support/fake_platform.h"
#include "support/page_server.h"
#include "support/temp_dir.h"
#include "support/utf8.h"

namespace zonvex {
namespace {

namespace fs = std::filesystem;
using namespace linux_platform;
using testing::ReadFile;
using testing::U8;

// The installation's Windows path as zonvexctl is expected to print it, in UTF-8 bytes.
const std::string kFolder = U8(u8"C:\\游戏\\穿越火线");
// The same folder relative to the prefix, used to build std::filesystem paths through u8path.
const std::string kInstall = U8(u8"drive_c/游戏/穿越火线");
const Text kInstallText = "drive_c/游戏/穿越火线";  // as TempDir takes names
// The registry value as Wine writes it: "C:\游戏\穿越火线\rude\Client.exe".
const std::string kUserReg = "WINE REGISTRY Version 2\n\n[Software\\\\Tencent\\\\CrossFire] 1700000000\n"
                             "\"install\"=\"C:\\\\\\x6e38\\x620f\\\\\\x7a7f\\x8d8a\\x706b\\x7ebf\\\\rude\\\\Client.exe\"\n";

// The sample pages carry a @BASE@ placeholder. Replacing it with the fixed test host keeps the
// expected link texts the same on every machine.
std::string SamplePage(const std::string& name) {
    return std::regex_replace(ReadFile(fs::path(ZONVEX_SAMPLE_PAGES) / name), std::regex("@BASE@"), "http://dl.test");
}

// What one case changes in the world before zonvexctl runs.
enum class Setup { None, NoRegistry, RunningClient, ReadOnlyFile, Zone3Stopped, LiveLocked, OnlyZone1, DamagedPages,
                   EmptyPages, OddVersions };

// The exit code and the captured standard output and error of one RunZonvexctl call.
struct Result {
    int code;
    std::string out, err;
};

// A prefix with the installation set to the live servers at 1.0.320.500.
class Zonvexctl {
public:
    // Each Setup builds a fresh temporary home. Nothing is shared between two Zonvexctl objects.
    explicit Zonvexctl(Setup setup) {
        // The registry names the installation, unless the client is only running.
        const bool registered = setup != Setup::NoRegistry && setup != Setup::RunningClient;
        // The prefix's user registry either names the installation or holds only the header.
        // environment then points WINEPREFIX at this prefix, as when the program runs under Wine.
        dir.prefix("prefix", registered ? kUserReg : "WINE REGISTRY Version 2\n");
        environment.winePrefix = prefix().string();
        // An empty crossfire.exe and the RUDE/config folder are what make this folder count as an
        // installation.
        dir.write("prefix/" + kInstallText + "/crossfire.exe", "");
        dir.mkdir("prefix/" + kInstallText + "/RUDE/config");
        SwitchInstallation(files, dataFolder(), Utf8ToText(install().string()), ZoneProfile::LiveServers, "1.0.320.500");
        // run points ClientSightings and GuessFolder at this tree instead of the system's /proc.
        dir.mkdir("proc");
        // Process 4242 shows the client image mapped from this installation, so it is found only
        // through the running client.
        if (setup == Setup::RunningClient) runClient(4242, install() / "rude/Client.exe");
        // With owner-read only, writing mmog_data.xml fails, so a switch that must change the
        // files fails with nothing changed.
        if (setup == Setup::ReadOnlyFile) fs::permissions(install() / "RUDE/mmog_data.xml", fs::perms::owner_read);

        // Every Setup edits the served page text before it is served. Each regex_replace changes
        // all matches of the version it names.
        std::string versions = SamplePage("versions.html");
        // Zone 3's recommended version is replaced by a stopped marker, so a switch without
        // --version is refused with exit 5.
        if (setup == Setup::Zone3Stopped) versions = std::regex_replace(versions, std::regex("1.0.333.603"), U8(u8"已经停服"));
        if (setup == Setup::LiveLocked) versions = std::regex_replace(versions, std::regex("1.0.320.500"), U8(u8"不可还原"));
        // The whole page is reduced to zone 1's line, so the other zones have no recommendation.
        if (setup == Setup::OnlyZone1) versions = U8(u8"体验服一：1.0.331.601版本");
        // Values as an editor may leave them: tagged, full-width, not a version at all.
        if (setup == Setup::OddVersions)
            versions = U8(u8"体验服一：<b>１.０.331.601</b>&nbsp;版本体验服二：待定版本体验服三：1.0.333 603版本正服：1.0.320.500版本");
        std::string bulletin = SamplePage("bulletin.html");
        // Both pages are served as Utf8ToText leaves them, and the page reader is expected to
        // reject them as not UTF-8 with exit 4.
        if (setup == Setup::DamagedPages) versions = bulletin = Utf8ToText(versions);  // GBK is not UTF-8
        // Pages without any value give exit 4 with their own "none" messages.
        if (setup == Setup::EmptyPages) versions = bulletin = "<html>nothing here</html>";
        // run hands the program these local URLs, so the real CurlHttp reader fetches them.
        pages.serve("/versions.html", versions);
        pages.serve("/bulletin.html", bulletin);
    }

    // All paths hang off the temporary home, so the prefix, the log and the data folder vanish
    // with it.
    fs::path prefix() const { return dir.path() / "prefix"; }
    fs::path install() const { return prefix() / fs::u8path(kInstall); }
    fs::path logFile() const { return dir.path() / "state/zonvex/zonvexctl.log"; }
    // This is where a switch keeps the player's own files. Making "data" a file breaks it in
    // FilesThatCannotBeKeptRefuseTheSwitch.
    Text dataFolder() const { return PathText((dir.path() / "data/zonvex").string()); }

    // A client running under Wine in this prefix, as /proc shows it: the image mapped into it.
    void runClient(int id, const fs::path& image) const {
        // The /proc entries hold three things. comm gives the name with its newline. maps gives
        // one mapping whose path is the client image. environ gives a NUL-terminated WINEPREFIX,
        // which ties the process to this prefix.
        const std::string process = "proc/" + std::to_string(id);
        dir.write(process + "/comm", "Client.exe\n");
        dir.write(process + "/maps", "7f0000000000-7f0000001000 r--p 00000000 08:01 1234567    " + image.string() + "\n");
        dir.write(process + "/environ", "WINEPREFIX=" + prefix().string() + '\0');
    }

    // Each call is a fresh RunZonvexctl run over the same disk, so the log, kept sets, journal and
    // holds carry over from earlier runs on this object.
    Result run(const std::vector<std::string>& args) {
        ControlServices services{files,
                                 http,
                                 starter,
                                 [this] {
                                     // Each lookup rereads the fake /proc tree, so processes added
                                     // with runClient after construction are seen.
                                     const std::string proc = (dir.path() / "proc").string();
                                     return InstallationsSeen(ClientSightings(environment, proc), files, environment);
                                 },
                                 [this] { return SkippedWhileLooking(environment); },
                                 [this](const Text& folder) { return UntrustedFolder(folder, environment); },
                                 {pages.url("/versions.html"), pages.url("/bulletin.html")},
                                 logFile().string(),
                                 [this](const Text& folder) {
                                     return GuessFolder(folder, environment, (dir.path() / "proc").string());
                                 },
                                 dataFolder()};
        std::ostringstream out, err;
        // Output goes to string streams, so a case can compare standard output exactly and search
        // standard error.
        int code = RunZonvexctl(args, services, out, err);
        return {code, out.str(), err.str()};
    }

    // The three client files, read as they are on disk.
    std::string clientFiles() const {
        // The three files are concatenated in a fixed order, so one comparison checks all of them
        // and any change in any one shows.
        return ReadFile(install() / "RUDE/config/dirserver.xml") + ReadFile(install() / "RUDE/config/VersionServerConfig.xml") +
               ReadFile(install() / "RUDE/mmog_data.xml");
    }
    static std::string zoneFiles(ZoneProfile zone, const Text& version) {
        // What a switch to the zone at the version is expected to write: the zone's two server
        // lists verbatim and the template stamped with the version.
        return std::string(FilesOf(zone).dirServer) + std::string(FilesOf(zone).versionServer) + StampedVersionData(version);
    }

    // Members are initialised in declaration order. dir must come first because environment and
    // files read it through dir.environment() and prefix().
    testing::FakeHome dir;
    Environment environment = dir.environment();
    Files files{prefix().string()};
    CurlHttp http;
    testing::FakeProgramStarter starter;
    testing::PageServer pages;
};

// A status is three lines: the folder, the zone and the version.
const std::string kLiveStatus = kFolder + "\n" + U8(u8"【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为正服\n") +
                                U8(u8"【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端版本号为：1.0.320.500\n");
const std::string kZone1Status = kFolder + "\n" + U8(u8"【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为体验服一区\n") +
                                 U8(u8"【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端版本号为：1.0.331.601\n");

struct Case {
    const char* name;
    Setup setup;
    std::vector<std::string> args;
    int code;
    std::string out;  // exactly what standard output holds
    std::string err;  // a part of what standard error holds
    // A switch is expected to leave exactly these files. When it is not set, the files must equal
    // what they were before the run.
    std::optional<std::pair<ZoneProfile, Text>> files = std::nullopt;  // what the client files hold; unchanged when none
};

const std::string kLiveJson = R"({"folder":"C:\\)" + U8(u8"游戏\\\\穿越火线") + R"(","zone":"live","version":"1.0.320.500"})" "\n";

TEST(ZonvexctlTest, Commands) {
    const std::string folderJson = R"("folder":"C:\\)" + U8(u8"游戏\\\\穿越火线") + R"(")";
    // The exit codes the cases expect are these: 1 for files that cannot be written or kept, 2 for
    // usage errors, 3 when no installation is found or a folder is refused, 4 for unreadable pages
    // or missing or invalid values, and 5 when the page refuses the zone.
    const Case cases[] = {
        // status
        {"status of the installation the registry names", Setup::None, {"status"}, 0, kLiveStatus, ""},
        {"status as JSON", Setup::None, {"status", "--json"}, 0, kLiveJson, ""},
        {"status of a Windows path given", Setup::None, {"--json", "status", kFolder}, 0, kLiveJson, ""},
        {"status of a running client", Setup::RunningClient, {"status"}, 0, kLiveStatus, ""},
        {"status where nothing is installed", Setup::NoRegistry, {"status"}, 3, "", U8(u8"没有找到CF客户端")},
        {"status of a folder without the client", Setup::None, {"status", "/nonexistent"}, 3, "",
         U8(u8"这里没有CF客户端（找不到 crossfire.exe）：/nonexistent")},
        {"status errors as JSON", Setup::None, {"status", "--json", "/nonexistent"}, 3,
         R"({"error":"no-installation","message":")" + U8(u8"这里没有CF客户端（找不到 crossfire.exe）：/nonexistent\"}\n"), ""},

        // switch
        {"switch with the recommended version", Setup::None, {"switch", "test1"}, 0, kZone1Status,
         U8(u8"没有给出版本号，使用推荐版本号：1.0.331.601\n已成功转换到体验服一区！\n"),
         std::pair{ZoneProfile::TestZone1, Text("1.0.331.601")}},
        {"switch by the Chinese name, with a version, as JSON", Setup::None, {"--json", "switch", U8(u8"体验服二区"), "--version", "9.9.9"}, 0,
         "{" + folderJson + R"(,"zone":"test2","version":"9.9.9","zone_before":"live","version_before":"1.0.320.500","result":"switched","launched":false})" "\n",
         U8(u8"已成功转换到体验服二区！"), std::pair{ZoneProfile::TestZone2, Text("9.9.9")}},
        {"switch to where it already is", Setup::None, {"switch", "live", "--version=1.0.320.500", "--json"}, 0,
         "{" + folderJson + R"(,"zone":"live","version":"1.0.320.500","zone_before":"live","version_before":"1.0.320.500","result":"already","launched":false})" "\n",
         ""},
        {"already there is done even when a file is read-only", Setup::ReadOnlyFile, {"switch", "live", "--version", "1.0.320.500"}, 0,
         kLiveStatus, U8(u8"客户端已经是正服、版本号 1.0.320.500，不需要改动。\n")},
        {"a read-only file fails the switch and changes nothing", Setup::ReadOnlyFile, {"switch", "test1"}, 1, "",
         U8(u8"转换失败！无法写入 C:\\游戏\\穿越火线\\RUDE\\mmog_data.xml：文件是只读的。客户端的文件没有任何改动。")},
        {"a read-only file as JSON", Setup::ReadOnlyFile, {"switch", "test1", "--json"}, 1,
         R"({"error":"not-written","message":")" + U8(u8"转换失败！无法写入 C:\\\\游戏\\\\穿越火线\\\\RUDE\\\\mmog_data.xml：文件是只读的。客户端的文件没有任何改动。") + R"(","reason":"read-only"})" "\n", ""},
        {"zone 3 stopped", Setup::Zone3Stopped, {"switch", "test3"}, 5, "", U8(u8"此服务器已经停服")},
        {"the live servers locked", Setup::LiveLocked, {"switch", "live", "--json"}, 5,
         R"({"error":"refused","message":")" + U8(u8"目前无法还原正服\"}\n"), ""},
        {"a version given is switched to even when the zone is stopped", Setup::Zone3Stopped,
         {"switch", "test3", "--version", "1.0.333.1"}, 0, "", "", std::pair{ZoneProfile::TestZone3, Text("1.0.333.1")}},
        {"no recommendation for the zone", Setup::OnlyZone1, {"switch", "test2"}, 4, "",
         U8(u8"版本推荐页面上没有体验服二区的推荐版本。")},
        {"a damaged versions page", Setup::DamagedPages, {"switch", "test1", "--json"}, 4,
         R"({"error":"page-unreadable","message":")" + U8(u8"无法读取版本推荐页面：页面不是UTF-8编码的文字。\"}\n"), ""},
        {"a recommendation read as the page shows it", Setup::OddVersions, {"switch", "test1"}, 0, kZone1Status,
         U8(u8"没有给出版本号，使用推荐版本号：1.0.331.601\n"), std::pair{ZoneProfile::TestZone1, Text("1.0.331.601")}},
        {"a recommendation that is not a version", Setup::OddVersions, {"switch", "test2"}, 4, "",
         U8(u8"版本推荐页面上体验服二区的推荐版本号有误。版本号只能由数字和点组成，例如 1.0.331.601：不能有“待”。\n")},
        {"a version given with blanks and full-width digits", Setup::None, {"switch", "test1", "--version", U8(u8" １.０.331.601\n")}, 0,
         kZone1Status, "", std::pair{ZoneProfile::TestZone1, Text("1.0.331.601")}},
        {"a version given that is none", Setup::None, {"switch", "test1", "--version", "abc"}, 2, "",
         U8(u8"用法错误：版本号只能由数字和点组成，例如 1.0.331.601：不能有“a”。\n")},
        {"a version given that is none, as JSON", Setup::None, {"switch", "test1", "--json", "--version=1..0"}, 2,
         R"({"error":"usage","message":")" + U8(u8"用法错误：版本号只能由数字和点组成，例如 1.0.331.601：点的两边都要有数字。\"}\n"), ""},
        {"a version given with an emoji", Setup::None, {"switch", "test1", "--version", U8(u8"1.0.331.601😀")}, 2, "",
         U8(u8"不能有“😀”。")},
        {"a version given with a byte that is not UTF-8", Setup::None, {"switch", "test1", "--version", "1.0\xff"}, 2, "",
         U8(u8"不能有“") + "\\xff" + U8(u8"”。")},
        {"a version given of one part", Setup::None, {"switch", "test1", "--version", "601"}, 2, "",
         U8(u8"至少要有两段数字，用点隔开。")},
        {"an option word where the version belongs is the option", Setup::None, {"switch", "test1", "--version", "--json", kFolder}, 2,
         R"({"error":"usage","message":")" + U8(u8"用法错误：--version 后面缺少版本号\"}\n"), ""},
        {"switch where nothing is installed", Setup::NoRegistry, {"switch", "test1", "--version", "1.0"}, 3, "",
         U8(u8"没有找到CF客户端")},
        {"switch of a Linux path that is no installation", Setup::None, {"switch", "test1", "/tmp"}, 3, "",
         U8(u8"这里没有CF客户端")},

        // versions and links
        {"versions", Setup::None, {"versions"}, 0,
         U8(u8"体验服一区：1.0.331.601\n体验服二区：1.0.332.602\n体验服三区：1.0.333.603\n正服：1.0.320.500\n"), ""},
        {"versions as JSON", Setup::None, {"versions", "--json"}, 0,
         R"({"test1":"1.0.331.601","test2":"1.0.332.602","test3":"1.0.333.603","live":"1.0.320.500"})" "\n", ""},
        {"versions, one zone named", Setup::OnlyZone1, {"versions", "--json"}, 0,
         R"({"test1":"1.0.331.601","test2":null,"test3":null,"live":null})" "\n", ""},
        {"versions that are not versions", Setup::OddVersions, {"versions"}, 0,
         U8(u8"体验服一区：1.0.331.601\n体验服二区：获取失败：有数字和点以外的字\n体验服三区：获取失败：中间有空格\n正服：1.0.320.500\n"), ""},
        {"versions that are not versions, as JSON", Setup::OddVersions, {"versions", "--json"}, 0,
         R"({"test1":"1.0.331.601","test2":null,"test3":null,"live":"1.0.320.500"})" "\n", ""},
        {"versions from a damaged page", Setup::DamagedPages, {"versions"}, 4, "", U8(u8"无法读取版本推荐页面：页面不是UTF-8编码的文字。")},
        {"versions from a page without any", Setup::EmptyPages, {"versions"}, 4, "", U8(u8"版本推荐页面上没有任何推荐版本。")},
        {"links", Setup::None, {"links"}, 0,
         U8(u8"手动补丁：http://dl.test/downloads/patch.html\n"
            u8"一区最新完整版客户端下载地址：http://dl.test/downloads/zone1-full.html\n"
            u8"一区QQ会员下载器：http://dl.test/downloads/zone1-qq.html\n一区蓝钻下载器：无\n"
            u8"二区最新完整版客户端下载地址：http://dl.test/downloads/zone2-full.html\n二区QQ会员下载器：无\n"
            u8"二区蓝钻下载器：http://dl.test/downloads/zone2-blue.html\n"
            u8"三区最新完整版客户端下载地址：无\n三区QQ会员下载器：无\n三区蓝钻下载器：无\n"),
         ""},
        {"links as JSON", Setup::None, {"links", "--json"}, 0,
         R"({"patch":"http://dl.test/downloads/patch.html","downloads":{)"
         R"("test1":{"client":"http://dl.test/downloads/zone1-full.html","qq_member":"http://dl.test/downloads/zone1-qq.html","blue_diamond":null},)"
         R"("test2":{"client":"http://dl.test/downloads/zone2-full.html","qq_member":null,"blue_diamond":"http://dl.test/downloads/zone2-blue.html"},)"
         R"("test3":{"client":null,"qq_member":null,"blue_diamond":null}}})" "\n",
         ""},
        {"links from a damaged page", Setup::DamagedPages, {"links", "--json"}, 4,
         R"({"error":"page-unreadable","message":")" + U8(u8"无法读取公告页面：页面不是UTF-8编码的文字。\"}\n"), ""},
        {"links from a page without any", Setup::EmptyPages, {"links"}, 4, "", U8(u8"公告页面上没有任何下载地址。")},

        // find
        {"find", Setup::None, {"find"}, 0, kFolder + "\t@PREFIX@\tregistry\n", ""},
        {"find as JSON", Setup::RunningClient, {"find", "--json"}, 0,
         R"({"installations":[{)" + folderJson + R"(,"prefix":"@PREFIX@","source":"running"}],"skipped":[]})" "\n", ""},
        {"find nothing", Setup::NoRegistry, {"find", "--json"}, 3, "{\"installations\":[],\"skipped\":[]}\n", U8(u8"没有找到CF客户端")},

        // usage
        {"help", Setup::None, {"--help"}, 0, "@HELP@", ""},
        {"help wins over anything else", Setup::None, {"switch", "--bogus", "-h"}, 0, "@HELP@", ""},
        {"the program's version", Setup::None, {"--version"}, 0,
         "zonvexctl " ZONVEX_VERSION "\n" ZONVEX_PROJECT_URL "\n", ""},
        {"a mistyped command", Setup::None, {"swich", "test1"}, 2, "", U8(u8"未知的命令 swich，是不是要用 switch？")},
        {"two letters swapped", Setup::None, {"stauts"}, 2, "", U8(u8"未知的命令 stauts，是不是要用 status？")},
        {"a command like none", Setup::None, {"frobnicate"}, 2, "", U8(u8"未知的命令 frobnicate\n")},
        {"a mistyped zone", Setup::None, {"switch", "tset1"}, 2, "", U8(u8"未知的区 tset1，是不是要用 test1？")},
        {"no command", Setup::None, {}, 2, "", U8(u8"用法错误：缺少命令\n请用 zonvexctl --help 查看用法。\n")},
        {"an unknown command", Setup::None, {"swtich", "test1"}, 2, "", U8(u8"用法错误：未知的命令 swtich")},
        {"an unknown zone", Setup::None, {"switch", "test4"}, 2, "", U8(u8"用法错误：未知的区 test4")},
        {"no zone", Setup::None, {"switch", "--json"}, 2, R"({"error":"usage","message":")" + U8(u8"用法错误：缺少要转换到的区\"}\n"), ""},
        {"--version without its value", Setup::None, {"switch", "test1", "--version"}, 2, "", U8(u8"--version 后面缺少版本号")},
        {"an empty version", Setup::None, {"switch", "test1", "--version", ""}, 2, "", U8(u8"版本号是空的")},
        {"--launch outside switch", Setup::None, {"status", "--launch"}, 2, "", U8(u8"--launch 只用于 switch")},
        {"an unknown option", Setup::None, {"status", "--verbose"}, 2, "", U8(u8"未知的选项 --verbose\n")},
        {"a mistyped option", Setup::None, {"switch", "test1", "--verison", "1.0"}, 2, "",
         U8(u8"未知的选项 --verison，是不是要用 --version？")},
        {"a mistyped option before the command", Setup::None, {"--jsno", "status"}, 2, "", U8(u8"是不是要用 --json？")},
        {"a zone with a digit for its numeral", Setup::None, {"switch", U8(u8"体验服1区")}, 2, "",
         U8(u8"未知的区 体验服1区，是不是要用 体验服一区？")},
        {"a zone with a full-width digit", Setup::None, {"switch", U8(u8"体验服３区")}, 2, "", U8(u8"是不是要用 体验服三区？")},
        {"a zone named short", Setup::None, {"switch", U8(u8"二区")}, 2, "", U8(u8"未知的区 二区，是不是要用 体验服二区？")},
        {"the live servers named as on the button", Setup::None, {"switch", U8(u8"正式服")}, 2, "",
         U8(u8"未知的区 正式服，是不是要用 正服？")},
        {"a Chinese zone that could be any", Setup::None, {"switch", U8(u8"体验服")}, 2, "", U8(u8"未知的区 体验服\n")},
        {"a Chinese word like no zone", Setup::None, {"switch", U8(u8"你好")}, 2, "", U8(u8"未知的区 你好\n")},
        {"one operand too many", Setup::None, {"versions", "now"}, 2, "", U8(u8"多余的参数 now")},
        {"two folders", Setup::None, {"switch", "test1", "C:\\a", "C:\\b"}, 2, "", U8(u8"多余的参数 C:\\b")},
    };
    // Each case builds its own world, so a switch in one case cannot change the next case's
    // starting files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE above names the case in every failure inside this loop.
        Zonvexctl ctl(c.setup);
        const std::string before = ctl.clientFiles();
        const Result r = ctl.run(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        // The prefix path differs on each run, so @PREFIX@ is filled in from this case's world.
        std::string out = std::regex_replace(c.out, std::regex("@PREFIX@"), ctl.prefix().string());
        // Help text is checked only for its first line and the start of its exit-status table, not
        // in full.
        if (out == "@HELP@") {
            EXPECT_TRUE(r.out.starts_with(U8(u8"用法：zonvexctl [--json] 命令 [参数]\n"))) << r.out;
            EXPECT_NE(r.out.find(U8(u8"退出码：\n  0  完成\n  1  文件无法写入")), std::string::npos);
        } else if (!(c.out.empty() && c.code == 0)) {  // an empty text for a success: not looked at
            EXPECT_EQ(r.out, out);
        }
        // The expected standard error is a substring, so an empty one accepts any output.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.files)
            EXPECT_EQ(ctl.clientFiles(), Zonvexctl::zoneFiles(c.files->first, c.files->second));
        else
            EXPECT_EQ(ctl.clientFiles(), before) << "nothing may change";
        // No case here passes --launch, so the starter must never be called.
        EXPECT_TRUE(ctl.starter.started.empty());
    }
}

// Switches that fail, that find nothing to do and that succeed each add one line, and status adds
// none. Each line has eight tab-separated fields: time, folder, zone found, zone afterwards,
// version aimed at, exit code with its word, zone asked for and version found. "-" marks a field
// with no value.
TEST(ZonvexctlTest, EverySwitchLeavesOneLogLine) {
    Zonvexctl ctl(Setup::ReadOnlyFile);
    ASSERT_EQ(ctl.run({"switch", "test1"}).code, 1);
    // The files already match, so this succeeds even though the file is still read-only.
    ASSERT_EQ(ctl.run({"switch", "live", "--version", "1.0.320.500"}).code, 0);
    fs::permissions(ctl.install() / "RUDE/mmog_data.xml", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(ctl.run({"switch", "test2", "--version", "1.0.332.602"}).code, 0);
    ASSERT_EQ(ctl.run({"status"}).code, 0);                               // no switch, no line
    ASSERT_EQ(ctl.run({"switch", "test1", "/non\texist\nent"}).code, 3);  // a folder that would break the line
    // The time is local with a numeric offset. multiline lets ^ match at each line's start, so
    // every line's time becomes TIME.
    const std::string log = std::regex_replace(ReadFile(ctl.logFile()),
                                               std::regex(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d{4}\t)",
                                                          std::regex::multiline),
                                               "TIME\t");
    const std::string folder = std::regex_replace(kFolder, std::regex(R"(\\)"), R"(\\)");  // "\" written "\\"
    // The zone asked for and the version before come last, also where the switch failed
    // before anything was read.
    EXPECT_EQ(log, "TIME\t" + folder + "\tlive\tlive\t1.0.331.601\t1 not-written\ttest1\t1.0.320.500\n" +
                       "TIME\t" + folder + "\tlive\tlive\t1.0.320.500\t0 already\tlive\t1.0.320.500\n" +
                       "TIME\t" + folder + "\tlive\ttest2\t1.0.332.602\t0 switched\ttest2\t1.0.320.500\n" +
                       "TIME\t/non\\x09exist\\x0aent\t-\t-\t-\t3 no-installation\ttest1\t-\n");
    // Only the player can read it.
    EXPECT_EQ(fs::status(ctl.logFile()).permissions(), fs::perms(0600));
    // The log folder is also restricted to its owner.
    EXPECT_EQ(fs::status(ctl.logFile().parent_path()).permissions(), fs::perms(0700));
}

// The folder holds a backslash-x-0-9 sequence, a backslash, a tab and ESC. The log doubles each
// backslash and writes the tab as \x09 and ESC as \x1b. A real tab and the four characters "\x09"
// therefore stay distinct, and a folder named "-" is written as \x2d so it is not read as an empty
// field.
TEST(ZonvexctlTest, LogFieldsReadBackToWhatWasWritten) {
    Zonvexctl ctl(Setup::None);
    // A folder holding what the log escapes, and one that is the empty field's mark.
    ASSERT_EQ(ctl.run({"switch", "test1", "--version", "1.0", "a\\x09\\\t\x1b"}).code, 3);
    ASSERT_EQ(ctl.run({"switch", "test1", "--version", "1.0", "-"}).code, 3);
    std::vector<std::string> folders;
    std::istringstream lines(ReadFile(ctl.logFile()));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
        // Eight fields on every line shows that no raw tab from a folder name reached the log.
        ASSERT_EQ(fields.size(), 8u) << line;
        folders.push_back(fields[1]);
    }
    EXPECT_EQ(folders, (std::vector<std::string>{R"(a\\x09\\\x09\x1b)", R"(\x2d)"}));
}

// A log left readable and writable by all, in a folder open to all, must be tightened to 0600 and
// 0700, with the switch's line still appended.
TEST(ZonvexctlTest, ALooseLogIsTightenedAndAForeignOneLeftAlone) {
    Zonvexctl loose(Setup::None);
    loose.dir.write("state/zonvex/zonvexctl.log", "");
    fs::permissions(loose.logFile(), fs::perms(0666));
    fs::permissions(loose.logFile().parent_path(), fs::perms(0777));
    ASSERT_EQ(loose.run({"switch", "test1", "--version", "1.0"}).code, 0);
    EXPECT_EQ(fs::status(loose.logFile()).permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(loose.logFile().parent_path()).permissions(), fs::perms(0700));
    EXPECT_NE(ReadFile(loose.logFile()), "");

    // A link in the log's place is not followed: whatever it points at is not written.
    Zonvexctl linked(Setup::None);
    linked.dir.write("elsewhere", "");
    linked.dir.mkdir("state/zonvex");
    // The log's path is made a link to another file. Writing must refuse to follow it, yet the
    // switch still succeeds and warns.
    fs::create_symlink(linked.dir.path() / "elsewhere", linked.logFile());
    const Result r = linked.run({"switch", "test1", "--version", "1.0"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find(U8(u8"无法写入日志文件：")), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(linked.dir.path() / "elsewhere"), "");
}

TEST(ZonvexctlTest, AnUnwritableLogIsSaidButDoesNotFailTheSwitch) {
    Zonvexctl ctl(Setup::None);
    // A file where the log folder should be makes the log impossible to write. Only a warning
    // results, and exit 0.
    ctl.dir.write("state/zonvex", "a file where the folder should be");
    const Result r = ctl.run({"switch", "test1", "--version", "1.0"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find(U8(u8"无法写入日志文件：")), std::string::npos) << r.err;
}

// Folder names and page values reach the terminal: escape sequences and line breaks in them
// are shown escaped, so each value keeps its one line.
TEST(ZonvexctlTest, ControlCharactersAreShownEscaped) {
    Zonvexctl ctl(Setup::None);
    // The name holds ESC [2J and a newline. Printed raw, these would act on the terminal and split
    // the folder's line.
    const std::string name = "drive_c/a\x1b[2Jb\ncd";
    ctl.dir.write("prefix/" + name + "/crossfire.exe", "");
    ctl.dir.mkdir("prefix/" + name + "/RUDE/config");
    const std::string folder = (ctl.prefix() / name).string();
    const Result r = ctl.run({"status", folder});
    EXPECT_EQ(r.code, 0) << r.err;
    // Control bytes are expected as lowercase \xNN escapes, so ESC becomes \x1b and the newline
    // becomes \x0a.
    const std::string shown = ctl.prefix().string() + R"(/drive_c/a\x1b[2Jb\x0acd)";
    EXPECT_TRUE(r.out.starts_with(shown + "\n")) << r.out;
    // Only the line ends may be below 0x20. Bytes of 0x80 and above, as in UTF-8 names, pass the
    // check.
    for (char c : r.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << r.out;
    // Three lines, as in kLiveStatus: the escaped newline did not add a fourth.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
    // Standard error too, where a message names the folder.
    const Result missing = ctl.run({"switch", "test1", "--version", "1.0", folder + "\x07"});
    EXPECT_EQ(missing.code, 3);
    EXPECT_NE(missing.err.find(shown + R"(\x07)"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find('\x1b'), std::string::npos);
}

// A folder named in any language, or in another encoding than UTF-8 (a name from an older
// system), is an installation like any: found by its Linux path and by its drive path, shown
// with its bytes that are no character as \xNN, given in JSON as \udcNN (which Python reads
// back into those bytes), switched and logged.
TEST(ZonvexctlTest, EveryFolderNameWorks) {
    const struct {
        const char* what;
        std::string name;        // as the disk holds it
        std::string shown, json;  // as the text and the JSON give it
    } names[] = {
        {"German", U8(u8"Größe"), U8(u8"Größe"), U8(u8"Größe")},
        {"Korean", U8(u8"게임"), U8(u8"게임"), U8(u8"게임")},
        {"an emoji", U8(u8"🎮 CF"), U8(u8"🎮 CF"), U8(u8"🎮 CF")},
        {"Latin-1", "Gr\xF6\xDF" "e", "Gr\\xf6\\xdf" "e", "Gr\\udcf6\\udcdf" "e"},
        // 游戏 in GBK: D3 CE is no UTF-8, CF B7 happens to be (U+03F7).
        {"GBK", "\xD3\xCE\xCF\xB7", "\\xd3\\xce\xCF\xB7", "\\udcd3\\udcce\xCF\xB7"},
    };
    // Every name gets a fresh world, so the log's first line belongs to this name's switch.
    for (const auto& n : names) {
        SCOPED_TRACE(n.what);
        Zonvexctl ctl(Setup::None);
        const fs::path install = ctl.prefix() / "drive_c" / n.name;
        fs::create_directories(install / "RUDE/config");
        std::ofstream(install / "crossfire.exe").put('x');
        const std::string folder = install.string(), drivePath = "C:\\" + n.name;
        const std::string shown = ctl.prefix().string() + "/drive_c/" + n.shown;

        const Result status = ctl.run({"status", folder});
        EXPECT_EQ(status.code, 0) << status.err;
        EXPECT_TRUE(status.out.starts_with(shown + "\n")) << status.out;
        // The same installation must also be found through its drive path.
        EXPECT_EQ(ctl.run({"status", drivePath}).code, 0);
        const Result json = ctl.run({"status", "--json", folder});
        EXPECT_NE(json.out.find("\"folder\":\"" + ctl.prefix().string() + "/drive_c/" + n.json + "\""), std::string::npos)
            << json.out;

        // Switching by the drive path writes into the directory created above.
        const Result switched = ctl.run({"switch", "test1", "--version", "1.0.331.601", drivePath});
        EXPECT_EQ(switched.code, 0) << switched.err;
        EXPECT_EQ(ReadFile(install / "RUDE/config/dirserver.xml") + ReadFile(install / "RUDE/config/VersionServerConfig.xml") +
                      ReadFile(install / "RUDE/mmog_data.xml"),
                  Zonvexctl::zoneFiles(ZoneProfile::TestZone1, "1.0.331.601"));
        // status runs write no log line, so the first line is the switch's.
        std::istringstream log(ReadFile(ctl.logFile()));
        std::string line, field;
        std::getline(log, line);
        std::istringstream fields(line);
        std::getline(fields, field, '\t');
        std::getline(fields, field, '\t');
        // The second field is the folder as given. Its backslash is doubled by the log's escaping,
        // and its non-UTF-8 bytes appear as \xNN, as in shown.
        EXPECT_EQ(field, "C:\\\\" + n.shown) << "the folder as it was given, read back exactly";
    }
}

// A folder given on the command line that another user can change is not used.
TEST(ZonvexctlTest, AFolderOthersCanWriteToIsNotUsed) {
    // A folder given on the command line is refused when others can write to it, even with
    // --launch, so nothing is written and nothing is started.
    Zonvexctl ctl(Setup::None);
    // 0777 lets any user write into the installation itself.
    fs::permissions(ctl.install(), fs::perms(0777));
    const std::string before = ctl.clientFiles();
    const Result r = ctl.run({"switch", "test1", "--version", "1.0", "--launch", ctl.install().string()});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find(U8(u8"另一个用户可以写入 ") + ctl.install().string()), std::string::npos) << r.err;
    EXPECT_EQ(ctl.clientFiles(), before);
    EXPECT_TRUE(ctl.starter.started.empty());
    // Found through the registry, it is skipped and reported.
    const Result found = ctl.run({"find", "--json"});
    EXPECT_EQ(found.code, 3);
    // The registry's C: path is resolved through the prefix's dosdevices link. The culprit named
    // is the directory whose mode lets others write.
    const std::string seen = (ctl.prefix() / "dosdevices/c:" / fs::u8path(U8(u8"游戏/穿越火线"))).string();
    EXPECT_EQ(found.out, R"({"installations":[],"skipped":[{"path":")" + seen + R"(","reason":"writable","culprit":")" +
                             ctl.install().string() + "\"}]}\n");
}

// With --launch and no --version, the switch uses the recommended version, then starts the
// launcher from the installation folder.
TEST(ZonvexctlTest, LaunchStartsTheLauncherAfterTheSwitch) {
    Zonvexctl ctl(Setup::None);
    const Result r = ctl.run({"switch", "test1", "--launch", "--json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find(R"("launched":true)"), std::string::npos) << r.out;
    // The launcher's path is the installation's Windows path followed by its file name.
    EXPECT_EQ(ctl.starter.started, std::vector<Text>{Utf8ToText(kFolder) + "\\QQLogin.exe"});
    EXPECT_EQ(ctl.starter.folders, std::vector<Text>{Utf8ToText(kFolder)}) << "in its own folder, as a shortcut starts it";
    // A switch that fails starts nothing.
    Zonvexctl stopped(Setup::Zone3Stopped);
    EXPECT_EQ(stopped.run({"switch", "test3", "--launch"}).code, 5);
    EXPECT_TRUE(stopped.starter.started.empty());
}

// The launcher failing to start gets its own exit code, 6. JSON still reports switched with
// launched false, the files stay switched, and the log records 6 not-launched.
TEST(ZonvexctlTest, ALauncherThatDoesNotStartIsReportedWithItsOwnStatus) {
    Zonvexctl ctl(Setup::None);
    ctl.starter.result = StartResult::Missing;
    const Result r = ctl.run({"switch", "test1", "--launch", "--json"});
    EXPECT_EQ(r.code, 6);
    EXPECT_NE(r.out.find(R"("result":"switched","launched":false)"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(U8(u8"没有找到登录器 QQLogin.exe")), std::string::npos) << r.err;
    EXPECT_EQ(ctl.clientFiles(), Zonvexctl::zoneFiles(ZoneProfile::TestZone1, "1.0.331.601")) << "the switch stands";
    EXPECT_NE(ReadFile(ctl.logFile()).find("\t6 not-launched\ttest1\t1.0.320.500\n"), std::string::npos) << ReadFile(ctl.logFile());
}

// The expected order is the WINEPREFIX prefix's registry, then ~/.wine's registry, then running
// clients. Process 10 is the registered folder and appears once as registry. Process 11's folder
// has no crossfire.exe and is left out. Process 12 adds C:\CF2 as running.
TEST(ZonvexctlTest, FindListsEveryPrefixsRegistryThenRunningClientsEachFolderOnce) {
    Zonvexctl ctl(Setup::None);
    // ~/.wine records another installation; Wine paths in it reach the program in host form.
    ctl.dir.prefix(".wine", "WINE REGISTRY Version 2\n[Software\\\\Tencent\\\\CrossFire]\n"
                            "\"install\"=\"C:\\\\CF3\\\\rude\\\\Client.exe\"\n");
    ctl.dir.write(".wine/drive_c/CF3/crossfire.exe", "");
    // Running: the registered client, a client whose folder holds no crossfire.exe, and a third one.
    ctl.runClient(10, ctl.install() / "rude/Client.exe");
    ctl.runClient(11, ctl.prefix() / "drive_c/gone/rude/Client.exe");
    ctl.dir.write("prefix/drive_c/CF2/crossfire.exe", "");
    ctl.runClient(12, ctl.prefix() / "drive_c/CF2/rude/Client.exe");

    const Result r = ctl.run({"find"});
    EXPECT_EQ(r.code, 0);
    const std::string prefix = ctl.prefix().string(), home = ctl.dir.str() + "/.wine";
    // The ~/.wine registry's C:\CF3 is expected as that prefix's host path on Z:, with slashes
    // turned into backslashes.
    Text homeForm = "Z:" + home + "/drive_c/CF3";
    std::replace(homeForm.begin(), homeForm.end(), '/', '\\');
    EXPECT_EQ(r.out, kFolder + "\t" + prefix + "\tregistry\n" + homeForm + "\t" + home + "\tregistry\n" +
                         "C:\\CF2\t" + prefix + "\trunning\n");
}

// A person at a terminal may give the Wine prefix itself, or the client's Windows path in
// a game manager's prefix without setting WINEPREFIX.
TEST(ZonvexctlTest, APrefixGivenSaysWhereItsInstallationIs) {
    // Giving the prefix itself as the folder fails with exit 3. The message says it is a prefix
    // and, if its registry names one, gives the canonical path of the installation inside.
    struct Case {
        const char* name;
        bool registered;  // the prefix's registry names the installation
        std::string err;
    } cases[] = {
        {"its registry names it", true,
         U8(u8"；这是一个 Wine 前缀，不是客户端的目录；其中的CF客户端在：") + "@INSTALL@\n"},
        {"nothing in it names one", false, U8(u8"；这是一个 Wine 前缀，其中没有找到CF客户端\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zonvexctl ctl(c.registered ? Setup::None : Setup::NoRegistry);
        const std::string before = ctl.clientFiles();
        // The prefix path holds no crossfire.exe, so it is never taken as an installation.
        const Result r = ctl.run({"switch", "test1", "--version", "1.0", ctl.prefix().string()});
        EXPECT_EQ(r.code, 3);
        EXPECT_NE(r.err.find(U8(u8"这里没有CF客户端（找不到 crossfire.exe）：") + ctl.prefix().string() +
                             std::regex_replace(c.err, std::regex("@INSTALL@"), fs::canonical(ctl.install()).string())),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(ctl.clientFiles(), before) << "nothing is taken";
    }
}

// With WINEPREFIX cleared, a Windows path is looked up in every prefix named by the game manager's
// configs. A single holder is taken, several holders are all named and none is taken, and no
// holder gives the usual no-client message.
TEST(ZonvexctlTest, AWindowsPathWithoutWineprefixIsLookedUpInThePrefixesFindKnows) {
    const Text cf9 = "C:\\CF9";
    struct Case {
        const char* name;
        int holding;  // Lutris prefixes that hold C:\CF9
        int code;
        std::string err;
    } cases[] = {
        {"one prefix holds it: taken", 1, 0, U8(u8"在 Wine 前缀 @P0@ 里找到了 C:\\CF9\n")},
        {"two hold it: named, none taken", 2, 3, U8(u8"；几个 Wine 前缀里都有这个目录：@P0@、@P1@；请用 WINEPREFIX 指明是哪一个\n")},
        {"none holds it", 0, 3, U8(u8"这里没有CF客户端（找不到 crossfire.exe）：C:\\CF9\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zonvexctl ctl(Setup::None);
        ctl.environment.winePrefix.clear();  // started from a terminal
        std::string err = c.err;
        for (int i = 0; i < 2; ++i) {
            const std::string name = "Games/cf" + std::to_string(i);
            ctl.dir.prefix(name);
            // Each config names one prefix, and only the first `holding` prefixes get C:\CF9 with
            // a crossfire.exe.
            ctl.dir.write(".config/lutris/games/cf" + std::to_string(i) + ".yml", "game:\n  prefix: " + ctl.dir.at(name) + "\n");
            if (i < c.holding) ctl.dir.write(name + "/drive_c/CF9/crossfire.exe", "");
            // The placeholders are filled with canonical paths, the form in which the messages are
            // expected to name the prefixes.
            err = std::regex_replace(err, std::regex("@P" + std::to_string(i) + "@"), fs::canonical(ctl.dir.at(name)).string());
        }
        const Result r = ctl.run({"--json", "status", cf9});
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(err), std::string::npos) << r.err;
        if (c.code == 0) {
            // The found folder is expected in host form on Z:, with JSON doubling each backslash.
            Text folder = "Z:" + fs::canonical(ctl.dir.at("Games/cf0")).string() + "/drive_c/CF9";
            std::replace(folder.begin(), folder.end(), '/', '\\');
            EXPECT_NE(r.out.find(R"({"folder":")" + std::regex_replace(folder, std::regex(R"(\\)"), R"(\\)") + R"(")"),
                      std::string::npos)
                << r.out;
        }
    }
}

// A hold taken through a separate Files object stands for another program. While it lasts, a
// switch waits, then gives exit 7 busy, writes nothing and logs 7 busy.
TEST(ZonvexctlTest, ASecondWriterWaitsThenSaysBusyWithItsOwnStatus) {
    Zonvexctl ctl(Setup::None);
    const std::string before = ctl.clientFiles();
    {
        // Another program (a window, the Windows program under Wine) holds the installation.
        Files other(ctl.prefix().string());
        std::variant<InstallationHold, HoldFailure> held = InstallationHold::Take(other, Utf8ToText(kFolder));
        ASSERT_TRUE(std::holds_alternative<InstallationHold>(held));
        const Result r = ctl.run({"--json", "switch", "test1", "--version", "1.0.331.601"});
        EXPECT_EQ(r.code, 7);
        EXPECT_NE(r.out.find(R"("error":"busy")"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(U8(u8"另一个转换正在进行")), std::string::npos) << r.err;
        EXPECT_EQ(ctl.clientFiles(), before);
        EXPECT_NE(ReadFile(ctl.logFile()).find("\t7 busy\ttest1\t1.0.320.500\n"), std::string::npos);
    }
    EXPECT_EQ(ctl.run({"switch", "test1", "--version", "1.0.331.601"}).code, 0) << "free once the other lets go";
    EXPECT_EQ(ctl.clientFiles(), Zonvexctl::zoneFiles(ZoneProfile::TestZone1, "1.0.331.601"));
}

// A switch is replayed by hand, in the order a run performs it: switch the files, append the log
// line, then mark the hold done. DyingFiles throws at change 6 or change 9. The next command must
// finish the switch, say so once and leave exactly one log line. At 6 the finishing writes that
// line. At 9 it was already written and must not be repeated.
TEST(ZonvexctlTest, AnInterruptedSwitchIsFinishedByTheNextCommandAndLoggedOnce) {
    // Ended after its journal's commit: "killed" before the first file moved (change 6), and
    // after its log line, before its journal went (change 9).
    for (const int at : {6, 9}) {
        SCOPED_TRACE(at);
        Zonvexctl ctl(Setup::None);
        {
            // The switch runs on the real files through a seam that ends it at that change.
            testing::DyingFiles dying(ctl.files, at, [] { throw testing::FakeFiles::Died{}; });
            // The record's fields follow the log line's order: folder, zone found, zone
            // afterwards, version, zone asked for, version found and time.
            ctl::SwitchRecord record{Utf8ToText(kFolder), "live", "test2", "1.0.332.602", "test2", "1.0.320.500", ctl::LogTime()};
            // The hold is taken through the dying files, so its own changes count toward the
            // change number that ends the run.
            std::variant<HeldInstallation, HoldFailure> taken = HoldInstallation(dying, Utf8ToText(kFolder));
            HeldInstallation& held = std::get<HeldInstallation>(taken);
            const SwitchNotes notes{"test2", "1.0.332.602", "live", "1.0.320.500", record.time};
            try {
                SwitchHeld(held, dying, ctl.dataFolder(), notes);
                ASSERT_TRUE(ctl::AppendSwitchLog(ctl.logFile().string(), record, ctl::Outcome::Switched));
                held.hold.done();
                // Reaching this line means the seam never fired at that change number.
                FAIL() << "not ended";
            } catch (const testing::FakeFiles::Died&) {
            }
        }
        const Result r = ctl.run({"--json", "status"});
        EXPECT_EQ(r.code, 0);
        // The message reports the completion, with the zone and version taken from the interrupted
        // switch's record.
        EXPECT_NE(r.err.find(U8(u8"上次的转换被中断了，现在已经完成：客户端已转换到体验服二区，版本号 1.0.332.602。")),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.out.find(R"("zone":"test2","version":"1.0.332.602")"), std::string::npos) << r.out;
        EXPECT_EQ(ctl.clientFiles(), Zonvexctl::zoneFiles(ZoneProfile::TestZone2, "1.0.332.602"));
        const std::string log = ReadFile(ctl.logFile());
        // One line for either change number proves the finishing did not log a second time.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("\tlive\ttest2\t1.0.332.602\t0 switched\ttest2\t1.0.320.500\n"), std::string::npos) << log;
        // The journal is gone after the first finishing, so a second status says nothing.
        EXPECT_EQ(ctl.run({"status"}).err, "") << "told once";
    }
}

// Only VersionServerConfig.xml is replaced with zone 1's. The dirserver list still names the live
// servers, so status must report the zone as inconsistent instead of guessing.
TEST(ZonvexctlTest, StatusSaysWhenTheServerListsDisagree) {
    Zonvexctl ctl(Setup::None);
    ctl.dir.write("prefix/" + kInstallText + "/RUDE/config/VersionServerConfig.xml",
                  std::string(FilesOf(ZoneProfile::TestZone1).versionServer));
    const Result r = ctl.run({"--json", "status"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find(R"("zone":"inconsistent")"), std::string::npos) << r.out;
    EXPECT_NE(ctl.run({"status"}).out.find(U8(u8"配置不一致")), std::string::npos);
}

// Files that are none of the program's, each with its own mode and modification time, are kept by
// the first switch. restore must bring back their bytes, modes and times exactly.
TEST(ZonvexctlTest, ThePlayersOwnFilesAreKeptAndRestoredByteForByteWithModeAndTime) {
    Zonvexctl ctl(Setup::None);
    // The client's own files, as the player's machine holds them.
    const fs::path rude = ctl.install() / "RUDE";
    const std::string own[] = {"own dirserver\r\n", "own version servers", "<Version>1.0.318.480</Version>"};
    const char* const names[] = {"config/dirserver.xml", "config/VersionServerConfig.xml", "mmog_data.xml"};
    const fs::perms modes[] = {fs::perms(0640), fs::perms(0600), fs::perms(0664)};
    std::vector<fs::file_time_type> times;
    // Each file is removed first, so the write creates a new file and the mode and time set
    // afterwards are its own.
    for (int i = 0; i < 3; ++i) {
        fs::remove(rude / names[i]);
        ctl.dir.write("prefix/" + kInstallText + "/RUDE/" + names[i], own[i]);
        fs::permissions(rude / names[i], modes[i]);
        // The times differ by one second per file, so a restore that mixed them up would fail the
        // comparison.
        fs::last_write_time(rude / names[i], fs::file_time_type(std::chrono::seconds(1'600'000'000 + i)));
        times.push_back(fs::last_write_time(rude / names[i]));
    }
    // Before any switch nothing is kept, which gives exit 9.
    EXPECT_EQ(ctl.run({"restore"}).code, 9) << "nothing kept yet";
    EXPECT_EQ(ctl.run({"switch", "test1", "--version", "1.0.331.601"}).code, 0);
    EXPECT_EQ(ctl.run({"switch", "test2", "--version", "1.0.332.602"}).code, 0);

    const Result list = ctl.run({"--json", "restore", "--list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find(R"("sets":[{"set":1,"date":")"), std::string::npos) << list.out;
    // The last set listed is the player's own files, whose zone is not recognised and whose
    // version is null.
    EXPECT_NE(list.out.find(R"("zone":"unknown","version":null}])"), std::string::npos) << list.out;

    // With no --set, restore takes set 1 here and logs "restore" as the zone asked for, with the
    // version found from the test2 switch.
    const Result r = ctl.run({"--json", "restore"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"("result":"restored","launched":false,"set":1)"), std::string::npos) << r.out;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadFile(rude / names[i]), own[i]) << names[i];
        EXPECT_EQ(fs::status(rude / names[i]).permissions(), modes[i]) << names[i];
        EXPECT_EQ(fs::last_write_time(rude / names[i]), times[i]) << names[i];
    }
    EXPECT_NE(ReadFile(ctl.logFile()).find("\t0 restored\trestore\t1.0.332.602\n"), std::string::npos)
        << ReadFile(ctl.logFile());
    // Restoring over files that already match is expected to exit 0.
    EXPECT_EQ(ctl.run({"restore"}).code, 0) << "already so is done";

    const Result missing = ctl.run({"--json", "restore", "--set", "2"});
    EXPECT_EQ(missing.code, 9);
    EXPECT_NE(missing.out.find(R"("error":"nothing-kept")"), std::string::npos) << missing.out;
    // A --set with no number, a non-number, 0, or --set combined with --list are usage errors,
    // each with exit 2.
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"restore", "--set"}, {"restore", "--set", "x"}, {"restore", "--set", "0"}, {"restore", "--list", "--set", "1"}})
        EXPECT_EQ(ctl.run(wrong).code, 2) << wrong.back();
}

TEST(ZonvexctlTest, FilesThatCannotBeKeptRefuseTheSwitch) {
    Zonvexctl ctl(Setup::None);
    ctl.dir.write("prefix/" + kInstallText + "/RUDE/mmog_data.xml", "the player's own");
    // A file where the data folder should be prevents keeping the player's own mmog_data.xml, so
    // the switch is refused with not-kept and leaves the files alone.
    ctl.dir.write("data", "a file where the data folder should be");
    const std::string before = ctl.clientFiles();
    const Result r = ctl.run({"--json", "switch", "test1", "--version", "1.0.331.601"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(R"("error":"not-kept")"), std::string::npos) << r.out;
    EXPECT_EQ(ctl.clientFiles(), before);
}

// The exit statuses --help prints are the ones the manual page and the README give, and every
// word the JSON and the log use for how a command ended is in the manual page and in
// zonvexctl's page of the docs.
TEST(ZonvexctlTest, TheManualPageAndTheReadmeGiveTheExitStatusesOfTheTable) {
    // The manual page, README and guide are read from the source tree, so the check uses the files
    // that are shipped.
    const std::string manual = ReadFile(fs::path(ZONVEX_SOURCE_DIR) / "data/man/zonvexctl.1.in");
    const std::string readme = ReadFile(fs::path(ZONVEX_SOURCE_DIR) / "README.md");
    const std::string guide = ReadFile(fs::path(ZONVEX_SOURCE_DIR) / "docs/zonvexctl.md");
    // The exit-status section runs up to the next .SH. If no later section exists, npos makes
    // substr take the rest of the file.
    const size_t exitSection = manual.find(".SH EXIT STATUS\n"), nextSection = manual.find(".SH ", exitSection + 1);
    ASSERT_NE(exitSection, std::string::npos);
    const std::string exitStatuses = manual.substr(exitSection, nextSection - exitSection);
    std::smatch code;
    std::vector<int> inManual, inReadme;
    // Each status in the manual is a ".B n" line, and each in the README is a table row that
    // starts "| n | ". Both lists must equal kExitStatuses in order.
    for (std::string rest = exitStatuses; std::regex_search(rest, code, std::regex(R"(\.B (\d+)\n)")); rest = code.suffix())
        inManual.push_back(std::stoi(code[1]));
    for (std::string rest = readme; std::regex_search(rest, code, std::regex(R"(\n\| (\d+) \| )")); rest = code.suffix())
        inReadme.push_back(std::stoi(code[1]));
    std::vector<int> inTable;
    for (const ctl::ExitStatus& status : ctl::kExitStatuses) inTable.push_back(status.code);
    EXPECT_EQ(inManual, inTable) << "the manual page's EXIT STATUS";
    EXPECT_EQ(inReadme, inTable) << "the README's table of exit statuses";
    for (const ctl::OutcomeCode& outcome : ctl::kOutcomeCodes) {
        // Outcomes without a word are not looked for. Each other word must appear in the manual,
        // and in backticks in the guide.
        if (outcome.word.empty()) continue;
        EXPECT_NE(manual.find(outcome.word), std::string::npos) << outcome.word << " is not in the manual page";
        EXPECT_NE(guide.find("`" + std::string(outcome.word) + "`"), std::string::npos) << outcome.word << " is not in docs/zonvexctl.md";
    }
}

}  // namespace
}  // namespace zonvex
