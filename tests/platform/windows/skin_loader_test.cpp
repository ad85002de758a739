// SPDX-License-Identifier: GPL-3.0-or-later
// The skin library through LoadLibraryW, with stand-in libraries of the test's own build,
// and its private copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/windows/sapi_voice.h"
#include "platform/windows/skin_loader.h"
#include "windows_test_support.h"

namespace zonvex::windows_platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;

// Six bytes handed to every attach. The expected records show them passed through unchanged, once
// for each attach call.
const unsigned char kSkin[] = {'.', 'S', 'H', 'E', 0, 3};

struct Folders {
    TempFolder folder;
    // The loader member is constructed before the constructor body creates "本地". "本地\Zonvex"
    // itself is never created here, and the private-copy tests show the loader writes it when the
    // parent exists.
    DllSkinLoader loader{folder.at("程序").wstring(), folder.at("本地\\Zonvex").wstring()};
    Folders() { fs::create_directories(folder.at("本地")); }
    // A stand-in library copied under the library's name.
    Text Library(const wchar_t* built, const Text& relative) const {
        const fs::path to = folder.at(relative);
        fs::create_directories(to.parent_path());
        fs::copy_file(testing::BuiltFile(built), to);
        return folder.text(relative);
    }
};

TEST(DllSkinLoaderTest, LoadsOnceAndHandsEverySkinToTheLibrary) {
    Folders f;
    const fs::path record = f.folder.at("record");
    _wputenv_s(L"ZONVEX_SKIN_RECORD", record.c_str());  // where the C library of the stand-in reads it
    const Text library = f.Library(L"zonvex_windows_recording_skin_library.dll", "程序\\SkinH_EL.dll");
    EXPECT_EQ(f.loader.attach(library, kSkin), SkinLoader::Result::Attached);
    // The second path names no file. It still attaches, and the record shows one "load" and two
    // "attach" lines.
    EXPECT_EQ(f.loader.attach(f.folder.text("elsewhere\\SkinH_EL.dll"), kSkin), SkinLoader::Result::Attached)
        << "the library loaded first is used";
    // An empty value removes the variable from the C runtime's environment, so later tests start
    // without a record.
    _wputenv_s(L"ZONVEX_SKIN_RECORD", L"");
    EXPECT_EQ(ReadFile(record.wstring() + L".calls"), "load\nattach 6 [] 0 0 0\nattach 6 [] 0 0 0\n");
    // Twelve bytes: the six skin bytes written once for each of the two attach calls.
    EXPECT_EQ(ReadFile(record.wstring() + L".skin"), std::string(".SHE\0\3.SHE\0\3", 12));
    EXPECT_EQ(f.loader.programDirectory(), ".") << "the current folder, which the host makes the program's";
}

// A player's folder or account name may hold characters GBK lacks: the loader reaches the
// program's folder and its private copy by the names the system gives.
TEST(DllSkinLoaderTest, NamesOutsideGbkAreKeptAsTheSystemGivesThem) {
    TempFolder folder;
    // The Vietnamese and Korean characters have no GBK form, so any GBK round trip of these paths
    // would lose them.
    const fs::path user = folder.path() / L"Nguyễn 사용자", program = user / L"程序", local = user / L"本地";
    fs::create_directories(program);
    fs::create_directories(local);
    fs::copy_file(testing::BuiltFile(L"zonvex_windows_recording_skin_library.dll"), program / L"SkinH_EL.dll");
    const fs::path record = folder.path() / L"record";
    _wputenv_s(L"ZONVEX_SKIN_RECORD", record.c_str());
    {
        // The record is read only after this scope ends and the loader is gone.
        DllSkinLoader loader(program.wstring(), (local / L"Zonvex").wstring());
        EXPECT_EQ(loader.attach(loader.programDirectory() + "\\SkinH_EL.dll", kSkin), SkinLoader::Result::Attached);
    }
    EXPECT_EQ(ReadFile(record.wstring() + L".calls"), "load\nattach 6 [] 0 0 0\n") << "the library beside the program";

    // The private copy: written and loaded where %LOCALAPPDATA% is.
    std::string image = ReadFile(testing::BuiltFile(L"zonvex_windows_recording_skin_library.dll"));
    // Cleared so that the next record holds only the load made through the private copy.
    fs::remove(record.wstring() + L".calls");
    {
        // The program folder "无" does not exist, so the library can only come from the private
        // copy.
        DllSkinLoader loader((user / L"无").wstring(), (local / L"Zonvex").wstring());
        const auto copy = loader.privateCopy({reinterpret_cast<const unsigned char*>(image.data()), image.size()});
        ASSERT_TRUE(copy);
        EXPECT_EQ(ReadFile(local / L"Zonvex" / L"SkinH_EL.dll"), image);
        EXPECT_EQ(loader.attach(*copy, kSkin), SkinLoader::Result::Attached);
    }
    _wputenv_s(L"ZONVEX_SKIN_RECORD", L"");
    EXPECT_EQ(ReadFile(record.wstring() + L".calls"), "load\nattach 6 [] 0 0 0\n") << "the private copy";
}

TEST(DllSkinLoaderTest, ALibraryThatCannotBeUsedIsReported) {
    Folders f;
    f.folder.write("程序\\SkinH_EL.dll", "not a library");
    EXPECT_EQ(f.loader.attach(f.folder.text("程序\\SkinH_EL.dll"), kSkin), SkinLoader::Result::NotLoadable);
    // A path where no file exists is reported the same way as a damaged file.
    EXPECT_EQ(f.loader.attach(f.folder.text("无\\SkinH_EL.dll"), kSkin), SkinLoader::Result::NotLoadable);
    const Text other = f.Library(L"zonvex_windows_no_entry_library.dll", "其他\\SkinH_EL.dll");
    EXPECT_EQ(f.loader.attach(other, kSkin), SkinLoader::Result::NoEntryPoint);
    const Text old = f.Library(L"old_skin_library_32.dll", "旧版\\SkinH_EL.dll");
    // The test process cannot load a 32-bit image, so it counts as not loadable rather than as
    // missing an entry point.
    EXPECT_EQ(f.loader.attach(old, kSkin), SkinLoader::Result::NotLoadable) << "a 32-bit library";

    // After all of them, another library still loads.
    const fs::path record = f.folder.at("record");
    _wputenv_s(L"ZONVEX_SKIN_RECORD", record.c_str());
    // Earlier failures leave nothing loaded, so this library is the first to load, and the record
    // shows exactly one load.
    const Text usable = f.Library(L"zonvex_windows_recording_skin_library.dll", "程序\\可用\\SkinH_EL.dll");
    EXPECT_EQ(f.loader.attach(usable, kSkin), SkinLoader::Result::Attached);
    _wputenv_s(L"ZONVEX_SKIN_RECORD", L"");
    EXPECT_EQ(ReadFile(record.wstring() + L".calls"), "load\nattach 6 [] 0 0 0\n");
}

TEST(DllSkinLoaderTest, ThePrivateCopyIsWrittenOnceAndKeptCurrent) {
    Folders f;
    const unsigned char image[] = {'M', 'Z', 1, 2, 3};
    const Text expected = f.folder.text("本地\\Zonvex\\SkinH_EL.dll");
    EXPECT_EQ(f.loader.privateCopy(image), expected);
    EXPECT_EQ(ReadFile(f.folder.at("本地\\Zonvex\\SkinH_EL.dll")), std::string("MZ\1\2\3", 5));
    EXPECT_EQ(f.loader.privateCopy(image), expected);
    const unsigned char newer[] = {'M', 'Z', 9};
    // The newer three bytes replace the earlier five at the same path, and the same path is
    // returned.
    EXPECT_EQ(f.loader.privateCopy(newer), expected);
    EXPECT_EQ(ReadFile(f.folder.at("本地\\Zonvex\\SkinH_EL.dll")), std::string("MZ\x09", 3));

    DllSkinLoader nowhere(f.folder.at("程序").wstring(), f.folder.at("无\\Zonvex").wstring());
    // The parent folder "无" does not exist, so no copy is made and no path is returned.
    EXPECT_EQ(nowhere.privateCopy(image), std::nullopt);
}

// The new thread never initialises COM, so speak reports failure instead of speaking.
TEST(SapiVoiceTest, NoSpeechWithoutCom) {
    // The host sets COM up for the program's thread; without it there is no voice.
    std::thread([] { EXPECT_FALSE(SapiVoice().speak("恭喜您已经成功转换到体验服一区")); }).join();
}

}  // namespace
}  // namespace zonvex::windows_platform
