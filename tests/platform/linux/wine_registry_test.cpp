// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/linux/environment.h"
#include "platform/linux/files.h"
#include "platform/linux/paths.h"
#include "platform/linux/wine_registry.h"
#include "support/fake_home.h"
#include "support/utf8.h"

namespace zonvex::linux_platform {
namespace {

using testing::FakeHome;
using testing::U8;

// The key is given with single backslashes, as a caller writes it, while the file texts double
// each one; the "names ignore case" case expects the match to ignore letter case after unescaping.
const Text kKey = "Software\\Tencent\\CrossFire";
const Text kValue = "install";

// Builds a user registry text with a header, then an earlier key holding a decoy "install" that
// must not be taken, then the target key (a #time line and a "Path" value come before valueLine),
// then a later empty key.
std::string UserReg(const std::string& valueLine, const std::string& key = "Software\\\\Tencent\\\\CrossFire") {
    // Each backslash of the file text is doubled once more by the C++ literal, so a file-form "\\"
    // appears here as four.
    return "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win32\n\n"
           "[Software\\\\Other] 1700000000\n\"install\"=\"C:\\\\wrong\"\n\n"
           "[" + key + "] 1700000000\n#time=1da0000000000000\n\"Path\"=\"x\"\n" + valueLine + "\n\n"
           "[Software\\\\Zzz] 1700000000\n";
}

// One parsing case: expected is nullopt when no string value should be read; a RegString built
// with true marks a str(2) or hex(2) value.
struct RegCase {
    const char* name;
    std::string userReg;
    std::optional<RegString> expected;
};

// The cases show the rules. Wine's \x escapes give UTF-16 units, and a lone high surrogate becomes
// '?'. A hex(2) list may go on past a backslash-newline. Dword, binary and str(7) values are not
// strings. An unterminated quote yields nothing. The "garbage" case passes length 9 so its NUL
// byte is kept.
TEST(WineRegistryTest, ReadsStringValues) {
    const RegCase cases[] = {
        {"plain string", UserReg("\"install\"=\"C:\\\\Games\\\\CF\\\\rude\\\\Client.exe\""),
         RegString{"C:\\Games\\CF\\rude\\Client.exe"}},
        {"escaped Chinese", UserReg("\"install\"=\"D:\\\\\\x6211\\x7684\\x6e38\\x620f\""), RegString{U8(u8"D:\\我的游戏")}},
        {"raw UTF-8", UserReg(U8(u8"\"install\"=\"D:\\\\我的游戏\"")), RegString{U8(u8"D:\\我的游戏")}},
        {"quote escape", UserReg("\"install\"=\"a\\\"b\""), RegString{"a\"b"}},
        {"names ignore case", UserReg("\"INSTALL\"=\"C:\\\\cf\"", "software\\\\TENCENT\\\\crossfire"), RegString{"C:\\cf"}},
        {"expandable string", UserReg("\"install\"=str(2):\"%ProgramFiles%\\\\cf\""), RegString{"%ProgramFiles%\\cf", true}},
        {"expandable hex", UserReg("\"install\"=hex(2):25,00,5a,00,4f,00,4e,00,56,00,45,00,58,00,5f,00,54,00,45,00,\\\n"
                                   "  53,00,54,00,5f,00,47,00,41,00,4d,00,45,00,53,00,25,00,00,00"),
         RegString{"%ZONVEX_TEST_GAMES%", true}},
        {"dword is not a string", UserReg("\"install\"=dword:00000001"), std::nullopt},
        {"binary is not a string", UserReg("\"install\"=hex:43,00"), std::nullopt},
        {"multi-string is not a string", UserReg("\"install\"=str(7):\"a\\0b\""), std::nullopt},
        {"missing value", UserReg("\"other\"=\"x\""), std::nullopt},
        {"missing key", UserReg("\"install\"=\"x\"", "Software\\\\Tencent\\\\CF"), std::nullopt},
        {"unterminated string", UserReg("\"install\"=\"C:\\\\cf"), std::nullopt},
        {"lone surrogate", UserReg("\"install\"=\"C:\\\\\\xd83c\""), RegString{"C:\\?"}},
        {"CR LF lines", "[Software\\\\Tencent\\\\CrossFire] 1\r\n\"install\"=\"C:\\\\cf\"\r\n", RegString{"C:\\cf"}},
        {"garbage", std::string("\0\xff[\x01\"\"=\\x", 9), std::nullopt},
        {"empty", "", std::nullopt},
    };
    // Each case is parsed on its own, and its name is streamed so a failure names the case.
    for (const auto& c : cases) EXPECT_EQ(ReadRegString(c.userReg, kKey, kValue), c.expected) << c.name;
}

// Every one of the 200000 keys has an "install" value, but none is the wanted key, so only nullopt
// is correct.
TEST(WineRegistryTest, HugeFileWithoutTheKey) {
    std::string huge;
    // Each pass adds about 35 bytes, so the text is roughly 7 MB.
    for (int i = 0; i < 200000; ++i) huge += "[Software\\\\K" + std::to_string(i) + "] 1\n\"install\"=\"x\"\n";
    EXPECT_EQ(ReadRegString(huge, kKey, kValue), std::nullopt);
}

// The parts of a fresh Wine prefix's registry that define variables.
const std::string kSystemReg =
    "WINE REGISTRY Version 2\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1\n"
    "\"CommonFilesDir\"=\"C:\\\\Program Files\\\\Common Files\"\n"
    "\"CommonFilesDir (x86)\"=\"C:\\\\Program Files (x86)\\\\Common Files\"\n"
    "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n"
    "\"ProgramFilesDir (x86)\"=\"C:\\\\Program Files (x86)\"\n"
    "\"ProgramFilesPath\"=str(2):\"%ProgramFiles%\"\n\n"
    "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1\n"
    "\"SystemRoot\"=\"C:\\\\windows\"\n\n"
    "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\ProfileList] 1\n"
    "\"ProgramData\"=\"C:\\\\ProgramData\"\n\"Public\"=\"C:\\\\users\\\\Public\"\n\n"
    "[System\\\\CurrentControlSet\\\\Control\\\\Session Manager\\\\Environment] 1\n"
    "\"ComSpec\"=str(2):\"%SystemRoot%\\\\system32\\\\cmd.exe\"\n"
    "\"TEMP\"=str(2):\"%SystemRoot%\\\\temp\"\n"
    "\"windir\"=str(2):\"%SystemRoot%\"\n"
    "\"OS\"=\"Windows_NT\"\n";
// [Environment] sets TEMP again, which shadows the system TEMP. GAMES refers to USERPROFILE, which
// is only defined later, in [Volatile Environment].
const std::string kUserReg =
    "WINE REGISTRY Version 2\n"
    "[Environment] 1\n\"TEMP\"=\"C:\\\\users\\\\me\\\\Temp\"\n\"GAMES\"=str(2):\"%USERPROFILE%\\\\Games\"\n\n"
    "[Volatile Environment] 1\n\"APPDATA\"=\"C:\\\\users\\\\me\\\\AppData\\\\Roaming\"\n"
    "\"USERPROFILE\"=\"C:\\\\users\\\\me\"\n";

// The cases show what PrefixVariables provides. Names are looked up ignoring case. ProgramFiles
// comes from ProgramFilesDir and CommonProgramFiles from CommonFilesDir. windir and ComSpec are
// expanded through SystemRoot, and SystemDrive is available although neither text sets it.
TEST(WineRegistryTest, ExpandsWithThePrefixsOwnVariables) {
    // The map is built once from both texts and shared by every case below.
    const WineVariables variables = PrefixVariables(kSystemReg, kUserReg);
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%ProgramFiles%\\cf", "C:\\Program Files\\cf"},
        {"%programfiles(x86)%\\cf", "C:\\Program Files (x86)\\cf"},
        {"%CommonProgramFiles%", "C:\\Program Files\\Common Files"},
        {"%windir%\\x", "C:\\windows\\x"},
        {"%SystemDrive%\\Games", "C:\\Games"},
        {"%ProgramData%|%PUBLIC%|%ComSpec%", "C:\\ProgramData|C:\\users\\Public|C:\\windows\\system32\\cmd.exe"},
        {"%TEMP%", "C:\\users\\me\\Temp"},  // the user's Environment over the system's
        {"%APPDATA%\\cf", "C:\\users\\me\\AppData\\Roaming\\cf"},
        {"%HOME%\\cf", "%HOME%\\cf"},  // the Linux environment is not the prefix's
        {"%NOPE%%ProgramFiles%", "%NOPE%C:\\Program Files"},
        {"100% %OS%", "100% Windows_NT"},
        {"%%", "%%"},
        {"50%", "50%"},
    };
    // Unknown names, the empty name "%%" and an unpaired "%" are kept as written. A known name
    // still expands right after an unknown one, as in "%NOPE%%ProgramFiles%".
    for (const auto& c : cases) EXPECT_EQ(ExpandVariables(c.text, variables), c.expected) << c.text;
    // A user variable may refer to one defined later, in Volatile Environment: like Windows, it is
    // expanded with what is known when it is read.
    EXPECT_EQ(variables.at("games"), "%USERPROFILE%\\Games");
    // No variables come from nothing, so SystemDrive above is derived from the registry texts
    // rather than from built-in defaults.
    EXPECT_TRUE(PrefixVariables("", "").empty());
}

// Environment keys as a hostile prefix may hold them: the system's first, then the user's.
struct VariableCase {
    const char* name;
    std::string system, user;  // lines of each key
    // Name looked up in the map that PrefixVariables returns for the case.
    const char* variable;
    std::optional<std::string> expected;  // nothing: not set
};

// Repeats text the given number of times; below it builds strings of up to about 100 KB.
std::string Times(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// a00 = "x", and each next one twice the one before: a01 = "%a00%%a00%", ..., a24.
std::string DoublingChain() {
    // a00 is a plain string, so fully expanded, aN would be 2^N x's: a14 is 16384, which fits, and
    // a15 would be 32768, which is over the limit.
    std::string lines = "\"a00\"=\"x\"\n";
    for (int i = 1; i <= 24; ++i) {
        char line[64];
        // In the format, each "%%" prints one percent sign, so for i = 14 the line is
        // "a14"=str(2):"%a13%%a13%".
        std::snprintf(line, sizeof line, "\"a%02d\"=str(2):\"%%a%02d%%%%a%02d%%\"\n", i, i - 1, i - 1);
        lines += line;
    }
    return lines;
}

// Values numbered v00..v39, each the given expandable text.
std::string Numbered(const std::string& data, int count) {
    // The names are zero-padded so that name order equals number order. That matters because the
    // cases below show values are set in name order.
    std::string lines;
    for (int i = 0; i < count; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "v%02d", i);
        lines += std::string("\"") + name + "\"=str(2):\"" + data + "\"\n";
    }
    return lines;
}

// Read with the cases in order, these show the rules. The system key is read before the user's.
// Within a key, values go in name order, and only earlier ones are visible. A result over 32766
// UTF-16 units is kept unexpanded. All expansions share one budget.
TEST(WineRegistryTest, ExpansionStaysBounded) {
    const std::string longest(32766, 'x');  // with its terminating zero, as long as Windows expands one
    // Each character is three UTF-8 bytes but one UTF-16 unit: 98298 bytes, yet only 32766 units,
    // so the value still fits.
    const std::string cjkLongest = Times(U8(u8"长"), 32766);  // one UTF-16 unit in three bytes each
    // Each character takes two UTF-16 units, giving 32768 units, two over the limit, so "%big%" is
    // kept as written.
    const std::string emoji16384 = Times(U8(u8"😀"), 16384);  // two UTF-16 units each
    // Worked example for a18: a15 is kept as its 10-character text, a16 doubles it to 20 and a17
    // to 40, so a18 is 80 characters, eight copies.
    const VariableCase cases[] = {
        {"a self-reference gets the value set before", "\"a\"=\"x\"", "\"a\"=str(2):\"%a%%a%\"", "a", "xx"},
        {"a self-reference with nothing before stays", "", "\"a\"=str(2):\"%a%%a%\"", "a", "%a%%a%"},
        {"a repeated line is one value, the last", "\"a\"=\"x\"", Times("\"a\"=str(2):\"%a%%a%\"\n", 24), "a", "xx"},
        {"the last line wins", "", "\"a\"=\"x\"\n\"A\"=\"y\"", "a", "y"},
        {"whatever its type", "", "\"a\"=\"x\"\n\"a\"=dword:00000001", "a", std::nullopt},
        {"values are set in name order", "", "\"b\"=str(2):\"%a%1\"\n\"a\"=\"2\"", "b", "21"},
        {"a value named later is not seen", "", "\"a\"=str(2):\"%b%\"\n\"b\"=\"2\"", "a", "%b%"},
        {"the user's key sees the system's", "\"s\"=\"1\"", "\"u\"=str(2):\"%S%2\"", "u", "12"},
        {"an empty value sets nothing", "\"a\"=\"x\"", "\"a\"=\"\"", "a", "x"},
        {"the folders come after the keys", "", "\"g\"=str(2):\"%ProgramFiles%\\\\g\"", "g", "%ProgramFiles%\\g"},
        {"a doubling chain fits up to Windows' limit", "", DoublingChain(), "a14", std::string(16384, 'x')},
        {"then is taken as written", "", DoublingChain(), "a15", "%a14%%a14%"},
        {"and what follows stays short", "", DoublingChain(), "a18", Times("%a14%%a14%", 8)},
        {"a value as long as allowed", "\"big\"=\"" + longest + "\"", "\"v\"=str(2):\"%big%\"", "v", longest},
        {"one unit more is given up", "\"big\"=\"" + longest + "\"", "\"v\"=str(2):\"%big%y\"", "v", "%big%y"},
        {"Chinese counts a unit a character", "\"big\"=\"" + cjkLongest + "\"", "\"v\"=str(2):\"%big%\"", "v", cjkLongest},
        {"beyond the BMP two units", "\"big\"=\"" + emoji16384 + "\"", "\"v\"=str(2):\"%big%\"", "v", "%big%"},
        {"a long value written plainly stays", "", "\"v\"=\"" + longest + "yy\"", "v", longest + "yy"},
        {"unknown names stay", "", "\"v\"=str(2):\"%nope%|%%|50%|%\"", "v", "%nope%|%%|50%|%"},
        {"all expansions together are bounded", "\"big\"=\"" + longest + "\"", Numbered("%big%", 40), "v31", longest},
        {"past that, values are taken as written", "\"big\"=\"" + longest + "\"", Numbered("%big%", 40), "v32", "%big%"},
        {"expansions given up count too", "\"big\"=\"" + longest + "\"", Numbered("%big%%big%", 40) + "\"w\"=str(2):\"%big%\"", "w", "%big%"},
    };
    for (const auto& c : cases) {
        // The system lines go under the Session Manager Environment key and the user lines under
        // [Environment]. The trailing newline ends the last value line.
        const std::string systemReg =
            "[System\\\\CurrentControlSet\\\\Control\\\\Session Manager\\\\Environment] 1\n" + c.system + "\n";
        const WineVariables variables = PrefixVariables(systemReg, "[Environment] 1\n" + c.user + "\n");
        // A name missing from the map compares as nullopt. This is how "whatever its type" shows
        // that a dword line removes the variable.
        const auto found = variables.find(c.variable);
        EXPECT_EQ(found == variables.end() ? std::nullopt : std::optional(found->second), c.expected) << c.name;
    }
    // The value the program reads is held to the same limit.
    WineVariables variables{{"big", longest}};
    EXPECT_EQ(ExpandVariables("%big%", variables), longest);
    // Two copies would be 65532 units, so the text is returned unchanged.
    EXPECT_EQ(ExpandVariables("%big%%big%", variables), "%big%%big%");
    // %Big% matches big regardless of case. The result would be 32766 + 1 + 32766 units, so
    // nothing is expanded.
    EXPECT_EQ(ExpandVariables("%Big%\\" + cjkLongest, variables), "%Big%\\" + cjkLongest);
}

// Fake homes with prefixes holding the client's value; which one the program is given.
struct LookupCase {
    const char* name;
    // Fills the fake home and may change the environment before the registry is queried.
    std::function<void(const FakeHome&, Environment&)> build;
    std::optional<std::string> expected;  // "~" for the home's host form "Z:\...\home"
};

// An expandable value under %ProgramFiles% whose folder name is written in Wine's \x escapes; the
// expected results below show it in readable form.
const std::string kCfValue = "\"install\"=str(2):\"%ProgramFiles%\\\\\\x7a7f\\x8d8a\\x706b\\x7ebf\\\\rude\\\\Client.exe\"";

// The marker files place an installation that the callback in the test below detects through
// crossfire.exe.
void Install(const FakeHome& home, const std::string& folder) {
    home.write(folder + "/crossfire.exe", "MZ");
    home.write(folder + "/rude/Client.exe", "MZ");
}

// The cases show the preference. A value whose installation exists beats any stale value found
// earlier, and with none, the first value found wins. The own prefix's values keep their drive
// form, while other prefixes give host Z: paths.
TEST(WineRegistryTest, EveryKnownPrefixIsAsked) {
    const LookupCase cases[] = {
        {"nothing anywhere", [](const FakeHome&, Environment&) {}, std::nullopt},
        {"the own prefix keeps its drive form",
         [](const FakeHome& h, Environment&) {
             h.prefix(".wine", UserReg("\"install\"=\"C:\\\\cf\""));
             Install(h, ".wine/drive_c/cf");
         },
         "C:\\cf"},
        {"an expandable value in a Lutris prefix, in host form",
         [](const FakeHome& h, Environment&) {
             h.prefix("Games/cf", UserReg(kCfValue), kSystemReg);
             Install(h, "Games/cf/drive_c/Program Files/穿越火线");
             // The game file names this prefix by absolute path, which is how the prefix is found
             // at all.
             h.write(".config/lutris/games/cf.yml", "game:\n  prefix: " + h.at("Games/cf") + "\n");
         },
         "Z:~\\Games\\cf\\drive_c\\Program Files\\穿越火线\\rude\\Client.exe"},
        {"a stale value loses to one that names an installation",
         [](const FakeHome& h, Environment&) {
             h.prefix(".wine", UserReg("\"install\"=\"C:\\\\gone\""));
             h.prefix(".PlayOnLinux/wineprefix/CF", UserReg(kCfValue), kSystemReg);
             Install(h, ".PlayOnLinux/wineprefix/CF/drive_c/Program Files/穿越火线");
         },
         "Z:~\\.PlayOnLinux\\wineprefix\\CF\\drive_c\\Program Files\\穿越火线\\rude\\Client.exe"},
        {"with no installation anywhere, the first value found",
         [](const FakeHome& h, Environment&) {
             h.prefix(".wine", UserReg("\"install\"=\"C:\\\\gone\""));
             h.prefix(".PlayOnLinux/wineprefix/CF", UserReg("\"install\"=\"C:\\\\also gone\""));
         },
         "C:\\gone"},
        {"WINEPREFIX is the own prefix; ~/.wine is another",
         [](const FakeHome& h, Environment& env) {
             h.prefix(".wine", UserReg("\"install\"=\"C:\\\\cf\""));
             Install(h, ".wine/drive_c/cf");
             h.prefix("mine", UserReg("\"install\"=\"C:\\\\gone\""));
             // Setting WINEPREFIX makes "mine" the own prefix. ~/.wine is then another prefix, so
             // its value comes back in Z: form.
             env.winePrefix = h.at("mine");
         },
         "Z:~\\.wine\\drive_c\\cf"},
        {"a 32-bit installation, where the client and its installer mean %ProgramFiles%",
         [](const FakeHome& h, Environment&) {
             h.prefix(".wine", UserReg(kCfValue), kSystemReg);
             // The 64-bit expansion names no installation, so the expansion under the (x86) folder
             // is chosen.
             Install(h, ".wine/drive_c/Program Files (x86)/穿越火线");
         },
         "C:\\Program Files (x86)\\穿越火线\\rude\\Client.exe"},
        {"installed in both folders: the 64-bit one",
         [](const FakeHome& h, Environment&) {
             h.prefix(".wine", UserReg(kCfValue), kSystemReg);
             Install(h, ".wine/drive_c/Program Files (x86)/穿越火线");
             Install(h, ".wine/drive_c/Program Files/穿越火线");
         },
         "C:\\Program Files\\穿越火线\\rude\\Client.exe"},
        {"installed in neither: as a 64-bit program expands it",
         [](const FakeHome& h, Environment&) { h.prefix(".wine", UserReg(kCfValue), kSystemReg); },
         "C:\\Program Files\\穿越火线\\rude\\Client.exe"},
        {"%CommonProgramFiles% in its 32-bit folder",
         [](const FakeHome& h, Environment&) {
             h.prefix(".wine", UserReg("\"install\"=str(2):\"%CommonProgramFiles%\\\\cf\""), kSystemReg);
             Install(h, ".wine/drive_c/Program Files (x86)/Common Files/cf");
         },
         "C:\\Program Files (x86)\\Common Files\\cf"},
        {"a prefix's 32-bit folder comes before the next prefix",
         [](const FakeHome& h, Environment&) {
             // The first prefix's 32-bit reading is tried before the other prefix, even though the
             // other prefix has an installation and is also named in a game file.
             h.prefix(".wine", UserReg(kCfValue), kSystemReg);
             Install(h, ".wine/drive_c/Program Files (x86)/穿越火线");
             h.prefix("other", UserReg("\"install\"=\"C:\\\\cf\""));
             Install(h, "other/drive_c/cf");
             h.write(".config/lutris/games/cf.yml", "game:\n  prefix: " + h.at("other") + "\n");
         },
         "C:\\Program Files (x86)\\穿越火线\\rude\\Client.exe"},
        {"folders named outside GBK, as Wine escapes them",
         [](const FakeHome& h, Environment&) {
             // Wine's \x escapes include a surrogate pair here; the expected path gives the
             // decoded folder.
             h.prefix(".wine", UserReg("\"install\"=\"C:\\\\\\xac8c\\xc784\\\\Gr\\x00f6\\x00dfe \\xd83c\\xdfae\\\\rude\\\\Client.exe\""));
             Install(h, ".wine/drive_c/" + Utf8ToText(U8(u8"게임/Größe 🎮")));
         },
         Utf8ToText(U8(u8"C:\\게임\\Größe 🎮\\rude\\Client.exe"))},
        {"a prefix named outside GBK, in host form",
         [](const FakeHome& h, Environment&) {
             const Text prefix = Utf8ToText(U8(u8"Spiele/Größe"));
             h.prefix(prefix, UserReg("\"install\"=\"C:\\\\cf\\\\rude\\\\Client.exe\""));
             Install(h, prefix + "/drive_c/cf");
             h.write(".config/lutris/games/cf.yml", "game:\n  prefix: " + h.at(U8(u8"Spiele/Größe")) + "\n");
         },
         "Z:~\\" + Utf8ToText(U8(u8"Spiele\\Größe")) + "\\drive_c\\cf\\rude\\Client.exe"},
        {"an unknown variable stays; damaged registry files are passed over",
         [](const FakeHome& h, Environment&) {
             // A binary user text with an explicit length of 4, and a second prefix whose system
             // text is only "[". The lookup still returns the second value, with the unknown name
             // kept.
             h.prefix(".wine", std::string("\0\xff[\"", 4));
             h.prefix(".PlayOnLinux/wineprefix/A", UserReg("\"install\"=str(2):\"%CF_HOME%\\\\cf\""), "[");
         },
         "%CF_HOME%\\cf"},
    };
    for (const auto& c : cases) {
        FakeHome home;
        Environment env = home.environment();
        c.build(home, env);
        Files files(env.ownPrefix());
        // The callback decides whether a candidate value names an installation.
        WineRegistry registry(env, [&](const Text& value) {
            // For example, "C:\cf\rude\Client.exe" becomes "C:\cf\crossfire.exe". A value without
            // that tail, such as "C:\cf", is checked as "C:\cf\crossfire.exe".
            return files.exists(RemoveAllIgnoringAsciiCase(value, "\\rude\\Client.exe") + "\\crossfire.exe");
        });
        std::optional<Text> expected;
        if (c.expected) {
            // The fake home's path in backslash form replaces "~", so "Z:~\Games" becomes Z:
            // followed by that path.
            Text hostHome = PathText(home.str());
            std::replace(hostHome.begin(), hostHome.end(), '/', '\\');
            expected = *c.expected;
            if (auto at = expected->find('~'); at != Text::npos) expected->replace(at, 1, hostHome);
        }
        EXPECT_EQ(registry.currentUserString(kKey, kValue), expected) << c.name;
    }
}

// FindRegistryValues lists each value with the prefix it came from. Prefix C has no registry text,
// so it adds nothing.
TEST(WineRegistryTest, EveryValueWithItsPrefix) {
    FakeHome home;
    home.prefix(".wine", UserReg("\"install\"=\"C:\\\\a\""));
    home.prefix(".PlayOnLinux/wineprefix/B", UserReg(kCfValue), kSystemReg);
    home.prefix(".PlayOnLinux/wineprefix/C");
    // A 32-bit prefix has one Program Files folder: the value means the same to every program.
    home.prefix(".PlayOnLinux/wineprefix/D", UserReg(kCfValue),
                "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1\n\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n");
    auto found = FindRegistryValues(home.environment(), kKey, kValue);
    // The four entries are one from the home prefix, two from B and one from D.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].prefix.source, "home");
    EXPECT_EQ(found[0].value, "C:\\a");
    // A plain drive value with no variables gives the same text for value and path.
    EXPECT_EQ(found[0].path, "C:\\a");
    // A 64-bit prefix gives it as a 64-bit program sees it, then as a 32-bit one.
    EXPECT_EQ(found[1].prefix.path, home.at(".PlayOnLinux/wineprefix/B"));
    EXPECT_EQ(found[1].value, U8(u8"C:\\Program Files\\穿越火线\\rude\\Client.exe"));
    EXPECT_EQ(found[2].prefix.path, home.at(".PlayOnLinux/wineprefix/B"));
    EXPECT_EQ(found[2].value, U8(u8"C:\\Program Files (x86)\\穿越火线\\rude\\Client.exe"));
    EXPECT_EQ(found[3].prefix.path, home.at(".PlayOnLinux/wineprefix/D"));
    EXPECT_EQ(found[3].value, U8(u8"C:\\Program Files\\穿越火线\\rude\\Client.exe"));
}

}  // namespace
}  // namespace zonvex::linux_platform
