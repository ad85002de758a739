// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/skin.h"

#include <gtest/gtest.h>

#include "program/controls.h"
#include "support/fake_platform.h"

namespace zonvex {
namespace {

using testing::TestProgram;

// The library's path beside the program, in the folder FakeSkinLoader reports as the program's;
// the tests compare recorded loads against this exact Text.
const Text kLibrary = "C:\\Zonvex\\SkinH_EL.dll";

// Bytes and Text8 copy a span so it can be compared with what the fakes record: byte vectors in
// the skin loader, strings in FakeFiles.
std::vector<unsigned char> Bytes(std::span<const unsigned char> s) { return {s.begin(), s.end()}; }
std::string Text8(std::span<const unsigned char> s) { return {s.begin(), s.end()}; }

TEST(AttachSkinTest, FirstStartWritesTheLibraryHiddenAndAttachesSkin8) {
    TestProgram t;
    // The program folder must exist for FakeFiles::replaceAll to write the library there; without
    // it the write fails with MissingFolder and the private copy is used instead.
    t.files.addDirectory("C:\\Zonvex");
    t.ui.open(Window::Start);
    EXPECT_EQ(t.files.read(kLibrary), Text8(SkinLibraryImage()));
    // Hiding is checked through PathKey, the form in which FakeFiles keeps its paths.
    EXPECT_TRUE(t.files.hidden.contains(testing::PathKey(kLibrary)));
    EXPECT_EQ(t.skin.loads, std::vector<Text>{kLibrary});
    ASSERT_EQ(t.skin.attached.size(), 1u);
    EXPECT_EQ(t.skin.attached[0], Bytes(BuiltInSkin(8)));
}

// Whatever stands beside the program is left as it is, and only the program's own library
// is loaded from there: a Downloads folder holds whatever a browser was made to save.
TEST(AttachSkinTest, OnlyTheProgramsOwnLibraryBesideItIsLoaded) {
    const std::string own = Text8(SkinLibraryImage());
    std::string sameSize = own;
    // Flips one bit of the middle byte, so the length stays the same and only a byte-by-byte
    // comparison can tell this file from the program's own.
    sameSize[sameSize.size() / 2] ^= 1;
    const Text privateCopy = "C:\\cache\\SkinH_EL.dll";
    struct Case {
        const char* name;
        bool folder;  // a folder of that name, else a file with `content`
        std::string content;
        bool privateCopyWritable;
        // With no path given, opening the start window must throw, and nothing may be loaded.
        std::optional<Text> loaded;  // nothing: fatal
    } cases[] = {
        {"the program's own library, as an earlier start wrote it", false, own, true, kLibrary},
        {"the program's own library, and no private copy possible", false, own, false, kLibrary},
        {"another library of that name", false, "another version", true, privateCopy},
        {"another library of the same size", false, sameSize, true, privateCopy},
        {"the own library with a byte more", false, own + "x", true, privateCopy},
        {"the own library a byte short", false, own.substr(0, own.size() - 1), true, privateCopy},
        {"an empty file", false, "", true, privateCopy},
        {"another library, and no private copy possible", false, "another version", false, std::nullopt},
        {"a folder of that name", true, "", true, privateCopy},
        {"a folder, and no private copy possible", true, "", false, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh program for each case, so a library loaded in one case cannot carry over to the
        // next.
        TestProgram t;
        if (c.folder)
            t.files.addDirectory(kLibrary);
        else
            t.files.addFile(kLibrary, c.content);
        t.skin.privateCopyWritable = c.privateCopyWritable;
        // The private copy goes through FakeSkinLoader::privateCopy and not FakeFiles, so any
        // change here would mean the file beside the program was rewritten or removed.
        auto before = t.files.files;
        if (c.loaded) {
            t.ui.open(Window::Start);
            EXPECT_EQ(t.skin.loads, std::vector<Text>{*c.loaded}) << c.name;
            // A private copy is made exactly when it is the one loaded: one for privateCopy, none
            // for kLibrary.
            EXPECT_EQ(t.skin.privateCopies.size(), *c.loaded == privateCopy ? 1u : 0u) << c.name;
        } else {
            EXPECT_THROW(t.ui.open(Window::Start), std::runtime_error) << c.name;
            EXPECT_TRUE(t.skin.loads.empty()) << "nothing foreign is loaded: " << c.name;
        }
        EXPECT_EQ(t.files.files, before) << c.name;
        // Nothing is hidden, because the program wrote none of these files itself.
        EXPECT_TRUE(t.files.hidden.empty()) << c.name;
    }
}

TEST(AttachSkinTest, AnUnwritableProgramFolderLoadsAPrivateCopy) {
    // With no directories at all, replaceAll finds no parent folder for kLibrary and reports
    // MissingFolder.
    TestProgram t;  // C:\Zonvex does not exist: nothing can be written there
    t.ui.open(Window::Start);
    EXPECT_FALSE(t.files.exists(kLibrary));
    ASSERT_EQ(t.skin.privateCopies.size(), 1u);
    EXPECT_EQ(t.skin.privateCopies[0], Bytes(SkinLibraryImage()));
    EXPECT_EQ(t.skin.loads, std::vector<Text>{"C:\\cache\\SkinH_EL.dll"});
}

// The program's own library beside it that the system still will not load (a folder it
// refuses code from): the program's private copy is loaded, and the file is left as it is.
TEST(AttachSkinTest, ALibraryBesideTheProgramThatCannotBeUsedGivesWayToThePrivateCopy) {
    struct Case {
        const char* name;
        SkinLoader::Result besideProgram, privateCopy;
        bool privateCopyWritable;
        bool fatal;
    } cases[] = {
        {"not loadable", SkinLoader::Result::NotLoadable, SkinLoader::Result::Attached, true, false},
        {"no entry point", SkinLoader::Result::NoEntryPoint, SkinLoader::Result::Attached, true, false},
        {"and no private copy possible", SkinLoader::Result::NotLoadable, SkinLoader::Result::Attached, false, true},
        {"and the private copy unusable too", SkinLoader::Result::NoEntryPoint, SkinLoader::Result::NotLoadable, true,
         true},
    };
    const Text privateCopy = "C:\\cache\\SkinH_EL.dll";
    for (const Case& c : cases) {
        TestProgram t;
        t.files.addFile(kLibrary, Text8(SkinLibraryImage()));
        t.files.addFile("C:\\cf\\crossfire.exe");
        // FakeSkinLoader consults unusableFiles only while nothing is loaded yet, and it answers
        // with the failure mapped to that path.
        t.skin.unusableFiles[kLibrary] = c.besideProgram;
        // The private copy is left out of the map when it should succeed, so its load returns
        // Attached.
        if (c.privateCopy != SkinLoader::Result::Attached) t.skin.unusableFiles[privateCopy] = c.privateCopy;
        t.skin.privateCopyWritable = c.privateCopyWritable;
        const auto before = t.files.files;
        if (c.fatal) {
            EXPECT_THROW(t.ui.open(Window::Start), std::runtime_error) << c.name;
            EXPECT_TRUE(t.skin.loads.empty()) << c.name;
        } else {
            t.ui.open(Window::Start);
            EXPECT_EQ(t.skin.loads, std::vector<Text>{privateCopy}) << c.name;
            EXPECT_EQ(t.skin.privateCopies, std::vector<std::vector<unsigned char>>{Bytes(SkinLibraryImage())}) << c.name;
            ASSERT_EQ(t.skin.attached.size(), 1u) << c.name;
            EXPECT_EQ(t.skin.attached[0], Bytes(BuiltInSkin(8))) << c.name;
            // The next StartWindow uses the library already loaded.
            t.ui.type(Window::Start, start_window::kClientDirField, "C:\\cf");
            t.ui.press(Window::Main, main_window::kBackToStartLink);
            // The second window attaches a second time. No further private copy is made, and loads
            // keeps its single entry.
            EXPECT_EQ(t.skin.attached.size(), 2u) << c.name;
            EXPECT_EQ(t.skin.privateCopies.size(), 1u) << c.name;
        }
        EXPECT_EQ(t.files.files, before) << "the file beside the program is left as it is: " << c.name;
        EXPECT_TRUE(t.files.hidden.empty()) << c.name;
    }
}

TEST(AttachSkinTest, ALibraryThatCannotBeUsedIsFatal) {
    for (auto result : {SkinLoader::Result::NotLoadable, SkinLoader::Result::NoEntryPoint}) {
        TestProgram t;
        t.files.addDirectory("C:\\Zonvex");
        // Every attach fails this way, whatever the path, while the existing C:\Zonvex lets the
        // library be written first.
        t.skin.result = result;
        try {
            t.ui.open(Window::Start);
            // Reached only if opening the window did not throw.
            ADD_FAILURE() << "not fatal";
        } catch (const std::runtime_error& fatal) {
            const std::string message = fatal.what();
            // The fatal message must name both the library and its entry point, whichever of the
            // two failed.
            EXPECT_NE(message.find("SkinH_EL.dll"), std::string::npos) << message;
            EXPECT_NE(message.find("SkinH_AttachRes"), std::string::npos) << message;
        }
    }
}

TEST(AttachSkinTest, EveryStartWindowAttachesAgainWithoutLoadingAgain) {
    TestProgram t;
    t.files.addDirectory("C:\\Zonvex");
    t.files.addFile("C:\\cf\\crossfire.exe");
    t.ui.open(Window::Start);
    t.ui.type(Window::Start, start_window::kClientDirField, "C:\\cf");
    t.ui.press(Window::Main, main_window::kBackToStartLink);
    // The back link must have reopened the start window before its attach count is checked.
    ASSERT_TRUE(t.ui.isOpen(Window::Start));
    EXPECT_EQ(t.skin.attached.size(), 2u);
    // FakeSkinLoader records a load only while loads is empty, so each later attach reuses the
    // loaded library.
    EXPECT_EQ(t.skin.loads.size(), 1u);
    EXPECT_EQ(t.skin.attached[1], Bytes(BuiltInSkin(8)));
}

TEST(BuiltInSkinTest, NumbersOutsideTheSetGiveNothing) {
    // Skins are numbered from 1 through 33; 0 and 34 lie just outside either end, and 1 and 33 are
    // the edges of the set.
    EXPECT_TRUE(BuiltInSkin(0).empty());
    EXPECT_TRUE(BuiltInSkin(34).empty());
    EXPECT_FALSE(BuiltInSkin(1).empty());
    EXPECT_FALSE(BuiltInSkin(33).empty());
}

}  // namespace
}  // namespace zonvex
