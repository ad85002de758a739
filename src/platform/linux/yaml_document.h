// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A YAML document as the game managers' files are read: the scalar at a path of map keys.
// libyaml parses it, loaded (dlopen) at the first file read: the program starts without
// mapping a YAML library, which only players whose game managers write YAML need.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zonvex::linux_platform {

class YamlDocument {
public:
    // The first document of `text`; nothing when it is not well-formed YAML (or libyaml is
    // missing). An empty text is a document of one null.
    static std::optional<YamlDocument> Parse(std::string_view text);

    bool rootIsMap() const { return nodes_.front().kind == Kind::Map; }
    // The scalar at a path of map keys from the root: empty when a step is missing or not a
    // map, or the value is not a scalar. A null (~, null, nothing) is no scalar. Keys are
    // compared with scalar keys only; of two equal keys the last counts, as the managers (in
    // Python) read their files. Aliases are followed.
    std::string scalarAt(std::initializer_list<std::string_view> keys) const;

private:
    enum class Kind { Null, Scalar, Sequence, Map };
    struct Node {
        Kind kind = Kind::Null;
        std::string scalar;
        std::vector<size_t> children;  // a map's keys and values in turn, a sequence's items
    };
    YamlDocument() = default;
    std::vector<Node> nodes_;  // the root first; an alias is the index of the node it names
};

}  // namespace zonvex::linux_platform
