// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/linux/game_managers.h"
#include "platform/linux/paths.h"
#include "platform/linux/wine_prefixes.h"
#include "support/fake_home.h"

namespace zonvex::linux_platform {
namespace {

namespace fs = std::filesystem;
using testing::FakeHome;

// Each prefix found as "source path wine", with the home written as "~".
std::vector<std::string> Listed(const FakeHome& home, const Environment& env) {
    // Replaces a leading home path with "~", so <home>/Games/cf becomes ~/Games/cf. Paths
    // elsewhere, such as /steam/proton, stay as they are.
    auto shorten = [&](std::string path) {
        if (path.starts_with(home.str())) path = "~" + path.substr(home.str().size());
        return path;
    };
    std::vector<std::string> listed;
    // The wine part is added only when the entry has one, so a prefix with no known runner lists
    // as two words.
    for (const auto& entry : KnownWinePrefixes(env))
        listed.push_back(entry.source + " " + shorten(entry.path) + (entry.wine.empty() ? "" : " " + shorten(entry.wine)));
    return listed;
}

// build shapes the fake home and may set fields of the environment; expected is the listing in the
// order KnownWinePrefixes gives it.
struct HomeCase {
    const char* name;
    std::function<void(const FakeHome&, Environment&)> build;
    std::vector<std::string> expected;
};

TEST(KnownWinePrefixesTest, FakeHomes) {
    const HomeCase cases[] = {
        {"an empty home", [](const FakeHome&, Environment&) {}, {}},
        {"WINEPREFIX, then ~/.wine",
         [](const FakeHome& h, Environment& env) {
             // ~/.wine is made first, yet WINEPREFIX leads the expected list: the order follows
             // the source, not the order in which the folders were made.
             h.prefix(".wine");
             h.prefix("mine");
             env.winePrefix = h.at("mine");
         },
         {"WINEPREFIX ~/mine", "home ~/.wine"}},
        {"one folder reached twice is listed once",
         [](const FakeHome& h, Environment& env) {
             h.prefix(".wine");
             // The link reaches ~/.wine a second time. Only the WINEPREFIX spelling is listed,
             // trailing slash kept, and the home entry for ~/.wine is dropped as the same folder.
             fs::create_directory_symlink(h.path() / ".wine", h.path() / "link");
             env.winePrefix = h.at("link/");
         },
         {"WINEPREFIX ~/link/"}},
        {"a folder without user.reg or drive_c is no prefix",
         [](const FakeHome& h, Environment&) {
             // One folder has only drive_c and the other only user.reg; neither is listed, so a
             // prefix needs both.
             h.mkdir(".wine/drive_c");
             h.write(".PlayOnLinux/wineprefix/CF/user.reg", "");
         },
         {}},
        {"Lutris game files: runner versions, the Flatpak, a prefix from the home, damaged files",
         [](const FakeHome& h, Environment&) {
             h.prefix("Games/cf");
             h.prefix("Games/flat");
             h.prefix("Games/tilde");
             // The runner's version becomes a path under the data folder,
             // lutris/runners/wine/<version>/bin/wine, even though the game file lies under
             // .config.
             h.write(".config/lutris/games/cf-1.yml",
                     "game:\n  exe: " + h.at("Games/cf/drive_c/cf/Client.exe") + "\n  prefix: " + h.at("Games/cf") +
                         "\nname: CF\nrunner: wine\nwine:\n  version: lutris-7.2-x86_64\n");
             // A prefix beginning with "~" is read from the home, giving ~/Games/tilde.
             h.write(".local/share/lutris/games/b.yml", "game:\n  prefix: ~/Games/tilde\n");
             // Broken YAML, a game without a prefix and a document that is a list each give
             // nothing, and the other files are still read.
             h.write(".local/share/lutris/games/a-damaged.yml", "game: [prefix: {\n");
             h.write(".local/share/lutris/games/c-no-prefix.yml", "game:\n  exe: /x.exe\n");
             h.write(".local/share/lutris/games/d-list.yml", "- game\n- prefix\n");
             h.prefix("Games/climb");
             // A runner version that climbs out with ../ is not used as a path, so this prefix is
             // listed with no wine.
             h.write(".local/share/lutris/games/e-climbing-runner.yml",
                     "game:\n  prefix: " + h.at("Games/climb") + "\nwine:\n  version: ../../../bin\n");
             // A prefix that does not exist is not listed.
             h.write(".local/share/lutris/games/f-missing.yml", "game:\n  prefix: " + h.at("Games/gone") + "\n");
             // This .txt file names ~/Games/cf too, yet the list holds cf only once.
             h.write(".local/share/lutris/games/notes.txt", "game:\n  prefix: " + h.at("Games/cf") + "\n");
             // The Flatpak's game keeps its runners below its own .var/app data folder, as the
             // expected wine path shows.
             h.write(".var/app/net.lutris.Lutris/data/lutris/games/flat.yml",
                     "game:\n  prefix: " + h.at("Games/flat") + "\nwine:\n  version: wine-ge-8\n");
         },
         {"lutris ~/Games/cf ~/.local/share/lutris/runners/wine/lutris-7.2-x86_64/bin/wine", "lutris ~/Games/tilde",
          "lutris ~/Games/climb", "lutris ~/Games/flat ~/.var/app/net.lutris.Lutris/data/lutris/runners/wine/wine-ge-8/bin/wine"}},
        {"Bottles: runners, a custom bottles folder, damaged bottles",
         [](const FakeHome& h, Environment&) {
             // A bottle with a Runner gets runners/<Runner>/bin/wine under the bottles data
             // folder. Broken's damaged bottle.yml and NoFile's missing one keep both bottles out
             // of the list.
             h.prefix(".local/share/bottles/bottles/Games");
             h.write(".local/share/bottles/bottles/Games/bottle.yml", "Name: Games\nPath: Games\nRunner: soda-7.0-9\n");
             h.prefix(".local/share/bottles/bottles/Broken");
             h.write(".local/share/bottles/bottles/Broken/bottle.yml", "Name: [\n");
             h.prefix(".local/share/bottles/bottles/NoFile");
             // data.yml moves extra bottles to ~/More, yet the runner for More/CF is still looked
             // for under ~/.local/share/bottles/runners.
             h.write(".local/share/bottles/data.yml", "custom_bottles_path: " + h.at("More") + "\n");
             h.prefix("More/CF");
             h.write("More/CF/bottle.yml", "Name: CF\nRunner: sys-wine-8.0\n");
             // The Flatpak's bottle takes its runner from its own data folder under .var/app.
             h.prefix(".var/app/com.usebottles.bottles/data/bottles/bottles/Flat");
             h.write(".var/app/com.usebottles.bottles/data/bottles/bottles/Flat/bottle.yml", "Runner: caffe-8\n");
         },
         {"bottles ~/.local/share/bottles/bottles/Games ~/.local/share/bottles/runners/soda-7.0-9/bin/wine",
          "bottles ~/More/CF ~/.local/share/bottles/runners/sys-wine-8.0/bin/wine",
          "bottles ~/.var/app/com.usebottles.bottles/data/bottles/bottles/Flat "
          "~/.var/app/com.usebottles.bottles/data/bottles/runners/caffe-8/bin/wine"}},
        {"Steam: every library listed, each once, however the root is reached",
         [](const FakeHome& h, Environment&) {
             // compatdata/30 has no pfx, so only 10 and 20 of the root are listed.
             h.prefix(".local/share/Steam/steamapps/compatdata/10/pfx");
             h.prefix(".local/share/Steam/steamapps/compatdata/20/pfx");
             h.mkdir(".local/share/Steam/steamapps/compatdata/30");  // no pfx yet
             h.mkdir(".steam");
             // The root is also reached as ~/.steam/steam, and the expected spelling is that one.
             // The vdf's entry for .local/share/Steam adds no second copy of 10 or 20.
             fs::create_directory_symlink(h.path() / ".local/share/Steam", h.path() / ".steam/steam");
             h.write(".local/share/Steam/steamapps/libraryfolders.vdf",
                     "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + h.at(".local/share/Steam") +
                         "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + h.at("Library") +
                         "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"30\"\t\t\"123\"\n\t\t}\n\t}\n}\n");
             // The second library is found only through the vdf and adds compatdata/40.
             h.prefix("Library/steamapps/compatdata/40/pfx");
         },
         {"steam ~/.steam/steam/steamapps/compatdata/10/pfx", "steam ~/.steam/steam/steamapps/compatdata/20/pfx",
          "steam ~/Library/steamapps/compatdata/40/pfx"}},
        {"Steam: a damaged libraryfolders.vdf still leaves the root",
         [](const FakeHome& h, Environment&) {
             h.prefix(".local/share/Steam/steamapps/compatdata/10/pfx");
             // The vdf stops inside a string, and the root's own compatdata is still listed.
             h.write(".local/share/Steam/steamapps/libraryfolders.vdf", "\"libraryfolders\" { \"1\" { \"path\" \"");
         },
         {"steam ~/.local/share/Steam/steamapps/compatdata/10/pfx"}},
        {"Heroic: Wine and Proton games, damaged files",
         [](const FakeHome& h, Environment&) {
             h.prefix("Games/Heroic/Prefixes/CF");
             h.prefix("Games/Heroic/Prefixes/Proton/pfx");
             // A Wine game's wineVersion.bin becomes the wine path.
             h.write(".config/heroic/GamesConfig/a.json",
                     "{\"cf\": {\"winePrefix\": \"" + h.at("Games/Heroic/Prefixes/CF") +
                         "\", \"wineVersion\": {\"bin\": \"" + h.at("tools/wine-ge/bin/wine") +
                         "\", \"name\": \"Wine-GE\", \"type\": \"wine\"}}, \"version\": \"v0\", \"explicit\": true}");
             // A Proton game's prefix is its pfx folder, and its bin is not taken as wine.
             h.write(".config/heroic/GamesConfig/b.json",
                     "{\"p\": {\"winePrefix\": \"" + h.at("Games/Heroic/Prefixes/Proton") +
                         "\", \"wineVersion\": {\"bin\": \"/steam/proton\", \"type\": \"proton\"}}}");
             // A cut-off object and an array give nothing.
             h.write(".config/heroic/GamesConfig/c.json", "{\"x\": {\"winePrefix\": ");
             h.write(".config/heroic/GamesConfig/d.json", "[\"winePrefix\"]");
         },
         {"heroic ~/Games/Heroic/Prefixes/CF ~/tools/wine-ge/bin/wine", "heroic ~/Games/Heroic/Prefixes/Proton/pfx"}},
        {"a pipe or a folder among the game files is passed over, not waited on",
         [](const FakeHome& h, Environment&) {
             h.prefix("cf");
             h.mkdir(".config/lutris/games");
             // Opening a named pipe for reading waits for a writer, so reading a.yml would hold
             // the listing up. With b.yml a folder, only c.yml gives a prefix.
             ASSERT_EQ(mkfifo((h.path() / ".config/lutris/games/a.yml").c_str(), 0600), 0);
             h.mkdir(".config/lutris/games/b.yml");
             h.write(".config/lutris/games/c.yml", "game:\n  prefix: " + h.at("cf") + "\n");
         },
         {"lutris ~/cf"}},
        {"PlayOnLinux",
         [](const FakeHome& h, Environment&) {
             h.prefix(".PlayOnLinux/wineprefix/CF");
             // A plain file in wineprefix is no prefix.
             h.write(".PlayOnLinux/wineprefix/readme", "");
         },
         {"playonlinux ~/.PlayOnLinux/wineprefix/CF"}},
        {"all managers in search order; a prefix two managers name is listed by the first",
         [](const FakeHome& h, Environment& env) {
             // A Lutris file names this prefix too, so it appears only as lutris, before the other
             // managers' prefixes.
             h.prefix(".PlayOnLinux/wineprefix/CF");
             h.prefix("heroic");
             h.write(".config/heroic/GamesConfig/a.json", "{\"a\": {\"winePrefix\": \"" + h.at("heroic") + "\"}}");
             h.prefix(".local/share/Steam/steamapps/compatdata/1/pfx");
             h.prefix(".local/share/bottles/bottles/B");
             h.write(".local/share/bottles/bottles/B/bottle.yml", "Runner: r\n");
             h.prefix("lutris");
             h.write(".config/lutris/games/a.yml", "game:\n  prefix: " + h.at("lutris") + "\n");
             h.write(".config/lutris/games/b.yml", "game:\n  prefix: " + h.at(".PlayOnLinux/wineprefix/CF") + "\n");
             h.prefix(".wine");
             h.prefix("own");
             // The expected list gives the search order: WINEPREFIX, ~/.wine, Lutris, Bottles,
             // Steam, Heroic.
             env.winePrefix = h.at("own");
         },
         {"WINEPREFIX ~/own", "home ~/.wine", "lutris ~/lutris", "lutris ~/.PlayOnLinux/wineprefix/CF",
          "bottles ~/.local/share/bottles/bottles/B ~/.local/share/bottles/runners/r/bin/wine",
          "steam ~/.local/share/Steam/steamapps/compatdata/1/pfx", "heroic ~/heroic"}},
        {"XDG folders move the managers' files",
         [](const FakeHome& h, Environment& env) {
             h.prefix("lutris");
             h.write("data/lutris/games/a.yml", "game:\n  prefix: " + h.at("lutris") + "\nwine:\n  version: v\n");
             // With dataHome moved, both the game file and the runner path are found under ~/data
             // instead of ~/.local/share.
             env.dataHome = h.at("data");
         },
         {"lutris ~/lutris ~/data/lutris/runners/wine/v/bin/wine"}},
    };
    for (const auto& c : cases) {
        // Each case gets an empty home and that home's environment.
        FakeHome home;
        Environment env = home.environment();
        c.build(home, env);
        EXPECT_EQ(Listed(home, env), c.expected) << c.name;
    }
}

TEST(KnownWinePrefixesTest, UnreadableManagerFilesAreSkipped) {
    // Root can read a file with no permissions, so the case only holds for other users.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    FakeHome home;
    home.prefix("cf");
    auto file = home.write(".config/lutris/games/cf.yml", "game:\n  prefix: " + home.at("cf") + "\n");
    fs::permissions(file, fs::perms::none);
    // The unreadable file is passed over and leaves nothing, rather than failing the whole
    // listing.
    EXPECT_TRUE(KnownWinePrefixes(home.environment()).empty());
}

// A Steam library on a disk every user may write to (sticky, as it must be to be shared
// safely), holding a prefix of the player's and one another user made there, and a game
// manager's file of another user's in the player's folders.
TEST(KnownWinePrefixesTest, OtherUsersPrefixesAndFilesAreSkippedAndReported) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files away";
    FakeHome home;
    Environment env = home.environment();
    const fs::path games = home.mkdir("mnt/games");
    // Sticky and open to all, so the shared folder itself is no reason to skip; what is skipped
    // must come from the owners below it.
    fs::permissions(games, fs::perms(01777));
    home.prefix("mnt/games/SteamLibrary/steamapps/compatdata/10/pfx");
    const fs::path theirs = home.prefix("mnt/games/SteamLibrary/steamapps/compatdata/20/pfx");
    // The iterator lists what is below compatdata/20 but not compatdata/20 itself, hence the
    // lchown after the loop. lchown leaves any link's target alone.
    for (const auto& entry : fs::recursive_directory_iterator(theirs.parent_path()))
        ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(lchown(theirs.parent_path().c_str(), 65534, 65534), 0);
    // Only the shared library is named; the player's Steam root has no compatdata.
    home.write(".local/share/Steam/steamapps/libraryfolders.vdf",
               "\"libraryfolders\" { \"1\" { \"path\" \"" + home.at("mnt/games/SteamLibrary") + "\" } }");
    home.prefix("lutris");
    const fs::path game = home.write(".config/lutris/games/theirs.yml", "game:\n  prefix: " + home.at("lutris") + "\n");
    // The Lutris file is the other user's, so its prefix is not listed, though that prefix is the
    // player's.
    ASSERT_EQ(chown(game.c_str(), 65534, 65534), 0);

    EXPECT_EQ(Listed(home, env), std::vector<std::string>{"steam ~/mnt/games/SteamLibrary/steamapps/compatdata/10/pfx"});
    // The report names the game file, and for the other user's prefix its user.reg, each with the
    // reason "owner" and itself as the culprit.
    EXPECT_EQ(env.skipped->list(),
              (std::vector<Skipped>{{game.string(), "owner", game.string()},
                                    {theirs.string() + "/user.reg", "owner", theirs.string() + "/user.reg"}}));
    // A second search with the same environment meets the same two again, and the report still
    // holds each path once.
    KnownWinePrefixes(env);
    EXPECT_EQ(env.skipped->list().size(), 2u) << "each said once";
}

TEST(GameManagerFilesTest, SteamLibraryFolders) {
    // Keys match whatever their case, and both the block form and the older numbered-value form
    // give libraries. A path in a deeper block such as apps is not a library, braces that close
    // more than they opened end the reading, and an unterminated string still gives what it holds.
    const struct {
        const char* name;
        std::string vdf;
        std::vector<std::string> expected;
    } cases[] = {
        {"blocks with a path", "\"libraryfolders\" { \"0\" { \"path\" \"/a\" \"label\" \"\" } \"1\" { \"PATH\" \"/b c\" } }",
         {"/a", "/b c"}},
        {"older numbered values", "\"LibraryFolders\"\n{\n\"TimeNextStatsReport\" \"1\"\n\"1\" \"/mnt/games\"\n}", {"/mnt/games"}},
        {"escapes", R"("libraryfolders" { "0" { "path" "/a \"b\"\\c" } })", {"/a \"b\"\\c"}},
        {"comments and bare words", "// x\nlibraryfolders { 0 { path /bare // y\n } }", {"/bare"}},
        {"a path deeper down is not a library", "\"libraryfolders\" { \"0\" { \"apps\" { \"path\" \"/no\" } } }", {}},
        {"unbalanced braces end the reading", "\"libraryfolders\" { } } \"1\" \"/no\"", {}},
        {"an unterminated string", "\"libraryfolders\" { \"1\" \"/a", {"/a"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSteamLibraryFolders(c.vdf), c.expected) << c.name;
}

TEST(GameManagerFilesTest, YamlAndJsonOfOtherShapesGiveNothing) {
    // Each is empty, not a map, has a prefix that is a list, is broken, carries a binary tag or an
    // alias inside its own anchor, or is only tabs; none gives a result.
    for (const char* yaml : {"", "game: 1", "game:\n  prefix: [a]", "[", "game: !!binary x", "&a [*a]", "\t\t"})
        EXPECT_EQ(ParseLutrisGame(yaml), std::nullopt) << yaml;
    // A runner version of the wrong type is dropped, while the prefix stays.
    EXPECT_EQ(ParseLutrisGame("game: {prefix: /p}\nwine: {version: [1]}"), (ManagedPrefix{"/p", ""}));
    EXPECT_EQ(ParseBottle("- a"), std::nullopt);
    // A Runner of the wrong type leaves an empty runner, yet the bottle itself still counts.
    EXPECT_EQ(ParseBottle("Runner: {a: 1}"), (ManagedPrefix{"", ""}));
    // An empty quoted path is no custom path.
    EXPECT_EQ(ParseBottlesCustomPath("custom_bottles_path: ''"), std::nullopt);
    EXPECT_EQ(ParseBottlesCustomPath("custom_bottles_path: /b"), "/b");
    // Each of these gives an empty list: not an object, a game that is not an object, a prefix
    // that is not text or is empty, or broken JSON.
    for (const char* json : {"", "[]", "{\"a\": 1}", "{\"a\": {\"winePrefix\": 2}}", "{\"a\": {\"winePrefix\": \"\"}}", "{"})
        EXPECT_TRUE(ParseHeroicGamesConfig(json).empty()) << json;
    // A wineVersion that is text rather than an object gives no wine path.
    EXPECT_EQ(ParseHeroicGamesConfig("{\"a\": {\"winePrefix\": \"/p\", \"wineVersion\": \"x\"}}"),
              (std::vector<ManagedPrefix>{{"/p", ""}}));
}

// YAML as Lutris and Bottles write it (Python's YAML: a path outside ASCII in double quotes
// with escapes, one that would read as something else in single quotes, a long one folded
// over lines) and as a player may write it by hand.
TEST(GameManagerFilesTest, YamlAsManagersAndPlayersWriteIt) {
    const std::string games = "/home/me/\xe6\xb8\xb8\xe6\x88\x8f";  // 游戏, in UTF-8 as the file holds it
    const struct {
        const char* name;
        std::string yaml;
        std::optional<ManagedPrefix> expected;
    } cases[] = {
        {"escapes in double quotes", "game:\n  prefix: \"/home/me/\\u6E38\\u620F\"\n", ManagedPrefix{games, ""}},
        {"a double-quoted path broken over lines", "game:\n  prefix: \"/home/me/\\\n    \\u6E38\\u620F\"\n",
         ManagedPrefix{games, ""}},
        {"single quotes", "game:\n  prefix: '/home/me/it''s: cf'\nwine:\n  version: '8.0'\n",
         ManagedPrefix{"/home/me/it's: cf", "8.0"}},
        {"a plain path folded over lines", "game:\n  prefix: /home/me/a long\n    folder\nwine:\n  version: 8\n",
         ManagedPrefix{"/home/me/a long folder", "8"}},
        {"the path as it is, in UTF-8", "game:\n  prefix: " + games + "\n", ManagedPrefix{games, ""}},
        {"comments, the markers, a second document",
         "%YAML 1.1\n---\n# mine\ngame: # the game\n  prefix: /p # here\n...\n---\ngame: {prefix: /q}\n",
         ManagedPrefix{"/p", ""}},
        {"an alias", "common: &c\n  prefix: /shared\ngame: *c\nwine:\n  version: &v lutris-8\n",
         ManagedPrefix{"/shared", "lutris-8"}},
        {"an alias of a scalar", "x: &p /p\ngame:\n  prefix: *p\n", ManagedPrefix{"/p", ""}},
        {"a tag", "game:\n  prefix: !!str /p\n", ManagedPrefix{"/p", ""}},
        {"the last of two equal keys, as the managers read them", "game:\n  prefix: /a\n  prefix: /b\n",
         ManagedPrefix{"/b", ""}},
        {"a key in quotes", "\"game\":\n  'prefix': /p\n", ManagedPrefix{"/p", ""}},
        {"null is no prefix", "game:\n  prefix: ~\n", std::nullopt},
        {"nor is nothing", "game:\n  prefix:\n", std::nullopt},
        {"'null' in quotes is a name", "game:\n  prefix: 'null'\n", ManagedPrefix{"null", ""}},
        {"a null runner", "game:\n  prefix: /p\nwine:\n  version: null\n", ManagedPrefix{"/p", ""}},
        {"an alias of no anchor", "game:\n  prefix: *nowhere\n", std::nullopt},
        {"a damaged second document is not read", "game:\n  prefix: /p\n---\n[\n", ManagedPrefix{"/p", ""}},
        {"text after the map", "game:\n  prefix: /p\n]\n", std::nullopt},
        {"not UTF-8", "game:\n  prefix: /\xd3\xce\xcf\xb7\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLutrisGame(c.yaml), c.expected) << c.name;
    // \x39 is an escape in double quotes, and the expected runner name shows it read as 9.
    EXPECT_EQ(ParseBottle("Name: CF\nRunner: \"soda-7.0-\\x39\"\n"), (ManagedPrefix{"", "soda-7.0-9"}));
    // A bottle file with no Runner still counts, with an empty runner.
    EXPECT_EQ(ParseBottle("# no runner\nName: CF\n"), (ManagedPrefix{"", ""}));
    EXPECT_EQ(ParseBottle(""), std::nullopt);
    // A null custom path is none, while a quoted UTF-8 path comes back byte for byte.
    EXPECT_EQ(ParseBottlesCustomPath("custom_bottles_path: null\n"), std::nullopt);
    EXPECT_EQ(ParseBottlesCustomPath("custom_bottles_path: '" + games + "'\n"), games);
}

// The folders the programs keep their files in, and the managers theirs: each XDG variable
// that holds an absolute path, else its place in the home.
TEST(EnvironmentTest, XdgFoldersFromTheirVariablesElseInTheHome) {
    constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> set;  // the others are unset
        std::vector<std::string> expected;                     // home, data, config, cache, state
    };
    // The cases without HOME expect the home from the player's password entry.
    const passwd* player = getpwuid(geteuid());
    ASSERT_NE(player, nullptr);
    const std::string own = player->pw_dir;
    const Case cases[] = {
        {"a home", {{"HOME", "/h"}}, {"/h", "/h/.local/share", "/h/.config", "/h/.cache", "/h/.local/state"}},
        {"absolute variables",
         {{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_CACHE_HOME", "/k"}, {"XDG_STATE_HOME", "/s"}},
         {"/h", "/d", "/c", "/k", "/s"}},
        {"relative or empty ones are ignored",
         {{"HOME", "/h"}, {"XDG_DATA_HOME", "d"}, {"XDG_CONFIG_HOME", ""}, {"XDG_CACHE_HOME", "~/k"}, {"XDG_STATE_HOME", "./s"}},
         {"/h", "/h/.local/share", "/h/.config", "/h/.cache", "/h/.local/state"}},
        {"no HOME: the player's home", {}, {own, own + "/.local/share", own + "/.config", own + "/.cache", own + "/.local/state"}},
        {"an empty HOME too", {{"HOME", ""}}, {own, own + "/.local/share", own + "/.config", own + "/.cache", own + "/.local/state"}},
    };
    std::vector<std::optional<std::string>> saved;
    // Each variable's value, or its absence, is saved so it can be put back exactly after the
    // cases.
    for (const char* v : kVariables) saved.push_back(std::getenv(v) ? std::optional<std::string>(std::getenv(v)) : std::nullopt);
    for (const Case& c : cases) {
        // All five are cleared first, so no case sees what the previous one set.
        for (const char* v : kVariables) unsetenv(v);
        for (const auto& [name, value] : c.set) setenv(name, value, 1);
        const Environment env = Environment::Current();
        EXPECT_EQ((std::vector<std::string>{env.home, env.dataHome, env.configHome, env.cacheHome, env.stateHome}), c.expected)
            << c.name;
    }
    // The checks are EXPECTs, so a failing case does not skip this. Variables that were unset
    // before are unset again rather than set empty.
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i] ? setenv(kVariables[i], saved[i]->c_str(), 1) : unsetenv(kVariables[i]);
}

TEST(WindowsPathTextTest, DrivesOfTheOwnPrefixElseHostForm) {
    FakeHome home;
    auto own = home.prefix("own");
    // z: maps the whole file system, and d: maps the home's data folder.
    fs::create_directory_symlink("/", own / "dosdevices/z:");
    fs::create_directory_symlink(home.path() / "data", own / "dosdevices/d:");
    home.mkdir("data");
    home.prefix("other");
    home.mkdir("other/drive_c/cf");
    // Paths under the own prefix's drive_c take C: although z: reaches them too, just as data/a
    // takes D:. The nearer drive is used before z:.
    EXPECT_EQ(WindowsPathText(home.at("own/drive_c/Games/CF/Client.exe"), own.string()), "C:\\Games\\CF\\Client.exe");
    EXPECT_EQ(WindowsPathText(home.at("own/dosdevices/c:/x"), own.string()), "C:\\x") << "through the drive's link";
    EXPECT_EQ(WindowsPathText(home.at("own/drive_c"), own.string()), "C:\\");
    EXPECT_EQ(WindowsPathText(home.at("data/a"), own.string()), "D:\\a");
    // The host form is Z: followed by the whole host path, with each slash turned into a
    // backslash. It is also given when the prefix passed does not exist.
    Text other = "Z:" + home.str() + "/other/drive_c/cf";
    std::replace(other.begin(), other.end(), '/', '\\');
    EXPECT_EQ(WindowsPathText(home.at("other/drive_c/cf"), own.string()), other);
    EXPECT_EQ(WindowsPathText(home.at("other/drive_c/cf"), home.at("no-prefix")), other);
    // The host form maps back to the same file.
    EXPECT_TRUE(fs::equivalent(HostPath(other, own.string()), home.at("other/drive_c/cf")));
}

// The first exe lies in both prefixes, and the inner one, nearest above it, is expected. The paths
// checked need not exist: x.exe and elsewhere are never made, and a path under no prefix gives an
// empty string.
TEST(PrefixHoldingTest, NearestPrefixAbove) {
    FakeHome home;
    home.prefix("outer");
    home.prefix("outer/drive_c/inner");
    home.write("outer/drive_c/inner/drive_c/cf/QQLogin.exe", "MZ");
    EXPECT_EQ(PrefixHolding(home.at("outer/drive_c/inner/drive_c/cf/QQLogin.exe")), home.at("outer/drive_c/inner"));
    EXPECT_EQ(PrefixHolding(home.at("outer/drive_c/x.exe")), home.at("outer"));
    EXPECT_EQ(PrefixHolding(home.at("elsewhere/x.exe")), "");
}

}  // namespace
}  // namespace zonvex::linux_platform
