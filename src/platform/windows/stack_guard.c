// SPDX-License-Identifier: GPL-3.0-or-later
// The run-time half of the Windows build's hardening, linked into every Windows binary (the
// program, the skin library, the tests): the stack protector's guard and failure function
// (-fstack-protector-strong) and the checked copies _FORTIFY_SOURCE calls when it cannot
// prove at compile time that a copy fits.
//
// GCC would link its own, libssp, for these. We do not: libssp seeds its guard in a
// constructor through CryptAcquireContextA and CryptGenRandom, which under Wine loads the
// whole cryptography stack (bcrypt, crypt32, rsaenh and through them GnuTLS and its Unix
// libraries) at every start of every binary that carries it. RtlGenRandom (SystemFunction036)
// of advapi32, which every program of ours loads anyway, gives the same random bytes for
// nothing. The compiler's instrumentation is unchanged: only who provides these symbols is.
#include <windows.h>
#include <ntsecapi.h>  // RtlGenRandom, which is SystemFunction036
#include <stddef.h>
#include <stdint.h>

// The guard every protected function stores in its frame on entry and compares on return.
// Until it is seeded it holds a terminator value (a zero, a line feed, 0xff), which no string
// copy can write back as it was; it is seeded before any protected function of this binary
// runs (below).
uintptr_t __stack_chk_guard = 0xff0a0000;

// Ends the process at once: no exception handler, no atexit function, no DllMain runs, and
// nothing returns through the damaged frames. The message goes to the standard error, when
// there is one (under Wine the terminal or the log; a windowed program on Windows has none),
// through WriteFile alone. The exit status is Windows' own for an overrun stack buffer
// (0xC0000409), the one its own checks end a process with.
__attribute__((noreturn, no_stack_protector)) static void EndProcess(const char* message, DWORD size) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written;
    if (error != NULL && error != INVALID_HANDLE_VALUE) WriteFile(error, message, size, &written, NULL);
    TerminateProcess(GetCurrentProcess(), (UINT)STATUS_STACK_BUFFER_OVERRUN);
    __builtin_unreachable();  // TerminateProcess of the process itself does not return
}

#define END_PROCESS(message) EndProcess(message, sizeof message - 1)

// Called by a protected function whose guard in its frame no longer matches.
__attribute__((noreturn, no_stack_protector)) void __stack_chk_fail(void) {
    END_PROCESS("*** stack smashing detected ***: terminated\n");
}

// Called by the checked copies below, and by the inline functions of MinGW-w64's headers, when
// a copy would run past the end of its destination.
__attribute__((noreturn, no_stack_protector)) void __chk_fail(void) {
    END_PROCESS("*** buffer overflow detected ***: terminated\n");
}

// The checked copies: `size` is the destination's size as the compiler knows it. Each is the
// plain function once the copy is known to fit.
void* __memcpy_chk(void* destination, const void* source, size_t length, size_t size) {
    if (length > size) __chk_fail();
    return __builtin_memcpy(destination, source, length);
}

void* __memmove_chk(void* destination, const void* source, size_t length, size_t size) {
    if (length > size) __chk_fail();
    return __builtin_memmove(destination, source, length);
}

void* __mempcpy_chk(void* destination, const void* source, size_t length, size_t size) {
    if (length > size) __chk_fail();
    return (char*)__builtin_memcpy(destination, source, length) + length;
}

void* __memset_chk(void* destination, int value, size_t length, size_t size) {
    if (length > size) __chk_fail();
    return __builtin_memset(destination, value, length);
}

char* __strcpy_chk(char* destination, const char* source, size_t size) {
    size_t length = __builtin_strlen(source);
    if (length >= size) __chk_fail();
    return __builtin_memcpy(destination, source, length + 1);
}

char* __stpcpy_chk(char* destination, const char* source, size_t size) {
    size_t length = __builtin_strlen(source);
    if (length >= size) __chk_fail();
    return (char*)__builtin_memcpy(destination, source, length + 1) + length;
}

// At most `length` characters, the rest of the `length` filled with zeros, as strncpy does.
char* __strncpy_chk(char* destination, const char* source, size_t length, size_t size) {
    if (length > size) __chk_fail();
    size_t copied = 0;
    while (copied < length && source[copied] != '\0') ++copied;
    __builtin_memcpy(destination, source, copied);
    __builtin_memset(destination + copied, 0, length - copied);
    return destination;
}

char* __strcat_chk(char* destination, const char* source, size_t size) {
    size_t held = __builtin_strlen(destination), added = __builtin_strlen(source);
    if (held >= size || added >= size - held) __chk_fail();
    __builtin_memcpy(destination + held, source, added + 1);
    return destination;
}

// At most `length` characters of the source, then always a zero.
char* __strncat_chk(char* destination, const char* source, size_t length, size_t size) {
    size_t held = __builtin_strlen(destination), added = 0;
    while (added < length && source[added] != '\0') ++added;
    if (held >= size || added >= size - held) __chk_fail();
    __builtin_memcpy(destination + held, source, added);
    destination[held + added] = '\0';
    return destination;
}

// Seeding the guard. It must happen before the first protected function of this binary is
// entered, not merely before it returns: a function stores the guard in its frame on entry
// and compares on return, so a guard changed while one is on the stack ends the process when
// it returns. A constructor would be in time only by the compiler's and the linker's choices:
// MinGW runs a program's constructors from __main, which GCC calls inside main (or WinMain)
// itself, so main's own frame is on the stack already (GCC 12 happens to store main's guard
// just after that call), and among constructors of one priority the link decides the order.
// The loader, though, calls a binary's TLS callbacks with DLL_PROCESS_ATTACH before
// the binary's entry point (mainCRTStartup, DllMainCRTStartup), and so before the C runtime's
// start-up, any constructor, main or DllMain: for the program when the process starts, for a
// DLL such as the skin library when LoadLibrary maps it. Only the loader and other modules'
// code, none of it ours, run earlier. The callback sits in .CRT$XLB, the first slot after
// MinGW-w64's start marker (.CRT$XLA; its own callbacks are .CRT$XLC and later), so it is the
// first of this binary's callbacks. The callback itself is not protected (it hands the
// address of a local to RtlGenRandom, which would make it so), and what it calls is the
// system's.
//
// The lowest byte is kept zero, as glibc does with its guard: an overrun through a string copy
// cannot write the guard back as it was (the zero would end the copy), and a string read that
// runs into it ends there rather than disclosing the rest. When RtlGenRandom fails (it does not on any
// system we know), the terminator value stays.
__attribute__((no_stack_protector)) static void NTAPI SeedStackGuard(PVOID module, DWORD reason, PVOID reserved) {
    (void)module;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH) return;
    uintptr_t random;
    if (RtlGenRandom(&random, sizeof random)) __stack_chk_guard = random & ~(uintptr_t)0xff;
}

__attribute__((section(".CRT$XLB"), used)) PIMAGE_TLS_CALLBACK zonvex_seed_stack_guard = SeedStackGuard;
