// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boundary between the program's texts and the system's: texts stay GBK inside the
// program and are converted here for the W functions, so nothing depends on the machine's
// ANSI code page. The program's own folders, which the system gives as UTF-16.
#include <string>
#include <string_view>

#include "text/text.h"

namespace zonvex::windows_platform {

// GBK text (and the four-byte GB18030 sequences a page may bring) to UTF-16 for the W
// functions.
std::wstring Wide(std::string_view text);
// UTF-16 from the W functions to GBK text; a character GBK lacks becomes "?", as the ANSI
// functions report it.
Text Narrow(std::wstring_view wide);

// The folder that holds the running executable, with no separator at its end.
std::wstring ProgramDirectory();
// Makes that folder the current one; where it cannot be entered, the process stays where
// it was started.
void EnterProgramDirectory();
// %LOCALAPPDATA%\Zonvex: the user's own folder for the program's private files.
std::wstring PrivateDirectory();

}  // namespace zonvex::windows_platform
