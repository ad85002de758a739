// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conditional reads of the pages, one rule for every HTTP reader: after a whole answer that
// named its page's version (ETag, Last-Modified), the next read of that address asks whether
// the page changed since, and "not modified" gives that answer's body again, so an unchanged
// page costs its headers only. The readers only carry the bytes.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zonvex {

// A validator as an answer gives it (the value of its ETag or Last-Modified line, blanks
// around it allowed), or nothing when it is not kept: it is sent back in a header line of
// our own, so only printable text of at most 1024 bytes is kept, and no answer can add a line
// to the next request. An empty value is no validator.
std::optional<std::string> KeptValidator(std::string_view value);

// The last whole answer for each address, kept while it carries a validator. Reads of any
// addresses may run on several threads at once.
class ConditionalReads {
    struct Stored {
        std::string etag, lastModified, body;
    };

public:
    // One read of an address, from its start: the stored answer its question is about.
    class Read {
    public:
        // The request's header lines ("Name: value", without line ends): always a fresh answer
        // (no-cache), and If-None-Match / If-Modified-Since once the address is known.
        const std::vector<std::string>& headers() const { return headers_; }

    private:
        friend class ConditionalReads;
        std::string url_;
        std::shared_ptr<const Stored> stored_;
        std::vector<std::string> headers_;
    };

    Read start(const std::string& url) const;
    // After a complete answer: its status, its validators as received (empty when missing)
    // and its body. Gives the page's body: for a 304 to a read that asked, the stored
    // answer's; else the answer's own. A 304 changes nothing kept (it is no whole answer);
    // any other answer is kept when it carries a validator that is kept, else its address is
    // forgotten. A read that fails calls nothing, so the stored answer stays.
    std::string finish(const Read& read, int status, std::string_view etag, std::string_view lastModified,
                       std::string body);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Stored>> stored_;  // by the address asked for
};

}  // namespace zonvex
