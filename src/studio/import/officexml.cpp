#include "officexml.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace studio {

namespace {

struct KnownNamespace
{
    std::string_view uri;
    std::string_view prefix;
};

constexpr KnownNamespace kKnown[] = {
    {"http://schemas.openxmlformats.org/presentationml/2006/main", "p"},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", "a"},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", "mc"},
};

bool isStandardPrefix(std::string_view prefix)
{
    for (const KnownNamespace &k : kKnown) {
        if (k.prefix == prefix)
            return true;
    }
    return false;
}

// The prefix bindings in scope: (prefix, uri), innermost last; "" is the default namespace.
using Bindings = std::vector<std::pair<std::string, std::string>>;

std::string_view lookup(const Bindings &bindings, std::string_view prefix)
{
    for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
        if (it->first == prefix)
            return it->second;
    }
    return {};
}

// The standard name for Name, or an empty string when it stays as it is.
std::string standardName(const Bindings &bindings, std::string_view name, bool attribute)
{
    const size_t colon = name.find(':');
    std::string_view prefix;
    std::string_view local = name;
    if (colon != std::string_view::npos) {
        prefix = name.substr(0, colon);
        local = name.substr(colon + 1);
    } else if (attribute) {
        return {}; // an attribute without a prefix is in no namespace
    }
    if (prefix == "xml" || prefix == "xmlns")
        return {};
    const std::string_view uri = lookup(bindings, prefix);
    for (const KnownNamespace &k : kKnown) {
        if (k.uri == uri && !uri.empty()) {
            if (k.prefix == prefix)
                return {};
            return std::string(k.prefix) + ':' + std::string(local);
        }
    }
    if (!prefix.empty() && isStandardPrefix(prefix))
        return '_' + std::string(name);
    return {};
}

void standardizeNames(pugi::xml_node root)
{
    struct Frame
    {
        pugi::xml_node node;
        size_t bindings; // the size of the binding list before this element's own
    };
    Bindings bindings;
    std::vector<Frame> stack;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        stack.push_back({child, 0});
    // Depth first with a stack of our own, so that a deeply nested part cannot exhaust the call
    // stack. The first frame.bindings entries belong to the element's ancestors: the subtrees
    // visited in between only write above them.
    std::vector<pugi::xml_node> pending;
    while (!stack.empty()) {
        Frame frame = stack.back();
        stack.pop_back();
        if (frame.node.type() != pugi::node_element)
            continue;
        bindings.resize(frame.bindings);
        for (pugi::xml_attribute a = frame.node.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            if (name == "xmlns")
                bindings.emplace_back(std::string(), a.value());
            else if (name.substr(0, 6) == "xmlns:")
                bindings.emplace_back(std::string(name.substr(6)), a.value());
        }
        const std::string element = standardName(bindings, frame.node.name(), false);
        if (!element.empty())
            frame.node.set_name(element.c_str());
        for (pugi::xml_attribute a = frame.node.first_attribute(); a; a = a.next_attribute()) {
            const std::string attribute = standardName(bindings, a.name(), true);
            if (!attribute.empty())
                a.set_name(attribute.c_str());
        }
        const size_t own = bindings.size();
        // Children are pushed in reverse so that they come off the stack in order; their frame
        // remembers this element's bindings.
        pending.clear();
        for (pugi::xml_node child = frame.node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element)
                pending.push_back(child);
        }
        for (auto it = pending.rbegin(); it != pending.rend(); ++it)
            stack.push_back({*it, own});
    }
}

} // namespace

std::unique_ptr<pugi::xml_document> parseOfficeXml(const QByteArray &xml)
{
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result
        = document->load_buffer(xml.constData(), size_t(xml.size()),
                                pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!result)
        return nullptr;
    standardizeNames(*document);
    return document;
}

} // namespace studio
