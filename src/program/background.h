// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that waits on the network, as handlers state it: what the work is given, the work
// itself (a plain function of that, which returns its result), and what becomes of the result
// on the user-interface thread. The work cannot reach the program: it has only its input.
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "program/program.h"

namespace zonvex {

// Runs work(input) away from the user-interface thread and then apply(p, result) on it, as
// WindowSystem::runInBackground does (dropped when the owner has gone; nothing started while
// the owner's last work still runs: then false). A work that could not be run, or that ended
// without a result (it threw), hands `failed` to apply instead.
template <class Input, class Result>
bool InBackground(Program& p, Window window, std::string_view owner, Input input, Result (*work)(const Input&),
                  void (*apply)(Program&, Result), Result failed) {
    auto result = std::make_shared<std::optional<Result>>();
    return p.ui.runInBackground(
        window, owner, [input = std::move(input), work, result] { result->emplace(work(input)); },
        [&p, apply, result, failed = std::move(failed)]() mutable {
            apply(p, result->has_value() ? std::move(**result) : std::move(failed));
        });
}

}  // namespace zonvex
