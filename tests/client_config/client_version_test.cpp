// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/client_version.h"

#include <gtest/gtest.h>

#include "bulletins/bulletins.h"
#include "client_config/client_status.h"
#include "client_config/stamp.h"
#include "client_config/switching.h"
#include "program/controls.h"
#include "support/fake_platform.h"
#include "support/utf8.h"

namespace zonvex {
namespace {

using testing::U8;

// Test sources are GBK; characters GBK lacks are written in UTF-8 and converted, as a page
// or a window gives them.
Text Gb(std::u8string_view utf8) { return Utf8ToGb18030(U8(utf8)); }

// Every refusal's words begin with this text; each case's refusal is the part that follows it.
const Text kMustBe = "版本号只能由数字和点组成，例如 1.0.331.601：";

// What the version reads as: the version, or the refusal's words.
struct VersionCase {
    const char* name;
    Text text;
    Text version;  // empty: refused
    Text refusal;  // after kMustBe
};

// Shared by four tests below. Accepted cases show what is normalised: blanks of every kind around
// the text are dropped, full-width digits and dots and the ideographic full stop become ASCII, and
// leading zeros stay. Refused cases show the limits: only digits and dots, two to six parts, at
// most nine digits a part. 300 digits in one part is refused for its length while 1 alone is
// refused as a single part, so the digit limit is reported before the part count.
const VersionCase kVersionCases[] = {
    {"plain", "1.0.331.601", "1.0.331.601", ""},
    {"ASCII blanks around", "  1.0.331.601  ", "1.0.331.601", ""},
    {"tabs and line breaks around", "\t1.0.331.601\r\n", "1.0.331.601", ""},
    {"a line break first", "\n1.0.331.601", "1.0.331.601", ""},
    {"full-width blanks around", "　1.0.331.601　", "1.0.331.601", ""},
    {"no-break spaces around", Gb(u8"\u00a01.0.331.601\u00a0"), "1.0.331.601", ""},
    {"a zero-width space and a byte-order mark around", Gb(u8"\ufeff1.0.331.601\u200b"), "1.0.331.601", ""},
    {"full-width digits and dots", "１．０．３３１．６０１", "1.0.331.601", ""},
    {"a Chinese input method's dots", "1。0。331。601", "1.0.331.601", ""},
    {"two parts", "1.0", "1.0", ""},
    {"six parts", "1.2.3.4.5.6", "1.2.3.4.5.6", ""},
    {"nine digits", "123456789.0", "123456789.0", ""},
    {"leading zeros kept", "01.00", "01.00", ""},

    {"nothing", "", "", "版本号是空的。"},
    {"only blanks", " 　\r\n", "", "版本号是空的。"},
    {"full-width digits alone are one part", "１２３", "", "至少要有两段数字，用点隔开。"},
    {"letters", "abc", "", "不能有“a”。"},
    {"a letter after the version", "1.0.331.601a", "", "不能有“a”。"},
    {"an emoji", Gb(u8"1.0.331.601\U0001F600"), "", "不能有“" + Gb(u8"\U0001F600") + "”。"},
    {"Hangul", Gb(u8"한국1.0"), "", "不能有“" + Gb(u8"한") + "”。"},
    {"a question mark", "??1.0", "", "不能有“?”。"},
    {"Chinese", "版本1.0", "", "不能有“版”。"},
    {"a tag", "<b>1.0.332.602</b>", "", "不能有“<”。"},
    {"an entity typed is no entity", "&nbsp;1.0", "", "不能有“&”。"},
    {"an option word", "--json", "", "不能有“-”。"},
    {"a blank inside", "1.0 331", "", "数字中间不能有空格。"},
    {"a full-width blank inside", "1.0　331", "", "数字中间不能有空格。"},
    {"a line break inside", "1.0\n331", "", "数字中间不能换行。"},
    {"a zero-width space inside", Gb(u8"1.0\u200b.331"), "", "中间有看不见的字符。"},
    {"a control character", "1.0\x1b[2J", "", "不能有控制字符 \\x1b。"},
    {"a zero byte", std::string("1.0\0.2", 6), "", "不能有控制字符 \\x00。"},
    {"a lone lead byte at the end", "1.0\x81", "", "不能有“\x81”。"},
    {"a dot first", ".1.0", "", "点的两边都要有数字。"},
    {"a dot last", "1.0.", "", "点的两边都要有数字。"},
    {"two dots in a row", "1..0", "", "点的两边都要有数字。"},
    {"one part", "1", "", "至少要有两段数字，用点隔开。"},
    {"seven parts", "1.2.3.4.5.6.7", "", "最多只能有六段数字。"},
    {"ten digits", "1234567890.0", "", "每段数字最多九位。"},
    {"300 digits", Text(300, '1'), "", "每段数字最多九位。"},
    {"300 characters of parts", [] {
         // Grows 1 into 1.1.1… two characters at a time until it reaches 300: it ends with 301
         // characters and 151 parts, and is refused for its part count.
         Text t = "1";
         while (t.size() < 300) t += ".1";
         return t;
     }(),
     "", "最多只能有六段数字。"},
};

// ReadClientVersion yields the normalised version as Text, or a VersionRefusal that
// VersionRefusalText turns into kMustBe plus the reason.
TEST(ClientVersionTest, AVersionIsDecimalNumbersSeparatedByDots) {
    for (const VersionCase& c : kVersionCases) {
        const std::variant<Text, VersionRefusal> read = ReadClientVersion(c.text);
        // An empty expected version marks a case that must be refused.
        if (!c.version.empty()) {
            ASSERT_TRUE(std::holds_alternative<Text>(read)) << c.name;
            EXPECT_EQ(std::get<Text>(read), c.version) << c.name;
        } else {
            ASSERT_TRUE(std::holds_alternative<VersionRefusal>(read)) << c.name;
            EXPECT_EQ(VersionRefusalText(std::get<VersionRefusal>(read)), kMustBe + c.refusal) << c.name;
        }
    }
}

// The files a switch writes hold the version as it was read, and reading them back gives
// the same text: nothing of it is lost or added on the way.
TEST(ClientVersionTest, StampedAndReadBackAVersionIsTheSameText) {
    testing::FakeFiles files;
    files.addFile("C:\\cf\\crossfire.exe");
    // With the executable and this directory in place, the switch is expected to succeed for every
    // accepted case.
    files.addDirectory("C:\\cf\\RUDE\\config");
    for (const VersionCase& c : kVersionCases) {
        // Refused cases are skipped, since std::get<Text> would throw std::bad_variant_access on a
        // refusal.
        if (c.version.empty()) continue;
        const Text version = std::get<Text>(ReadClientVersion(c.text));
        ASSERT_EQ(SwitchInstallation(files, testing::kDataFolder, "C:\\cf", ZoneProfile::TestZone2, version).outcome, SwitchOutcome::Switched)
            << c.name;
        // The status read back must equal the normalised version, not the typed text: for example,
        // １．０．３３１．６０１ reads back as 1.0.331.601.
        EXPECT_EQ(ReadClientStatus(files, "C:\\cf").version, std::optional<Text>(c.version)) << c.name;
    }
}

// AsPageShowsIt removes tags and decodes character references once, and leaves anything it cannot
// read as written.
TEST(ClientVersionTest, APageValueIsReadAsThePageShowsIt) {
    const struct {
        std::string html;
        Text shown;
    } cases[] = {
        {"1.0.332.602", "1.0.332.602"},
        {"<b>1.0.332.602</b>", "1.0.332.602"},
        {"<span style=\"color:red\">1.0</span>.332", "1.0.332"},
        {"&nbsp;1.0.332.602&nbsp;", " 1.0.332.602 "},
        {"&#160;&#xA0;1.0", "  1.0"},
        {"&#65297;.&#x30;", "１.0"},
        {"&lt;b&gt;1.0&lt;/b&gt;", "<b>1.0</b>"},  // a reference is no tag
        {"&amp;nbsp;", "&nbsp;"},
        {"&#12288;1.0", "　1.0"},
        {"1 < 2", "1 < 2"},                    // a "<" that nothing closes
        {"&unknown; &#0; &#xD800; &#99999999;", "&unknown; &#0; &#xD800; &#99999999;"},
        {"a & b;", "a & b;"},
        {"<b>已经停服</b>", "已经停服"},
    };
    // Named, decimal and hexadecimal references are decoded. Unknown names, zero, surrogates and
    // out-of-range values stay as written. The text a decoded &lt; produces is not parsed as a
    // tag, &amp;nbsp; decodes to a literal &nbsp; and goes no further, and a lone & or an unclosed
    // < is kept.
    for (const auto& c : cases) EXPECT_EQ(AsPageShowsIt(c.html), c.shown) << c.html;
}

// ReadRecommendation reads the value as the page shows it and trims it. Nothing left gives
// Missing, the given stop word alone gives StopWord, and a version gives Version in normalised
// form. Anything else gives NotAVersion, with a short reason as its caption.
TEST(ClientVersionTest, APageValueIsAVersionTheStopWordOrNeither) {
    using Kind = Recommendation::Kind;
    const struct {
        std::string value;  // between the marker and 版本 on the page
        // An empty stop word accepts none, so 已经停服 is then no version; a stop word must also be
        // the whole value, so 已经停服了 is refused.
        Text stopWord;
        Kind kind;
        Text text;     // the version or the stop word
        Text caption;  // what its label says
    } cases[] = {
        {"1.0.332.602", "", Kind::Version, "1.0.332.602", "1.0.332.602"},
        {" \r\n1.0.332.602\r\n ", "", Kind::Version, "1.0.332.602", "1.0.332.602"},
        {"<b>1.0.332.602</b>", "", Kind::Version, "1.0.332.602", "1.0.332.602"},
        {"&nbsp;1.0.332.602", "", Kind::Version, "1.0.332.602", "1.0.332.602"},
        {"１．０．３３２", "", Kind::Version, "1.0.332", "1.0.332"},
        {"", "", Kind::Missing, "", "获取失败"},
        {" <br> &nbsp;", "", Kind::Missing, "", "获取失败"},
        {"已经停服", "已经停服", Kind::StopWord, "已经停服", "已经停服"},
        {" <b>已经停服</b> ", "已经停服", Kind::StopWord, "已经停服", "已经停服"},
        {"已经停服", "", Kind::NotAVersion, "", "获取失败：有数字和点以外的字"},
        {"已经停服了", "已经停服", Kind::NotAVersion, "", "获取失败：有数字和点以外的字"},
        {"待定", "", Kind::NotAVersion, "", "获取失败：有数字和点以外的字"},
        {"1.0 .332", "", Kind::NotAVersion, "", "获取失败：中间有空格"},
        {"1.0\n332", "", Kind::NotAVersion, "", "获取失败：中间有换行"},
        {"1.0\x07", "", Kind::NotAVersion, "", "获取失败：有控制字符"},
        {"1.0.", "", Kind::NotAVersion, "", "获取失败：点的两边缺数字"},
        {"1", "", Kind::NotAVersion, "", "获取失败：段数太少"},
        {"1.2.3.4.5.6.7", "", Kind::NotAVersion, "", "获取失败：段数太多"},
        {std::string(300, '9') + ".1", "", Kind::NotAVersion, "", "获取失败：数字太长"},
        // A version longer than the label's line, which it could not break, is shown cut.
        {"1.0.1234.5678", "", Kind::Version, "1.0.1234.5678", "1.0.1234.5678"},
        {"123456789.123456789.1", "", Kind::Version, "123456789.123456789.1", "123456789.12…"},
    };
    for (const auto& c : cases) {
        const Recommendation r = ReadRecommendation(c.value, c.stopWord);
        EXPECT_EQ(r.kind, c.kind) << c.value;
        EXPECT_EQ(r.text, c.text) << c.value;
        // A 13-character version such as 1.0.1234.5678 shows whole, while the 21-character
        // 123456789.123456789.1 is cut to its first 12 characters plus an ellipsis.
        EXPECT_EQ(RecommendationCaption(r), c.caption) << c.value;
    }
}

// A label under 推荐填写 has room for two lines of eight Chinese characters: no caption it
// can be given says more.
TEST(ClientVersionTest, EveryCaptionOfAValueThatIsNoVersionFitsItsLabel) {
    for (const VersionCase& c : kVersionCases) {
        const std::variant<Text, VersionRefusal> read = ReadClientVersion(c.text);
        if (const VersionRefusal* refusal = std::get_if<VersionRefusal>(&read)) {
            // 2u * 2 * 8 is 32 bytes: two lines of eight Chinese characters at two bytes each in
            // GBK, since size() counts bytes.
            EXPECT_LE(VersionRefusalCaption(*refusal).size(), 2u * 2 * 8) << c.name;
        }
    }
}

// The version field as the player uses it: typed text that is no version is refused in
// words and nothing is written; a version with blanks or full-width digits is stamped as
// the version it is.
TEST(ClientVersionTest, TheVersionFieldSwitchesOnlyToAVersion) {
    const Text dir = "C:\\cf";
    const Text versionData = dir + "\\RUDE\\mmog_data.xml";
    for (const VersionCase& c : kVersionCases) {
        if (c.text.empty() || TrimmedOfBlanks(c.text).empty()) continue;  // an empty field takes the recommendation
        testing::TestProgram t;
        t.files.addFile(dir + "\\crossfire.exe");
        // Both files start as old, so a refused version can be checked to have left the version
        // data unwritten.
        t.files.addFile(dir + "\\RUDE\\config\\dirserver.xml", "old");
        t.files.addFile(versionData, "old");
        t.ui.open(Window::Start);
        t.ui.type(Window::Start, start_window::kClientDirField, dir);
        // The versions page names zone 1's version, so zone 1 has a recommendation when its button
        // is clicked; the typed text is still what gets checked.
        t.http.pages[testing::kVersionsPage] = U8(u8"体验服一：1.0.1版本");
        t.ui.tick(Window::Main, main_window::kRefreshTimer);
        // Messages from opening and refreshing are dropped, so only the click's message is
        // compared.
        t.ui.messages.clear();
        t.ui.type(Window::Main, main_window::kVersionField, c.text);
        t.ui.click(Window::Main, main_window::kZone1Button);
        if (c.version.empty()) {
            EXPECT_EQ(t.ui.messages, std::vector<Text>{kMustBe + c.refusal}) << c.name;
            EXPECT_EQ(t.files.read(versionData), "old") << c.name;
            // The refused text stays in the field so the player can correct it.
            EXPECT_EQ(t.ui.text(Window::Main, main_window::kVersionField), c.text) << c.name << ": kept to be mended";
            // No client is started after a refusal.
            EXPECT_TRUE(t.starter.started.empty()) << c.name;
        } else {
            // The version data holds the stamped normalised version, so blanks or full-width
            // digits that were typed never reach the file.
            EXPECT_EQ(t.files.read(versionData), StampedVersionData(c.version)) << c.name;
            EXPECT_EQ(t.ui.text(Window::Main, main_window::kVersionLine), VersionLine(c.version)) << c.name;
        }
    }
}

}  // namespace
}  // namespace zonvex
