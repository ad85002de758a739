// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/zonvexctl.h"

#include <ostream>

#include "ctl/command_line.h"
#include "ctl/commands.h"
#include "ctl/output.h"

namespace zonvex {

int RunZonvexctl(std::span<const std::string> args, ControlServices& services, std::ostream& out, std::ostream& err) {
    using namespace ctl;
    const Invocation in = Parse(args);
    Output output(out, err, in.json);
    // Help is checked first, so it wins even over a wrong command line, and it is written as plain
    // text even with --json.
    if (in.help) {
        out << Utf8(HelpText());
        return kDone;
    }
    // The version is shown only for an otherwise right command line; a wrong one falls through to
    // the failure below.
    if (in.programVersion && !in.wrong) {
        out << "zonvexctl " << ZONVEX_VERSION << '\n' << ZONVEX_PROJECT_URL << '\n';
        return kDone;
    }
    if (in.wrong) return output.fail(*in.wrong);
    const OrFailure<Outcome> ended = RunCommand(in, services, output);
    // A failure of the command is told like a parse failure; otherwise the outcome's own exit code
    // is returned.
    if (const Failure* f = std::get_if<Failure>(&ended)) return output.fail(*f);
    return CodeOf(std::get<Outcome>(ended)).exitCode;
}

}  // namespace zonvex
