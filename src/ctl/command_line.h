// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zonvexctl's command line: the commands it knows, taking a command line apart, and the help.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ctl/outcomes.h"

namespace zonvex::ctl {

enum class CommandId { Status, Switch, Restore, Versions, Links, Find };

// A command as --help tells of it.
struct Command {
    std::string_view name;
    std::string_view usage;    // the command and what it takes
    std::string_view summary;  // what it does, one line of the help for each line
    size_t maxOperands;        // the folder, where one may be given, comes last
    CommandId id;
};

// The command line, taken apart.
struct Invocation {
    const Command* command = nullptr;
    std::vector<std::string> operands;
    std::optional<std::string> clientVersion;  // switch --version V
    std::optional<int> keptSet;                // restore --set N
    bool json = false, launch = false, help = false, programVersion = false;
    bool list = false;  // restore --list
    std::optional<Failure> wrong;  // the first thing wrong with it

    // The operand at `index`, when there is one.
    std::optional<std::string> operand(size_t index) const {
        return index < operands.size() ? std::optional(operands[index]) : std::nullopt;
    }
};

// Takes the command line (without the program's name) apart; `wrong` says the first thing
// wrong with it. A mistyped command or zone is answered with the nearest one.
Invocation Parse(std::span<const std::string> args);
// The help: what zonvexctl does, each command and what it takes, the options, the exit codes.
Text HelpText();

}  // namespace zonvex::ctl
