// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MainWindow's 加入QQ群 button: the page that lets a player join the maker's chat group.
#include <string_view>

#include "program/program.h"

namespace zonvex {

inline constexpr std::string_view kGroupJoinPage = "https://qun.chat.example/join?group=615204873";

// Opens kGroupJoinPage.
void OnGroupJoinClicked(Program& p);

}  // namespace zonvex
