#pragma once
// Reading XML files that come from outside (the federations' course lists):
// a document, its document element, each element's element children and its
// attributes, nothing more. Built on libxml2.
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

} // namespace platform
