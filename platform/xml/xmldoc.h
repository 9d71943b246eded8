#pragma once
// Reading XML files that come from outside (the federations' course lists,
// the parts of a workbook): a document, its document element, each
// element's element children, its attributes and its text, nothing more; and,
// for a file too large to hold as a document, a scan of its start tags that
// keeps nothing. Built on libxml2.
//
// Only elements are handed out: the text between elements (indentation, line
// ends), comments, processing instructions and CDATA make no child, as the
// lists' readers expect one child per record.
//
// The files are not trusted. The parser loads no DTD, substitutes no entity
// and opens no network connection, and a document that declares an entity
// (general or parameter, internal or external) is refused as soon as the
// declaration is met: no entity text is ever read or expanded, which stops
// both the expansion bombs and the entities that name a local file or a URL.
// A document larger than the size cap is refused before it is read. A
// document type that names an external DTD is allowed; the DTD is not read.

#include "platform/core/text.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

namespace platform {

enum class TXmlLoadError {
    None,
    CannotOpen,       // the file is missing or cannot be read
    TooLarge,         // more bytes than the size cap
    Empty,            // no byte at all
    Malformed,        // not well-formed XML (an empty document included)
    DeclaresEntities, // the document type declares an entity
};

// One element of a loaded document. It stays valid while its document is
// neither destroyed nor loaded again; a default-constructed one is null and
// answers as an element without attributes or children.
class TXmlElement {
public:
    TXmlElement() = default;

    bool IsNull() const { return node_ == nullptr; }
    // The element's name as written, prefix included ("x:Course").
    WideString Name() const;
    // The element children in document order.
    std::vector<TXmlElement> ChildElements() const;
    // Attributes are found by their name as written in the file, prefix
    // included; a namespaced attribute "x:Start" is not the attribute "Start".
    bool HasAttribute(std::string_view name) const;
    // The attribute's value with character and predefined entity references
    // resolved; the empty text when the attribute is absent.
    WideString Attribute(std::string_view name) const;
    // The text inside the element, that of its descendants included, with
    // the references resolved as in attributes.
    WideString Text() const;

private:
    friend class TXmlDocument;
    explicit TXmlElement(_xmlNode* node) : node_(node) {}
    _xmlNode* Find(std::string_view name) const;

    _xmlNode* node_ = nullptr;
};

class TXmlDocument {
public:
    // Large enough for any federation list by far; small enough that a
    // wrong or hostile file cannot take the machine's memory.
    static constexpr std::size_t kDefaultMaxBytes = 32u << 20;

    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    void SetMaxBytes(std::size_t maxBytes) { maxBytes_ = maxBytes; }
    std::size_t MaxBytes() const { return maxBytes_; }

    // Parses a file or bytes in memory. The encoding comes from the byte-order
    // mark or the XML declaration, UTF-8 without either. On an error the
    // document is empty (a null document element) and ErrorText says why in
    // English, with the line of a parse error.
    TXmlLoadError LoadFromFile(std::u16string_view path);
    TXmlLoadError LoadFromBytes(std::string_view bytes);

    bool IsLoaded() const { return doc_ != nullptr; }
    TXmlElement DocumentElement() const;
    const std::string& ErrorText() const { return errorText_; }

private:
    TXmlLoadError Fail(TXmlLoadError error, std::string text);
    void Release();

    _xmlDoc* doc_ = nullptr;
    std::size_t maxBytes_ = kDefaultMaxBytes;
    std::string errorText_;
};

// One start tag met by ScanXmlFile: its depth (1 for the document element),
// its name and its attributes' names as written, prefix included, and the
// attributes' values with the references resolved.
struct TXmlStartTag {
    int Depth = 0;
    std::string Name;
    std::vector<std::pair<std::string, WideString>> Attributes;

    // The value of the attribute of that written name; empty when absent.
    WideString Attribute(std::string_view name) const;
};

// The visitor of a scan: answers false to end it there.
using TXmlStartTagVisitor = std::function<bool(const TXmlStartTag& tag)>;

// Reads the file from its start, handing each start tag to the visitor in
// document order, without keeping anything of the document: the memory used
// does not grow with the file. The file is refused as TXmlDocument refuses
// it (larger than maxBytes, entities declared, not well-formed up to where
// the scan ended); a scan that the visitor ended answers None.
TXmlLoadError ScanXmlFile(std::u16string_view path, const TXmlStartTagVisitor& visitor,
                          std::size_t maxBytes = TXmlDocument::kDefaultMaxBytes);

} // namespace platform
