// SPDX-License-Identifier: GPL-3.0-or-later
// The stack protector's guard and _FORTIFY_SOURCE's checks the Windows binaries carry
// (src/platform/windows/stack_guard.c), in a program built as zonvex.exe is: the guard is
// random, set before the program's first constructor and different at each start; an overrun
// stack buffer and a checked copy that does not fit end the process at once, with Windows'
// status for an overrun buffer; checked copies that fit do what the plain functions do.
//
// Run with --print-guard, the program prints its guard and ends (the tests start it so).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

extern "C" {
extern uintptr_t __stack_chk_guard;
void* __memcpy_chk(void*, const void*, size_t, size_t);
void* __memmove_chk(void*, const void*, size_t, size_t);
void* __mempcpy_chk(void*, const void*, size_t, size_t);
void* __memset_chk(void*, int, size_t, size_t);
char* __strcpy_chk(char*, const char*, size_t);
char* __stpcpy_chk(char*, const char*, size_t);
char* __strncpy_chk(char*, const char*, size_t, size_t);
char* __strcat_chk(char*, const char*, size_t);
char* __strncat_chk(char*, const char*, size_t, size_t);
}

namespace {

constexpr uintptr_t kUnseeded = 0xff0a0000;  // the guard's value before it is seeded
const int kOverrunStatus = static_cast<int>(STATUS_STACK_BUFFER_OVERRUN);

// The guard as the first constructor of the program finds it.
uintptr_t guardAtFirstConstructor;
__attribute__((constructor(101))) void NoteTheGuard() { guardAtFirstConstructor = __stack_chk_guard; }

// Sizes the compiler cannot see through, so that every check happens at run time.
size_t Opaque(size_t size) {
    volatile size_t hidden = size;
    return hidden;
}

// Writes `bytes` bytes into a 16-byte array on its own stack, past it when there are more.
__attribute__((noinline)) void FillLocalArray(size_t bytes) {
    char array[16];
    volatile char* at = array;
    for (size_t i = 0; i < bytes; ++i) at[i] = 'x';
}

// This program's guard as another start of it prints it.
uintptr_t GuardOfAnotherStart() {
    wchar_t self[MAX_PATH];
    EXPECT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    EXPECT_TRUE(CreatePipe(&read, &write, &inherit, 0));
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --print-guard";
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &process));
    CloseHandle(write);
    std::string printed;
    char chunk[64];
    DWORD got = 0;
    while (ReadFile(read, chunk, sizeof chunk, &got, nullptr) && got > 0) printed.append(chunk, got);
    CloseHandle(read);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return std::stoull(printed, nullptr, 16);
}

TEST(StackGuardTest, IsRandomAndSetBeforeTheFirstConstructor) {
    EXPECT_NE(__stack_chk_guard, kUnseeded);
    EXPECT_EQ(guardAtFirstConstructor, __stack_chk_guard);
    EXPECT_EQ(__stack_chk_guard & 0xff, 0u) << "the lowest byte stops string copies";
    EXPECT_NE(__stack_chk_guard >> 8, 0u);
}

TEST(StackGuardTest, EachStartHasItsOwn) {
    const uintptr_t first = GuardOfAnotherStart(), second = GuardOfAnotherStart();
    EXPECT_NE(first, kUnseeded);
    EXPECT_NE(first, second);
    EXPECT_NE(first, __stack_chk_guard);
    EXPECT_NE(second, __stack_chk_guard);
}

TEST(StackGuardTest, AFunctionWithinItsArrayReturns) {
    FillLocalArray(16);
    SUCCEED();
}

TEST(StackGuardTest, AnOverrunStackArrayEndsTheProcessAtOnce) {
    EXPECT_EXIT(
        {
            FillLocalArray(Opaque(64));
            std::fputs("returned from the overrun function\n", stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(kOverrunStatus), "stack smashing detected \\*\\*\\*: terminated");
}

// Checked copies that fit, with the destination's size as the compiler would pass it.
TEST(StackGuardTest, CheckedCopiesThatFitAreThePlainOnes) {
    char to[8] = "abc";
    EXPECT_EQ(__memcpy_chk(to, "wxyz", Opaque(4), sizeof to), to);
    EXPECT_STREQ(to, "wxyz");
    EXPECT_EQ(__memmove_chk(to + 1, to, Opaque(4), sizeof to - 1), to + 1);
    EXPECT_STREQ(to, "wwxyz");
    EXPECT_EQ(__mempcpy_chk(to, "12345678", Opaque(8), sizeof to), to + 8);
    EXPECT_EQ(std::memcmp(to, "12345678", 8), 0);
    EXPECT_EQ(__memset_chk(to, 'q', Opaque(8), sizeof to), to);
    EXPECT_EQ(std::memcmp(to, "qqqqqqqq", 8), 0);
    EXPECT_EQ(__strcpy_chk(to, "1234567", sizeof to), to);
    EXPECT_STREQ(to, "1234567");
    EXPECT_EQ(__stpcpy_chk(to, "abc", sizeof to), to + 3);
    EXPECT_STREQ(to, "abc");
    EXPECT_EQ(__strcat_chk(to, "defg", sizeof to), to);
    EXPECT_STREQ(to, "abcdefg");
    EXPECT_EQ(__strncpy_chk(to, "xy", Opaque(8), sizeof to), to);
    EXPECT_EQ(std::memcmp(to, "xy\0\0\0\0\0\0", 8), 0) << "strncpy fills the rest with zeros";
    EXPECT_EQ(__strncpy_chk(to, "123456789", Opaque(3), sizeof to), to);
    EXPECT_EQ(std::memcmp(to, "123\0", 4), 0) << "three characters, the rest as it was";
    EXPECT_EQ(__strncat_chk(to, "45678", Opaque(2), sizeof to), to);
    EXPECT_STREQ(to, "12345");
    EXPECT_EQ(__strncat_chk(to, "67", Opaque(5), sizeof to), to);
    EXPECT_STREQ(to, "1234567");
}

// Each checked copy one character too long for its destination.
TEST(StackGuardTest, ACheckedCopyThatDoesNotFitEndsTheProcessAtOnce) {
    const struct {
        const char* name;
        void (*copy)(char (&to)[8]);
    } copies[] = {
        {"memcpy", [](char (&to)[8]) { __memcpy_chk(to, "123456789", Opaque(9), sizeof to); }},
        {"memmove", [](char (&to)[8]) { __memmove_chk(to, "123456789", Opaque(9), sizeof to); }},
        {"mempcpy", [](char (&to)[8]) { __mempcpy_chk(to, "123456789", Opaque(9), sizeof to); }},
        {"memset", [](char (&to)[8]) { __memset_chk(to, 'x', Opaque(9), sizeof to); }},
        {"strcpy", [](char (&to)[8]) { __strcpy_chk(to, "12345678", sizeof to); }},
        {"stpcpy", [](char (&to)[8]) { __stpcpy_chk(to, "12345678", sizeof to); }},
        {"strncpy", [](char (&to)[8]) { __strncpy_chk(to, "1", Opaque(9), sizeof to); }},
        {"strcat", [](char (&to)[8]) { __strcat_chk(std::strcpy(to, "1234"), "5678", sizeof to); }},
        {"strncat", [](char (&to)[8]) { __strncat_chk(std::strcpy(to, "1234"), "56789", Opaque(4), sizeof to); }},
    };
    for (const auto& copy : copies) {
        EXPECT_EXIT(
            {
                char to[8] = {};
                copy.copy(to);
                std::_Exit(0);
            },
            testing::ExitedWithCode(kOverrunStatus), "buffer overflow detected \\*\\*\\*: terminated")
            << copy.name;
    }
}

// As the program's own code meets the check: memcpy into an array whose size the compiler
// knows, of a length it does not (MinGW-w64's string.h makes that a call of __memcpy_chk).
TEST(StackGuardTest, TheHeadersCopyThroughTheChecks) {
    char to[8];
    std::memcpy(to, "1234567", Opaque(8));
    EXPECT_STREQ(to, "1234567");
    EXPECT_EXIT(
        {
            std::memcpy(to, "123456789", Opaque(9));
            std::_Exit(0);
        },
        testing::ExitedWithCode(kOverrunStatus), "buffer overflow detected");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--print-guard") == 0) {
        std::printf("%llx\n", static_cast<unsigned long long>(__stack_chk_guard));
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
