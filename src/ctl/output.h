// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What zonvexctl says: results on standard output (UTF-8 text, or one JSON object with
// --json), messages in Chinese on standard error. Values in text are shown with their control
// characters escaped (Printable), so no page or folder name can send the terminal escape
// sequences or split a line.
#include <iosfwd>

#include "ctl/outcomes.h"

namespace zonvex::ctl {


class Output {
public:
    Output(std::ostream& out, std::ostream& err, bool json) : out_(out), err_(err), json_(json) {}
    bool json() const { return json_; }
    std::ostream& out() { return out_; }

    // A message on standard error.
    void say(const Text& message);
    // A JSON object on standard output.
    void emit(const Json& json);
    // A line of text on standard output.
    void print(const Text& line);
    // Says why the command failed, as JSON too when asked for; the exit code.
    int fail(const Failure& f);

private:
    std::ostream& out_;
    std::ostream& err_;
    bool json_;
};

// The JSON text of a value, on one line; a byte of a string that is not part of UTF-8 (a
// Linux file name in another encoding) is written as the lone surrogate \udcNN, so a script
// gets the name back (in Python: os.fsencode(json.loads(...)[...])).
std::string JsonText(const Json& json);

// An empty text is a missing value.
inline Json ValueOrNull(const Text& text) { return text.empty() ? Json(nullptr) : Json(Utf8(text)); }
inline Json VersionJson(const ClientStatus& status) {
    return status.version ? Json(Utf8(*status.version)) : Json(nullptr);
}

}  // namespace zonvex::ctl
