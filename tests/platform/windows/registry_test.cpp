// SPDX-License-Identifier: GPL-3.0-or-later
// HKEY_CURRENT_USER through the real registry functions, on values the test writes into a
// key of its own in the test run's prefix.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/windows/files.h"
#include "platform/windows/registry.h"
#include "platform/windows/text_boundary.h"
#include "windows_test_support.h"

namespace zonvex::windows_platform {
namespace {

using zonvex::testing::TempFolder;

class WindowsRegistryTest : public ::testing::Test {
protected:
    // The process id in the key lets runs in the same prefix not meet, and the last part of the
    // path carries characters outside ASCII, so the reader has to pass the key name through wide
    // text.
    WindowsRegistryTest() : key_(L"Software\\Zonvex test " + std::to_wstring(GetCurrentProcessId()) + L"\\穿越火线") {
        RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle_, nullptr);
    }
    // Deletes from the parent of key_, found by its last backslash: "Software\Zonvex test <id>".
    // This removes the whole per-process tree, not only the key the tests write into.
    ~WindowsRegistryTest() override {
        RegCloseKey(handle_);
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.substr(0, key_.rfind(L'\\')).c_str());
    }
    void Set(const wchar_t* name, DWORD type, const void* data, size_t bytes) {
        ASSERT_EQ(RegSetValueExW(handle_, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes)),
                  ERROR_SUCCESS);
    }
    // The byte count includes the terminating zero, so L"x" is stored as 4 bytes; Set is called
    // directly where a value must be stored without one.
    void SetString(const wchar_t* name, DWORD type, const std::wstring& text) {
        Set(name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
    // Each call builds a fresh CurrentUserRegistry with no installation check, so the value is
    // read as the plain reader would read it.
    std::optional<Text> Read(const Text& value) const { return CurrentUserRegistry().currentUserString(Narrow(key_), value); }

    std::wstring key_;
    HKEY handle_ = nullptr;
};

TEST_F(WindowsRegistryTest, StringValuesAreReadAsTexts) {
    SetString(L"install", REG_SZ, L"D:\\游戏\\穿越火线\\rude\\Client.exe");
    SetString(L"Mixed", REG_SZ, L"x");
    SetString(L"not gbk", REG_SZ, L"C:\\\xAC00\\\xD83D\xDE00\\Gr\xF6\xDF" L"e");  // Korean, an emoji, German
    SetString(L"lone surrogate", REG_SZ, L"C:\\a\xD800" L"b");  // a name NTFS allows
    // Six bytes and no terminating zero: the reader must end the text at the stored size rather
    // than at a zero it expects.
    Set(L"unterminated", REG_SZ, L"abc", 3 * sizeof(wchar_t));
    SetString(L"", REG_SZ, L"default");
    EXPECT_EQ(Read("install"), "D:\\游戏\\穿越火线\\rude\\Client.exe");
    EXPECT_EQ(Read("MIXED"), "x") << "names ignore letter case";
    EXPECT_EQ(Wide(Read("not gbk").value_or("")), L"C:\\\xAC00\\\xD83D\xDE00\\Gr\xF6\xDF" L"e") << "every character kept";
    EXPECT_EQ(Wide(Read("lone surrogate").value_or("")), L"C:\\a\xD800" L"b");
    EXPECT_EQ(Read("unterminated"), "abc");
    EXPECT_EQ(Read(""), "default");
}

TEST_F(WindowsRegistryTest, ExpandableValuesHaveTheirVariablesExpanded) {
    SetString(L"install", REG_EXPAND_SZ, L"%ProgramFiles%\\穿越火线");
    SetString(L"unknown", REG_EXPAND_SZ, L"%NO_SUCH_VARIABLE_ZONVEX%\\a");
    wchar_t programFiles[MAX_PATH];
    // When the buffer is large enough, the count returned excludes the terminator, so it serves
    // directly as the length of the expected prefix.
    const DWORD n = GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(Read("install"), Narrow(std::wstring(programFiles, n)) + "\\穿越火线");
    // A reference to a variable that is not set stays in the text, percent signs included.
    EXPECT_EQ(Read("unknown"), "%NO_SUCH_VARIABLE_ZONVEX%\\a");
}

// A variable of the test process, set for one test and put back afterwards.
class ScopedVariable {
public:
    ScopedVariable(std::wstring name, const wchar_t* value) : name_(std::move(name)) {
        std::wstring old(32768, L'\0');
        const DWORD n = GetEnvironmentVariableW(name_.c_str(), old.data(), static_cast<DWORD>(old.size()));
        // A count of 0 means the variable was not set. old_ then stays empty, and the destructor
        // passes nullptr, which removes the variable instead of setting it to an empty string.
        if (n > 0 && n < old.size()) old_ = old.substr(0, n);
        SetEnvironmentVariableW(name_.c_str(), value);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::wstring name_;
    std::optional<std::wstring> old_;
};

// 32766 characters plus the terminator make 32767, so "fits" expands exactly to the limit. One
// more character in "one over", or the value twice in "twice", goes past it, and the read then
// gives the stored text unexpanded.
TEST_F(WindowsRegistryTest, AnExpansionLongerThanWindowsGivesIsTakenAsWritten) {
    const std::wstring longest(32766, L'x');  // with its terminating zero, as long as one may be
    ScopedVariable big(L"ZONVEX_TEST_BIG", longest.c_str());
    SetString(L"fits", REG_EXPAND_SZ, L"%ZONVEX_TEST_BIG%");
    SetString(L"one over", REG_EXPAND_SZ, L"%ZONVEX_TEST_BIG%y");
    SetString(L"twice", REG_EXPAND_SZ, L"%ZONVEX_TEST_BIG%\\%zonvex_test_big%");
    EXPECT_EQ(Read("fits"), Narrow(longest));
    EXPECT_EQ(Read("one over"), "%ZONVEX_TEST_BIG%y");
    EXPECT_EQ(Read("twice"), "%ZONVEX_TEST_BIG%\\%zonvex_test_big%");
}

// The process's folders pointed at a folder of the test's own, where it installs the client
// (crossfire.exe) in the 64-bit or the 32-bit folder, or both, or neither.
TEST_F(WindowsRegistryTest, The32BitFoldersAreTriedWhenThe64BitOnesHoldNoInstallation) {
    TempFolder folder;
    const std::wstring root = folder.path().wstring();
    ScopedVariable programFiles(L"ProgramFiles", (root + L"\\64").c_str());
    ScopedVariable programFilesX86(L"ProgramFiles(x86)", (root + L"\\32").c_str());
    ScopedVariable commonFiles(L"CommonProgramFiles", (root + L"\\64\\Common").c_str());
    ScopedVariable commonFilesX86(L"CommonProgramFiles(x86)", (root + L"\\32\\Common").c_str());
    // Used by the last case: "%ZONVEX_TEST_A%" becomes "a". Its closing percent sign is consumed,
    // so the "ProgramFiles%" that follows is plain text and the result is "aProgramFiles%".
    ScopedVariable other(L"ZONVEX_TEST_A", L"a");
    const Files files;
    // The check receives each candidate expansion, removes "\rude\Client.exe" in any ASCII case
    // and looks for crossfire.exe in what is left. For example, "~\32\穿越火线\rude\Client.exe" is
    // checked as "~\32\穿越火线\crossfire.exe", and "~\32\cf" as "~\32\cf\crossfire.exe".
    const CurrentUserRegistry registry([&](const Text& value) {
        return files.exists(RemoveAllIgnoringAsciiCase(value, "\\rude\\Client.exe") + "\\crossfire.exe");
    });
    const std::wstring client = L"%ProgramFiles%\\穿越火线\\rude\\Client.exe";
    const struct {
        const char* name;
        DWORD type;
        std::wstring data;
        std::vector<Text> installed;  // folders below the test's own
        Text expected;                // the same, "~" standing for the test's folder
    } cases[] = {
        {"32-bit only", REG_EXPAND_SZ, client, {"32\\穿越火线"}, "~\\32\\穿越火线\\rude\\Client.exe"},
        {"both: the 64-bit one", REG_EXPAND_SZ, client, {"32\\穿越火线", "64\\穿越火线"}, "~\\64\\穿越火线\\rude\\Client.exe"},
        {"neither: as a 64-bit program expands it", REG_EXPAND_SZ, client, {}, "~\\64\\穿越火线\\rude\\Client.exe"},
        {"the name in any letter case", REG_EXPAND_SZ, L"%PROGRAMfiles%\\cf", {"32\\cf"}, "~\\32\\cf"},
        {"%CommonProgramFiles%", REG_EXPAND_SZ, L"%CommonProgramFiles%\\cf", {"32\\Common\\cf"}, "~\\32\\Common\\cf"},
        {"a plain string is not expanded", REG_SZ, client, {"32\\穿越火线"}, "%ProgramFiles%\\穿越火线\\rude\\Client.exe"},
        {"no reference of its own", REG_EXPAND_SZ, L"%ZONVEX_TEST_A%ProgramFiles%", {"32"}, "aProgramFiles%"},
    };
    const Text home = folder.text();
    for (const auto& c : cases) {
        // Each case installs its own folders and removes them again at the end, so no case sees a
        // crossfire.exe left by an earlier one.
        for (const Text& installed : c.installed) folder.write(installed + "\\crossfire.exe", "MZ");
        SetString(L"install", c.type, c.data);
        Text expected = c.expected;
        if (expected[0] == '~') expected.replace(0, 1, home);
        EXPECT_EQ(registry.currentUserString(Narrow(key_), "install"), expected) << c.name;
        for (const Text& installed : c.installed) DeleteFileW(folder.at(installed + "\\crossfire.exe").c_str());
    }
    // Where there are no 32-bit folders, there is nothing else to try.
    folder.write("32\\穿越火线\\crossfire.exe", "MZ");
    SetString(L"install", REG_EXPAND_SZ, client);
    {
        // With ProgramFiles(x86) unset there is no 32-bit expansion to try, so the 64-bit one is
        // returned even though a 32-bit installation exists.
        ScopedVariable none(L"ProgramFiles(x86)", nullptr);
        EXPECT_EQ(registry.currentUserString(Narrow(key_), "install"), home + "\\64\\穿越火线\\rude\\Client.exe");
    }
    // Without a check, the 64-bit expansion is taken as it is.
    EXPECT_EQ(Read("install"), home + "\\64\\穿越火线\\rude\\Client.exe");
}

TEST_F(WindowsRegistryTest, AnythingElseIsNoString) {
    const DWORD number = 7;
    Set(L"dword", REG_DWORD, &number, sizeof number);
    Set(L"binary", REG_BINARY, "C:\\", 3);
    // Each string has its own zero, and the array adds a final one, so sizeof covers the double
    // terminator that ends the list.
    const wchar_t multi[] = L"C:\\a\0C:\\b\0";
    Set(L"multi", REG_MULTI_SZ, multi, sizeof multi);
    for (const char* name : {"dword", "binary", "multi", "missing"}) EXPECT_EQ(Read(name), std::nullopt) << name;
    // A key that does not exist reads as no string, like a missing value.
    EXPECT_EQ(CurrentUserRegistry().currentUserString("Software\\Zonvex no such key", "install"), std::nullopt);
}

TEST_F(WindowsRegistryTest, LongValuesAreReadWhole) {
    // 5003 characters take (5003 + 1) × 2 = 10008 bytes with the terminator, far more than a
    // MAX_PATH-sized buffer holds.
    const std::wstring path = L"C:\\" + std::wstring(5000, L'长');
    SetString(L"long", REG_SZ, path);
    EXPECT_EQ(Read("long"), Narrow(path));
}

}  // namespace
}  // namespace zonvex::windows_platform
