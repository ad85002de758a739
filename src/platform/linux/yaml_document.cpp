// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/yaml_document.h"

#include <yaml.h>

#include <map>

#include "platform/linux/loaded_library.h"

namespace zonvex::linux_platform {

namespace {

// libyaml's functions, loaded at the first document (see the header).
struct LibYaml {
    decltype(&yaml_parser_initialize) parser_initialize;
    decltype(&yaml_parser_set_input_string) parser_set_input_string;
    decltype(&yaml_parser_parse) parser_parse;
    decltype(&yaml_parser_delete) parser_delete;
    decltype(&yaml_event_delete) event_delete;

    // Nothing when libyaml is missing or lacks a function.
    static const LibYaml* Get() {
        static const std::optional<LibYaml> yaml = Load();
        return yaml ? &*yaml : nullptr;
    }

private:
    static std::optional<LibYaml> Load() {
        void* library = dlopen("libyaml-0.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return std::nullopt;
        LibYaml y;
        bool found = Bind(library, "yaml_parser_initialize", y.parser_initialize) &&
                     Bind(library, "yaml_parser_set_input_string", y.parser_set_input_string) &&
                     Bind(library, "yaml_parser_parse", y.parser_parse) &&
                     Bind(library, "yaml_parser_delete", y.parser_delete) &&
                     Bind(library, "yaml_event_delete", y.event_delete);
        if (!found) return std::nullopt;
        return y;
    }
};

// A parser and its current event, each given back to libyaml however the reading ends.
class Events {
public:
    Events(const LibYaml& yaml, std::string_view text) : yaml_(yaml) {
        ready_ = yaml_.parser_initialize(&parser_) != 0;
        if (ready_)
            yaml_.parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    ~Events() {
        if (holding_) yaml_.event_delete(&event_);
        if (ready_) yaml_.parser_delete(&parser_);
    }
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // The next event; nothing at an error.
    const yaml_event_t* next() {
        if (holding_) yaml_.event_delete(&event_);
        holding_ = ready_ && yaml_.parser_parse(&parser_, &event_) != 0;
        return holding_ ? &event_ : nullptr;
    }

private:
    const LibYaml& yaml_;
    yaml_parser_t parser_;
    yaml_event_t event_;
    bool ready_ = false, holding_ = false;
};

std::string Text(const yaml_char_t* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// A plain scalar without a tag that YAML reads as null.
bool IsNull(const yaml_event_t& scalar) {
    const auto& s = scalar.data.scalar;
    if (s.style != YAML_PLAIN_SCALAR_STYLE || !s.plain_implicit) return false;
    const std::string_view value(reinterpret_cast<const char*>(s.value), s.length);
    return value.empty() || value == "~" || value == "null" || value == "Null" || value == "NULL";
}

}  // namespace

std::optional<YamlDocument> YamlDocument::Parse(std::string_view text) {
    const LibYaml* yaml = LibYaml::Get();
    if (!yaml) return std::nullopt;
    Events events(*yaml, text);
    YamlDocument document;
    std::vector<size_t> open;              // the collections being read, innermost last
    std::map<std::string, size_t> anchors;  // a later anchor of the same name replaces the earlier
    // Gives a new node (or, for an alias, the node named) its place in the collection it is in.
    auto place = [&](size_t node) {
        if (!open.empty()) document.nodes_[open.back()].children.push_back(node);
    };
    auto add = [&](Kind kind, const yaml_char_t* anchor) {
        document.nodes_.push_back({kind, {}, {}});
        size_t node = document.nodes_.size() - 1;
        if (anchor) anchors[Text(anchor)] = node;
        place(node);
        return node;
    };
    while (const yaml_event_t* event = events.next()) {
        switch (event->type) {
            case YAML_SCALAR_EVENT:
                if (IsNull(*event)) {
                    add(Kind::Null, event->data.scalar.anchor);
                } else {
                    size_t node = add(Kind::Scalar, event->data.scalar.anchor);
                    document.nodes_[node].scalar.assign(reinterpret_cast<const char*>(event->data.scalar.value),
                                                       event->data.scalar.length);
                }
                break;
            case YAML_SEQUENCE_START_EVENT:
                open.push_back(add(Kind::Sequence, event->data.sequence_start.anchor));
                break;
            case YAML_MAPPING_START_EVENT:
                open.push_back(add(Kind::Map, event->data.mapping_start.anchor));
                break;
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT:
                open.pop_back();
                break;
            case YAML_ALIAS_EVENT: {
                auto named = anchors.find(Text(event->data.alias.anchor));
                if (named == anchors.end()) return std::nullopt;  // an alias of no anchor
                place(named->second);
                break;
            }
            case YAML_DOCUMENT_END_EVENT:
            case YAML_STREAM_END_EVENT:
                // The first document is read (or the text holds none: one null).
                if (document.nodes_.empty()) document.nodes_.push_back({});
                return document;
            default:  // the stream's and the document's start
                break;
        }
    }
    return std::nullopt;  // not well-formed
}

std::string YamlDocument::scalarAt(std::initializer_list<std::string_view> keys) const {
    size_t at = 0;
    for (std::string_view key : keys) {
        const Node& map = nodes_[at];
        if (map.kind != Kind::Map) return {};
        std::optional<size_t> value;
        for (size_t i = 0; i + 1 < map.children.size(); i += 2) {
            const Node& k = nodes_[map.children[i]];
            if (k.kind == Kind::Scalar && k.scalar == key) value = map.children[i + 1];
        }
        if (!value) return {};
        at = *value;
    }
    return nodes_[at].kind == Kind::Scalar ? nodes_[at].scalar : std::string();
}

}  // namespace zonvex::linux_platform
