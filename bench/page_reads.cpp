// SPDX-License-Identifier: GPL-3.0-or-later
// Reads pages as the timer of MainWindow does, through the program's own reader:
//   zonvex_page_reads TICKS URL... [--forget]
// reads every URL once per tick. With --forget each read starts from a new reader, which
// knows no earlier answer and so never asks whether a page changed (the reads of old).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/curl_http.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int ticks = std::atoi(argv[1]);
    const bool forget = std::strcmp(argv[argc - 1], "--forget") == 0;
    const std::vector<std::string> urls(argv + 2, argv + argc - (forget ? 1 : 0));
    auto reader = std::make_unique<zonvex::linux_platform::CurlHttp>();
    for (int tick = 0; tick < ticks; ++tick)
        for (const std::string& url : urls) {
            if (forget) reader = std::make_unique<zonvex::linux_platform::CurlHttp>();
            if (reader->get(url).empty()) return 1;
        }
    return 0;
}
