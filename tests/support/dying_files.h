// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real files through a seam that ends the "process" just before its N-th change (a call of
// stage, moveInto or remove): what a kill at that moment leaves on the disk.
#include <functional>

#include "platform/interface/platform.h"

namespace zonvex::testing {

class DyingFiles final : public FileSystem {
public:
    // `die` is called before change `at` (1-based) and must not return: it throws or ends
    // the process.
    DyingFiles(FileSystem& real, int at, std::function<void()> die) : real_(real), at_(at), die_(std::move(die)) {}
    bool exists(const Text& p) const override { return real_.exists(p); }
    std::optional<std::string> read(const Text& p) const override { return real_.read(p); }
    ReplaceResult replaceAll(std::span<const FileContent> f) override { return real_.replaceAll(f); }
    bool isFolder(const Text& p) const override { return real_.isFolder(p); }
    bool setHidden(const Text& p) override { return real_.setHidden(p); }
    LockResult lock(const Text& p, std::chrono::milliseconds wait) override { return real_.lock(p, wait); }
    std::optional<FileProblem> stage(const Text& staged, const Text& target, std::string_view bytes) override {
        change();
        return real_.stage(staged, target, bytes);
    }
    std::optional<FileProblem> moveInto(const Text& from, const Text& to) override {
        change();
        return real_.moveInto(from, to);
    }
    bool remove(const Text& p) override {
        change();
        return real_.remove(p);
    }
    std::vector<Text> fileNames(const Text& folder) const override { return real_.fileNames(folder); }
    std::optional<FileStamp> stampOf(const Text& p) const override { return real_.stampOf(p); }
    bool setStamp(const Text& p, const FileStamp& stamp) override { return real_.setStamp(p, stamp); }
    bool makeFolder(const Text& p) override { return real_.makeFolder(p); }

private:
    void change() {
        if (++changes_ == at_) die_();
    }
    FileSystem& real_;
    int at_;
    int changes_ = 0;
    std::function<void()> die_;
};

}  // namespace zonvex::testing
