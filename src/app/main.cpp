// SPDX-License-Identifier: GPL-3.0-or-later
// Zonvex: re-points a client installation at a test zone or back at the live servers.
#include <iostream>
#include <string_view>

#include "app/run.h"
#include "text/text.h"

namespace {

// What `zonvex --help` says (a text in the program, written out as UTF-8).
constexpr std::string_view kHelp = R"(用法：zonvex [--version | --help]

打开 Zonvex 的窗口：找到 CF 客户端的安装目录，显示它所在的区和版本号，
把它转换到体验服一区、二区、三区或还原到正服，然后启动登录器。

选项：
  --version   显示程序版本和项目主页
  --help      显示本帮助

不开窗口的转换（脚本和游戏管理器用）：zonvexctl --help
)";

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window is made, so they need no display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::cout << "zonvex " ZONVEX_VERSION "\n" ZONVEX_PROJECT_URL "\n";
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::cout << zonvex::TextToUtf8(kHelp);
            return 0;
        }
    }
    return zonvex::RunZonvex(argc, argv);
}
