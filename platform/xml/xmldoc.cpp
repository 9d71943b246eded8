/*
 * Wraps libxml2 in two ways: TXmlDocument reads a whole file under its byte cap, then parses the
 * bytes into a tree that TXmlElement walks by raw node pointer, while ScanXmlFile feeds the file
 * chunk by chunk to a push parser whose callbacks hand each start tag to a visitor and build no
 * tree. Both paths use the same parse options and the same entity-declaration callbacks, which set
 * a flag in the ParseState behind the context's _private pointer and stop the parser. After the
 * parse the caller reads that flag to tell a refused document from a malformed one. InitOnce runs
 * libxml2's global setup before either path parses.
 */
#include "platform/xml/xmldoc.h"

#include "platform/core/fd.h"
#include "platform/core/files.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// No entity substitution (no NOENT), no DTD loading or defaulting, no network,
// no XInclude and the parser's built-in limits kept (no HUGE). The parser's
// own reports are silenced: the last error is read from the context instead.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Whichever thread first builds a document or starts a scan runs xmlInitParser, and no other call
// runs it again.
void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// The caller owns it on its stack for one parse, points the context's _private at it, and reads it
// after the parse ends.
struct ParseState {
    bool declaresEntity = false;
};

// Entity declarations stop the parse where they stand: nothing of an entity
// is stored, so nothing can be expanded or fetched later in the document.
void Refuse(void* ctx) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // The caller checks this flag before well-formedness, and that is what turns the stopped parse
    // into DeclaresEntities.
    static_cast<ParseState*>(ctxt->_private)->declaresEntity = true;
    xmlStopParser(ctxt);
}
// Shaped to the SAX entityDecl and unparsedEntityDecl slots so they can be installed there; the
// arguments are ignored because every declaration is refused alike.
void RefuseEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    Refuse(ctx);
}
void RefuseUnparsedEntityDecl(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*,
                              const xmlChar*) {
    Refuse(ctx);
}

// The name as written in the file: "prefix:local" or "local".
std::string WrittenName(const xmlNs* ns, const xmlChar* name) {
    std::string out;
    // An element in a default namespace has a namespace without a prefix, so it keeps the bare
    // local name.
    if (ns && ns->prefix) {
        out = reinterpret_cast<const char*>(ns->prefix);
        out += ':';
    }
    if (name)
        out += reinterpret_cast<const char*>(name);
    return out;
}

// Compares against the written name without building it: "x:Start" matches only prefix "x", a
// colon and local "Start" (7 == 1 + 1 + 5), and the length test rules out anything between them;
// an unprefixed name matches only the bare wanted name.
bool NameIs(const xmlNs* ns, const xmlChar* name, std::string_view wanted) {
    if (!name)
        return false;
    const std::string_view local(reinterpret_cast<const char*>(name));
    if (!ns || !ns->prefix)
        return local == wanted;
    const std::string_view prefix(reinterpret_cast<const char*>(ns->prefix));
    return wanted.size() == prefix.size() + 1 + local.size() && wanted.starts_with(prefix) &&
           wanted[prefix.size()] == ':' && wanted.ends_with(local);
}

// Opens a file to read, refusing at once one whose size is over the cap
// (devices and pipes report none: their reads are bounded instead).
TXmlLoadError OpenWithinCap(std::u16string_view path, std::size_t maxBytes,
                            platform::FileDescriptor& fd) {
    // The descriptor goes back through fd, so the caller reads the same open file whose size was
    // checked here.
    fd = platform::FileDescriptor(::open(FsPath(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return TXmlLoadError::CannotOpen;
    // The size of the file opened, not of whatever the path names by now.
    struct stat st {};
    // A failed fstat, a folder or a reported size of zero lets the open pass and leaves the
    // decision to the read loop; a 40 MiB file against the 32 MiB default cap is refused here
    // without a byte read.
    if (::fstat(fd.get(), &st) == 0 && !S_ISDIR(st.st_mode) && st.st_size > 0 &&
        static_cast<uint64_t>(st.st_size) > maxBytes)
        return TXmlLoadError::TooLarge;
    return TXmlLoadError::None;
}

// One read of at most a chunk, again when a signal cut it short.
ssize_t ReadChunk(int fd, char* chunk, std::size_t size) {
    // Only EINTR is retried; any other error, and the 0 of end of file, go straight back to the
    // caller.
    for (;;) {
        const ssize_t got = ::read(fd, chunk, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Reads at most maxBytes + 1 bytes, so that a file over the cap is known
// without reading it whole.
TXmlLoadError ReadBounded(std::u16string_view path, std::size_t maxBytes, std::string& bytes) {
    platform::FileDescriptor fd;
    if (const TXmlLoadError error = OpenWithinCap(path, maxBytes, fd); error != TXmlLoadError::None)
        return error;
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t got = ReadChunk(fd.get(), chunk, sizeof chunk);
        // A read error after a successful open is reported as CannotOpen too.
        if (got < 0)
            return TXmlLoadError::CannotOpen;
        if (got == 0)
            break;
        // The test comes before the append, so bytes never holds more than maxBytes.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes)
            return TXmlLoadError::TooLarge;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return TXmlLoadError::None;
}

// The text content of a node (an attribute's value); empty without one.
WideString ContentOf(xmlNode* node) {
    if (!node)
        return {};
    // xmlNodeGetContent returns a copy the caller must xmlFree: an attribute's value, or an
    // element's text joined from its descendants.
    xmlChar* value = xmlNodeGetContent(node);
    if (!value)
        return {};
    WideString text = Utf8ToUtf16(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

} // namespace

WideString TXmlElement::Name() const {
    if (!node_)
        return {};
    return Utf8ToUtf16(WrittenName(node_->ns, node_->name));
}

std::vector<TXmlElement> TXmlElement::ChildElements() const {
    std::vector<TXmlElement> children;
    if (!node_)
        return children;
    // Only element nodes are kept, so the whitespace text between records adds no child.
    for (xmlNode* child = node_->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            children.push_back(TXmlElement(child));
    return children;
}

// Returns the first of the element's own attributes whose written name matches, cast to a node so
// ContentOf can read its value; null when none matches or the element is null.
_xmlNode* TXmlElement::Find(std::string_view name) const {
    if (!node_)
        return nullptr;
    for (xmlAttr* attr = node_->properties; attr; attr = attr->next)
        if (NameIs(attr->ns, attr->name, name))
            return reinterpret_cast<xmlNode*>(attr);
    return nullptr;
}

bool TXmlElement::HasAttribute(std::string_view name) const { return Find(name) != nullptr; }

WideString TXmlElement::Attribute(std::string_view name) const { return ContentOf(Find(name)); }

WideString TXmlElement::Text() const { return ContentOf(node_); }

// Initialises the parser before anything can be loaded into this document.
TXmlDocument::TXmlDocument() { InitOnce(); }

TXmlDocument::~TXmlDocument() { Release(); }

void TXmlDocument::Release() {
    if (doc_)
        xmlFreeDoc(doc_);
    doc_ = nullptr;
}

// Every failed load ends here, so a failure always leaves no document and the reason in
// errorText_.
TXmlLoadError TXmlDocument::Fail(TXmlLoadError error, std::string text) {
    Release();
    errorText_ = std::move(text);
    return error;
}

TXmlLoadError TXmlDocument::LoadFromFile(std::u16string_view path) {
    // A previous document is freed first, so a failed read also leaves none.
    Release();
    std::string bytes;
    switch (ReadBounded(path, maxBytes_, bytes)) {
    case TXmlLoadError::CannotOpen:
        return Fail(TXmlLoadError::CannotOpen, "cannot read the file");
    case TXmlLoadError::TooLarge:
        return Fail(TXmlLoadError::TooLarge,
                    "the file is larger than " + std::to_string(maxBytes_) + " bytes");
    default:
        // The bytes are passed on, where the empty test and the cap apply again.
        return LoadFromBytes(bytes);
    }
}

TXmlLoadError TXmlDocument::LoadFromBytes(std::string_view bytes) {
    Release();
    // Cleared so a successful load leaves no earlier message behind.
    errorText_.clear();
    if (bytes.empty())
        return Fail(TXmlLoadError::Empty, "the document is empty");
    if (bytes.size() > maxBytes_)
        return Fail(TXmlLoadError::TooLarge,
                    "the document is larger than " + std::to_string(maxBytes_) + " bytes");

    // The parser's API counts in int; the cap keeps far below that, but a
    // caller could raise it.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return Fail(TXmlLoadError::TooLarge, "the document is too large");
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (!ctxt)
        return Fail(TXmlLoadError::Malformed, "the parser could not start");
    ParseState state;
    // Options and the two entity callbacks go on the context's own SAX table before parsing, so
    // the tree-building callbacks stay in place.
    xmlCtxtUseOptions(ctxt, kParseOptions);
    ctxt->_private = &state;
    ctxt->sax->entityDecl = RefuseEntityDecl;
    ctxt->sax->unparsedEntityDecl = RefuseUnparsedEntityDecl;

    xmlParseDocument(ctxt);
    // The context holds the tree it built in myDoc; taking it and clearing the field makes this
    // function its only owner before the context is freed.
    xmlDoc* doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    // Read before xmlFreeParserCtxt, like the error fields below.
    const bool wellFormed = ctxt->wellFormed != 0;
    std::string message;
    if (const xmlError* err = xmlCtxtGetLastError(ctxt); err && err->code != XML_ERR_OK) {
        message = "line " + std::to_string(err->line) + ": ";
        message += err->message ? err->message : "parse error";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
    }
    xmlFreeParserCtxt(ctxt);

    // Checked first: a parse stopped at a declaration also leaves the document unfinished, and the
    // answer must be DeclaresEntities, not Malformed.
    if (state.declaresEntity) {
        if (doc)
            xmlFreeDoc(doc);
        return Fail(TXmlLoadError::DeclaresEntities, "the document declares an entity");
    }
    // A parse reported not well-formed, or a tree without a root element, is Malformed; the
    // parser's own message is used when it gave one.
    if (!wellFormed || !doc || !xmlDocGetRootElement(doc)) {
        if (doc)
            xmlFreeDoc(doc);
        return Fail(TXmlLoadError::Malformed,
                    message.empty() ? std::string("not a well-formed document") : message);
    }
    doc_ = doc;
    return TXmlLoadError::None;
}

TXmlElement TXmlDocument::DocumentElement() const {
    // When nothing is loaded this is a null element, which answers with no name, attributes or
    // children.
    return doc_ ? TXmlElement(xmlDocGetRootElement(doc_)) : TXmlElement();
}

} // namespace platform

namespace platform {

namespace {

// Refuse casts _private to ParseState, so through this base it sets the declaresEntity of the
// scan's state.
struct ScanState : ParseState {
    const TXmlStartTagVisitor* visitor = nullptr;
    // The number of elements open at the moment: raised by each start tag and lowered by each end
    // tag, so siblings share a depth.
    int depth = 0;
    bool stopped = false; // by the visitor
    // A single tag is reused for every start tag, its vectors cleared rather than rebuilt; it
    // holds a given tag's data only during that visitor call.
    TXmlStartTag tag;
};

ScanState& StateOf(void* ctx) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    return *static_cast<ScanState*>(ctxt->_private);
}

std::string JoinedName(const xmlChar* prefix, const xmlChar* local) {
    std::string name;
    if (prefix) {
        name = reinterpret_cast<const char*>(prefix);
        name += ':';
    }
    if (local)
        name += reinterpret_cast<const char*>(local);
    return name;
}

// A value as the parser hands it to a start tag when it substitutes no
// entity: every reference resolved except "&", which stays "&#38;".
WideString AttributeValue(const xmlChar* begin, const xmlChar* end) {
    // SAX2 hands a value as a begin and end pointer with no terminator, so it is copied by length.
    std::string value(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
    // One pass left to right, resuming after each inserted "&": "a&#38;#38;b" becomes "a&#38;b"
    // and is not reduced again.
    for (size_t at = 0; (at = value.find("&#38;", at)) != std::string::npos; ++at)
        value.replace(at, 5, "&");
    return Utf8ToUtf16(value);
}

// SAX2 passes attributes in groups of five pointers (local name, prefix, URI, value start, value
// end) and namespace declarations separately, so xmlns attributes never reach tag.Attributes.
void OnStartTag(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int,
                const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    ScanState& state = StateOf(ctx);
    // Once the visitor has asked to stop, any callback the parser still delivers is ignored.
    if (state.stopped)
        return;
    TXmlStartTag& tag = state.tag;
    tag.Depth = ++state.depth;
    tag.Name = JoinedName(prefix, localname);
    tag.Attributes.clear();
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar** a = attributes + 5 * i;
        tag.Attributes.emplace_back(JoinedName(a[1], a[0]), AttributeValue(a[3], a[4]));
    }
    // A false answer marks the state and stops the parser, and the read loop ends on the flag.
    if (!(*state.visitor)(tag)) {
        state.stopped = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    }
}

void OnEndTag(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { --StateOf(ctx).depth; }

} // namespace

// Returns the first attribute of that written name; an empty value and a missing attribute look
// the same.
WideString TXmlStartTag::Attribute(std::string_view name) const {
    for (const auto& [written, value] : Attributes)
        if (written == name)
            return value;
    return {};
}

TXmlLoadError ScanXmlFile(std::u16string_view path, const TXmlStartTagVisitor& visitor,
                          std::size_t maxBytes) {
    // No TXmlDocument is built on this path, so the initialisation is called here.
    InitOnce();
    platform::FileDescriptor fd;
    if (const TXmlLoadError error = OpenWithinCap(path, maxBytes, fd); error != TXmlLoadError::None)
        return error;
    // A handler of its own with only the start, end and two entity callbacks set, so no
    // tree-building callback runs; the SAX2 magic makes libxml2 call startElementNs.
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = OnStartTag;
    handler.endElementNs = OnEndTag;
    handler.entityDecl = RefuseEntityDecl;
    handler.unparsedEntityDecl = RefuseUnparsedEntityDecl;
    // A push context with no initial bytes and no file name; the file arrives through
    // xmlParseChunk.
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
    if (!ctxt)
        return TXmlLoadError::Malformed;
    ScanState state;
    state.visitor = &visitor;
    xmlCtxtUseOptions(ctxt, kParseOptions);
    ctxt->_private = &state;

    TXmlLoadError error = TXmlLoadError::None;
    std::size_t total = 0;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ReadChunk(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            error = TXmlLoadError::CannotOpen;
            break;
        }
        // The total is checked before the chunk is parsed: with maxBytes 100, reads of 64 and 40
        // bytes give 104, which is refused before the second chunk is parsed.
        total += static_cast<std::size_t>(got);
        if (total > maxBytes) {
            error = TXmlLoadError::TooLarge;
            break;
        }
        // A zero read with nothing before it is an empty file; a later zero read is end of file,
        // sent as the final chunk so the parser checks that the document is complete.
        if (got == 0 && total == 0) {
            error = TXmlLoadError::Empty;
            break;
        }
        xmlParseChunk(ctxt, chunk, static_cast<int>(got), got == 0 ? 1 : 0);
        if (state.stopped || state.declaresEntity || !ctxt->wellFormed || got == 0)
            break;
    }
    fd.Close();
    // A read error, the cap or an empty file takes precedence, and a scan the visitor ended
    // answers None whatever follows in the file.
    if (error == TXmlLoadError::None && !state.stopped) {
        if (state.declaresEntity)
            error = TXmlLoadError::DeclaresEntities;
        else if (!ctxt->wellFormed)
            error = TXmlLoadError::Malformed;
    }
    // Frees any document the context may still hold before the context itself.
    if (ctxt->myDoc)
        xmlFreeDoc(ctxt->myDoc);
    xmlFreeParserCtxt(ctxt);
    return error;
}

} // namespace platform
