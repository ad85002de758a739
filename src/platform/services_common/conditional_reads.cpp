// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/services_common/conditional_reads.h"

namespace zonvex {

// Blanks and tabs are trimmed from both ends first, so "  abc\t" keeps "abc"; the empty test and
// the 1024-byte limit apply to the trimmed value.
std::optional<std::string> KeptValidator(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (value.empty() || value.size() > 1024) return std::nullopt;
    // Bytes from 0x80 up are not refused, because of the unsigned cast; only ASCII control bytes
    // are.
    for (char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    return std::string(value);
}

// The stored answer is copied out under the lock as a shared pointer, so a finish on another
// thread that replaces or erases it leaves this read's copy in place.
ConditionalReads::Read ConditionalReads::start(const std::string& url) const {
    Read read;
    read.url_ = url;
    {
        std::lock_guard lock(mutex_);
        if (const auto found = stored_.find(url); found != stored_.end()) read.stored_ = found->second;
    }
    read.headers_ = {"Cache-Control: no-cache", "Pragma: no-cache"};
    // Each condition is sent only for a validator the stored answer has; an address stored with
    // only Last-Modified gets only If-Modified-Since.
    if (read.stored_ && !read.stored_->etag.empty()) read.headers_.push_back("If-None-Match: " + read.stored_->etag);
    if (read.stored_ && !read.stored_->lastModified.empty())
        read.headers_.push_back("If-Modified-Since: " + read.stored_->lastModified);
    return read;
}

std::string ConditionalReads::finish(const Read& read, int status, std::string_view etag, std::string_view lastModified,
                                     std::string body) {
    // A 304 to a read that had nothing stored returns that answer's own body.
    if (status == 304) return read.stored_ ? read.stored_->body : body;
    // Both validators are checked on their own; a good ETag next to a Last-Modified holding a line
    // break keeps the ETag and stores an empty Last-Modified.
    const std::optional<std::string> keptEtag = KeptValidator(etag), keptLastModified = KeptValidator(lastModified);
    std::shared_ptr<const Stored> stored;
    if (keptEtag || keptLastModified)
        stored = std::make_shared<const Stored>(Stored{keptEtag.value_or(""), keptLastModified.value_or(""), body});
    // The entry is built before the lock is taken, so only the map update runs under it.
    std::lock_guard lock(mutex_);
    if (stored)
        stored_[read.url_] = std::move(stored);
    else
        stored_.erase(read.url_);
    return body;
}

}  // namespace zonvex
