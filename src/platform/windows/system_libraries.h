// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Libraries of the system's folder, loaded when first needed.

namespace zonvex::windows_platform {

// A library of the system's folder, loaded by its full path there (never a library of that
// name beside the program) and never unloaded; null when it cannot be loaded. For libraries
// that are not among the system's known ones, and for those the program needs only for
// what a user asks, so that a start does not pay for them.
void* SystemLibrary(const wchar_t* name);
// A function of such a library; null when the library or the function is missing.
void* SystemFunctionAddress(const wchar_t* library, const char* function);
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* function) {
    return reinterpret_cast<Function>(SystemFunctionAddress(library, function));
}

}  // namespace zonvex::windows_platform
