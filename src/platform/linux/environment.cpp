// SPDX-License-Identifier: GPL-3.0-or-later
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/linux/environment.h"

namespace zonvex::linux_platform {

namespace {

// An unset variable and one set to the empty string both give "", so callers treat them alike.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

// ForHome supplies the defaults first. Wine's variables and any absolute XDG folder then overwrite
// them, so an empty or relative XDG value keeps the <home>-based default.
Environment Environment::Current() {
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        // Reached only when $HOME is empty or unset. With no database entry either, home stays
        // empty and the defaults become "/.config" and the like.
        const passwd* user = getpwuid(geteuid());
        if (user && user->pw_dir) home = user->pw_dir;
    }
    Environment env = ForHome(std::move(home));
    // Replaces the report ForHome made.
    env.skipped = std::make_shared<SkipReport>(true);
    env.winePrefix = EnvironmentValue("WINEPREFIX");
    env.wine = EnvironmentValue("WINE");
    // Relative XDG folders are to be ignored.
    for (auto [variable, folder] : {std::pair{"XDG_DATA_HOME", &env.dataHome}, {"XDG_CONFIG_HOME", &env.configHome},
                                    {"XDG_CACHE_HOME", &env.cacheHome}, {"XDG_STATE_HOME", &env.stateHome}})
        if (std::string value = EnvironmentValue(variable); value.starts_with("/")) *folder = value;
    return env;
}

Environment Environment::ForHome(std::string home) {
    Environment env;
    env.home = std::move(home);
    env.player = geteuid();
    env.skipped = std::make_shared<SkipReport>(false);
    env.dataHome = env.home + "/.local/share";
    env.configHome = env.home + "/.config";
    env.cacheHome = env.home + "/.cache";
    env.stateHome = env.home + "/.local/state";
    return env;
}

// With $WINEPREFIX unset and home /home/a, this gives /home/a/.wine.
std::string Environment::ownPrefix() const { return winePrefix.empty() ? home + "/.wine" : winePrefix; }

// An untrusted path gives false and adds its reason to the report, which every copy of this
// Environment shares through the pointer.
bool Environment::trusts(const std::string& hostPath) const {
    const std::optional<Skipped> why = Untrusted(hostPath, player);
    if (why) skipped->add(*why);
    return !why;
}

}  // namespace zonvex::linux_platform
