// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boundary between the program's texts and the system's: texts stay GB18030 inside the
// program and are converted here for the W functions, so nothing depends on the machine's
// ANSI code page. The program's own folders, which the system gives as UTF-16.
#include <string>
#include <string_view>

#include "text/text.h"

namespace zonvex::windows_platform {

// A text to UTF-16 for the W functions, and UTF-16 from them to a text: every character and
// every unit kept (TextToUtf16, Utf16ToText), so that a name the system can hold, in any
// language, reaches it again unchanged.
std::wstring Wide(std::string_view text);
Text Narrow(std::wstring_view wide);

// The folder that holds the running executable, with no separator at its end.
std::wstring ProgramDirectory();
// Makes that folder the current one; where it cannot be entered, the process stays where
// it was started.
void EnterProgramDirectory();
// %LOCALAPPDATA%\Zonvex: the user's own folder for the program's private files.
std::wstring PrivateDirectory();

}  // namespace zonvex::windows_platform
