// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registry on Windows.
#include <functional>
#include <optional>

#include "platform/interface/platform.h"

namespace zonvex::windows_platform {

// HKEY_CURRENT_USER. An expandable value is expanded with the process's variables, as this
// 64-bit program has them; an expansion longer than Windows gives one (32767 units with its
// zero) is given up and the value taken as written. When that expansion does not satisfy
// `namesInstallation` (empty: anything does), the value is expanded as a 32-bit program such
// as the client and its installer would: %ProgramFiles% and %CommonProgramFiles% as the
// 32-bit folders; that one is taken when it does.
class CurrentUserRegistry final : public Registry {
public:
    explicit CurrentUserRegistry(std::function<bool(const Text&)> namesInstallation = {})
        : namesInstallation_(std::move(namesInstallation)) {}
    std::optional<Text> currentUserString(const Text& key, const Text& value) const override;

private:
    std::function<bool(const Text&)> namesInstallation_;
};

}  // namespace zonvex::windows_platform
