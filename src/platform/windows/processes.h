// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process list on Windows (the tool help snapshot).
#include <optional>
#include <vector>

#include "platform/interface/platform.h"

namespace zonvex::windows_platform {

class ToolhelpProcesses final : public ProcessList {
public:
    std::optional<std::vector<ProcessEntry>> snapshot() const override;
    // The first module's path, or the image name the system keeps where the modules cannot
    // be read (another bitness, a protected process).
    std::optional<Text> modulePath(unsigned long id) const override;
};

}  // namespace zonvex::windows_platform
