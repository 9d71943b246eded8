// fuzz-deps: platform_xml
// The XML adapter over outside bytes.
//   - Any bytes: a load succeeds exactly when a document element comes out;
//     a failure says why, bytes over the cap are refused before parsing, and
//     walking the whole tree (names, children, attributes asked by any name)
//     never fails; an absent attribute reads as the empty text.
//   - A document written from fuzzed elements and attribute values (any
//     characters XML can carry, escaped or not, with comments, processing
//     instructions, CDATA and text between the elements; in UTF-8, or UTF-16
//     with its byte-order mark) reads back as the same tree: the same names
//     in the same order, each attribute with its value.

#include "fuzz/fuzz_input.h"
#include "platform/xml/xmldoc.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::TXmlDocument;
using platform::TXmlElement;
using platform::TXmlLoadError;

const char* const kElementNames[] = {"List", "Course", "a", "x-y", "_z.1", "\xC3\xA9t\xC3\xA9"};
const char* const kAttributeNames[] = {"Name", "Start", "v", "x.y", "_", "n-1"};
constexpr size_t kAttributeCount = sizeof kAttributeNames / sizeof kAttributeNames[0];

struct Node {
    std::string name;
    std::vector<std::pair<std::string, WideString>> attributes;
    std::vector<Node> children;
};

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// A value of characters XML can carry, each from two bytes (one byte in
// four lands high, beyond the basic plane).
WideString Value(fuzz::Input& in) {
    std::u32string chars;
    for (size_t i = 0, n = in.Pick(12); i < n; ++i) {
        char32_t c = (static_cast<char32_t>(in.Byte()) << 8) | in.Byte();
        if ((c & 0x3) == 0x3 && c > 0x2000)
            c = 0x10000 + (c << 4);
        else if (c >= 0x100 && (c & 0x1) == 0)
            c &= 0x7F; // mostly ASCII, markup characters included
        if (IsXmlChar(c))
            chars += c;
    }
    WideString w;
    for (char32_t c : chars) {
        if (c >= 0x10000) {
            w += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            w += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            w += static_cast<char16_t>(c);
        }
    }
    return w;
}

Node Tree(fuzz::Input& in, int depth, int& budget) {
    Node node;
    node.name = kElementNames[in.Pick(std::size(kElementNames))];
    const uint8_t mask = in.Byte();
    for (size_t a = 0; a < kAttributeCount; ++a)
        if (mask & (1u << a))
            node.attributes.emplace_back(kAttributeNames[a], Value(in));
    for (size_t i = 0, n = depth < 12 ? in.Pick(4) : 0; i < n && budget > 0; ++i) {
        --budget;
        node.children.push_back(Tree(in, depth + 1, budget));
    }
    return node;
}

// The attribute value written out: markup and the characters that attribute
// normalisation would turn into spaces go as character references, the rest
// (non-ASCII included) as UTF-8 or as references by the fuzzer's choice.
std::string Escaped(const WideString& value, bool referAll) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        char32_t c = value[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < value.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (value[++i] - 0xDC00);
        switch (c) {
        case '<':
            out += "&lt;";
            continue;
        case '&':
            out += "&amp;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '\'':
            out += "&apos;";
            continue;
        default:
            break;
        }
        if (c < 0x20 || (referAll && c >= 0x7F)) {
            out += "&#x";
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%X;", static_cast<unsigned>(c));
            out += buffer;
        } else {
            std::u16string unit(1, static_cast<char16_t>(c));
            if (c >= 0x10000)
                unit = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                        static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
            out += platform::Utf16ToUtf8(unit);
        }
    }
    return out;
}

const char* const kBetween[] = {
    "",  "\n  ", "<!-- a <b> & -->", "<?pi data?>", "<![CDATA[<x a=\"1\"/>]]>", "text &amp; more",
    "\t"};

void Write(const Node& node, fuzz::Input& in, std::string& out) {
    out += '<';
    out += node.name;
    for (const auto& [name, value] : node.attributes) {
        out += in.Bool() ? " " : "\n\t";
        out += name;
        out += "=\"";
        out += Escaped(value, in.Bool());
        out += '"';
    }
    if (node.children.empty() && in.Bool()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const Node& child : node.children) {
        out += kBetween[in.Pick(std::size(kBetween))];
        Write(child, in, out);
    }
    out += kBetween[in.Pick(std::size(kBetween))];
    out += "</" + node.name + ">";
}

bool Same(const TXmlElement& element, const Node& node) {
    if (element.IsNull() || element.Name() != platform::Utf8ToUtf16(node.name))
        return false;
    for (const auto& [name, value] : node.attributes)
        if (!element.HasAttribute(name) || element.Attribute(name) != value)
            return false;
    for (const char* name : kAttributeNames) {
        bool given = false;
        for (const auto& attribute : node.attributes)
            given = given || attribute.first == name;
        if (!given && (element.HasAttribute(name) || !element.Attribute(name).empty()))
            return false;
    }
    const std::vector<TXmlElement> children = element.ChildElements();
    if (children.size() != node.children.size())
        return false;
    for (size_t i = 0; i < children.size(); ++i)
        if (!Same(children[i], node.children[i]))
            return false;
    return true;
}

// Every element of a loaded document, asked for its name and for attributes
// by names taken from the input.
void Walk(const TXmlElement& root, fuzz::Input& names) {
    std::vector<TXmlElement> pending{root};
    while (!pending.empty()) {
        const TXmlElement element = pending.back();
        pending.pop_back();
        FUZZ_CHECK(!element.IsNull());
        FUZZ_CHECK(!element.Name().empty());
        const std::string asked = names.Bytes(8);
        if (!element.HasAttribute(asked))
            FUZZ_CHECK(element.Attribute(asked).empty());
        for (const TXmlElement& child : element.ChildElements())
            pending.push_back(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    TXmlDocument doc;
    if (in.Bool()) {
        const bool capped = in.Bool();
        const size_t cap = in.Byte() * 4u;
        const std::string bytes = in.Rest();
        if (capped)
            doc.SetMaxBytes(cap);
        const TXmlLoadError result = doc.LoadFromBytes(bytes);
        FUZZ_CHECK((result == TXmlLoadError::None) == doc.IsLoaded());
        FUZZ_CHECK(doc.IsLoaded() == !doc.DocumentElement().IsNull());
        FUZZ_CHECK(result == TXmlLoadError::None || !doc.ErrorText().empty());
        if (bytes.empty())
            FUZZ_CHECK(result == TXmlLoadError::Empty);
        else if (bytes.size() > doc.MaxBytes())
            FUZZ_CHECK(result == TXmlLoadError::TooLarge);
        if (doc.IsLoaded()) {
            fuzz::Input names(data, size);
            Walk(doc.DocumentElement(), names);
        }
        return 0;
    }

    int budget = 64;
    const Node tree = Tree(in, 0, budget);
    const bool utf16 = in.Bool();
    std::string text = in.Bool() ? "<?xml version=\"1.0\"?>\n" : "";
    if (in.Bool())
        text += "<!DOCTYPE " + tree.name + ">";
    Write(tree, in, text);
    std::string bytes = text;
    if (utf16) {
        // The declaration must not then say UTF-8; it names no encoding.
        const WideString wide = platform::Utf8ToUtf16(text);
        bytes = "\xFF\xFE";
        for (char16_t unit : wide) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    }
    FUZZ_CHECK(doc.LoadFromBytes(bytes) == TXmlLoadError::None);
    FUZZ_CHECK(Same(doc.DocumentElement(), tree));
    return 0;
}
