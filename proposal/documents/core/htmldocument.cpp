/*
 * Parses XHTML into a pugixml tree, hands out element handles into it and writes the tree back as
 * HTML. Incoming text, a whole document or a fragment, passes through NumericEntities before the
 * parser, and WriteNode escapes the decoded text again on the way out. A handle is a bare node
 * pointer, so a change through one shows through every other handle to that node, and removing the
 * node or reloading the document leaves its handles dangling. The walk, the lookups and the print
 * pass all take their document order from NextElement.
 */
#include "proposal/documents/core/htmldocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace vx {

namespace {

// Blank-only text between elements is kept, because the default options drop it and "<b>a</b>
// <b>b</b>" would lose its space. Comments are kept for WriteNode; the declaration and doctype are
// not in the defaults, so they never enter the tree.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments;

// Wraps the raw pointer a THtmlElement stores; the wrapper owns nothing and costs nothing to
// build.
pugi::xml_node Node(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which the bytes of UTF-8
    // letters are where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view TrimView(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n\f");
    if (b == std::string_view::npos) return {};
    // The last search cannot fail here, since b has already found a character that is not blank.
    return s.substr(b, s.find_last_not_of(" \t\r\n\f") - b + 1);
}

// HTML entity names our templates and fragments may use, as code points.
struct TEntity {
    std::string_view name;
    unsigned code;
};
// Names are case-sensitive ("Eacute" is 201, "eacute" is 233) and searched one by one, so the
// order of rows is free. The array size is written out and has to grow with the rows.
constexpr std::array<TEntity, 52> kEntities{{
    {"nbsp", 160},    {"iexcl", 161},   {"copy", 169},   {"laquo", 171},  {"shy", 173},    {"reg", 174},
    {"deg", 176},     {"middot", 183},  {"raquo", 187},  {"times", 215},  {"Agrave", 192}, {"Auml", 196},
    {"Eacute", 201},  {"Egrave", 200},  {"Ecirc", 202},  {"Euml", 203},   {"Iuml", 207},   {"Ocirc", 212},
    {"Ouml", 214},    {"Uuml", 220},    {"agrave", 224}, {"aacute", 225}, {"acirc", 226},  {"auml", 228},
    {"ccedil", 231},  {"egrave", 232},  {"eacute", 233}, {"ecirc", 234},  {"euml", 235},   {"icirc", 238},
    {"iuml", 239},    {"ocirc", 244},   {"ouml", 246},   {"ucirc", 251},  {"uuml", 252},   {"ndash", 8211},
    {"mdash", 8212},  {"lsquo", 8216},  {"rsquo", 8217}, {"sbquo", 8218}, {"ldquo", 8220}, {"rdquo", 8221},
    {"bdquo", 8222},  {"bull", 8226},   {"hellip", 8230}, {"euro", 8364}, {"trade", 8482}, {"ensp", 8194},
    {"emsp", 8195},   {"thinsp", 8201}, {"para", 182},   {"sect", 167},
}};

// The five names XML itself defines; NumericEntities passes them on for the parser to decode.
bool IsXmlEntity(std::string_view n) { return n == "amp" || n == "lt" || n == "gt" || n == "quot" || n == "apos"; }

// Named HTML entities become numeric references, which the XML parser knows.
std::string NumericEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && j - i <= 32 && std::isalnum(static_cast<unsigned char>(text[j]))) ++j;
        // The name is at most 32 characters long. For "&#160;" it is empty, because '#' is not
        // alphanumeric, so numeric references pass through unchanged.
        const std::string_view name = text.substr(i + 1, j - i - 1);
        if (j >= text.size() || text[j] != ';' || name.empty() || IsXmlEntity(name) ||
            !std::isalpha(static_cast<unsigned char>(name[0]))) {
            // Only the '&' is copied; the loop then copies what follows as ordinary characters.
            // "&amp;nbsp;" therefore stays as it is and is not taken for a "&nbsp;".
            out += '&';
            continue;
        }
        const auto it = std::find_if(kEntities.begin(), kEntities.end(), [&](const TEntity& e) { return e.name == name; });
        // pugixml leaves a name it does not know as literal text, which would be written back as
        // "&amp;name;" and show on the page, so it is refused here.
        if (it == kEntities.end())
            throw EHtmlDocumentError("Unknown entity &" + std::string(name) + "; at offset " + std::to_string(i));
        out += "&#" + std::to_string(it->code) + ";";
        // Moves to the ';', which the loop's increment then skips: "&nbsp;" becomes "&#160;" with
        // no second semicolon.
        i = j;
    }
    return out;
}

// The offset counts in the text handed to the parser, after NumericEntities, so it can lie a
// little beyond the place in the source: "&deg;" has 5 characters, its replacement "&#176;" has 6.
[[noreturn]] void ThrowParseError(const pugi::xml_parse_result& r) {
    throw EHtmlDocumentError(std::string("The HTML does not parse at offset ") + std::to_string(r.offset) + ": " +
                             r.description());
}

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // A quote ends only an attribute value, so in text it is written as it is.
            case '"':
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                [[fallthrough]];
            default: out += c;
        }
    }
}

bool IsVoidElement(std::string_view tag) {
    static constexpr std::array<std::string_view, 14> kVoid{"area", "base", "br",    "col",  "embed",  "hr",    "img",
                                                            "input", "link", "meta", "param", "source", "track", "wbr"};
    const std::string t = Lower(tag);
    return std::find(kVoid.begin(), kVoid.end(), t) != kVoid.end();
}

// HTML, not XML: an empty non-void element keeps its end tag ("<td></td>"), which an
// HTML reader would otherwise take as an element left open.
void WriteNode(std::string& out, pugi::xml_node n) {
    switch (n.type()) {
        // CDATA is written as ordinary escaped text, because CDATA sections are an XML form that
        // HTML content does not have.
        case pugi::node_pcdata:
        case pugi::node_cdata:
            AppendEscaped(out, n.value(), false);
            break;
        case pugi::node_comment:
            out += "<!--";
            out += n.value();
            out += "-->";
            break;
        case pugi::node_element: {
            out += '<';
            out += n.name();
            for (pugi::xml_attribute a : n.attributes()) {
                out += ' ';
                out += a.name();
                out += "=\"";
                AppendEscaped(out, a.value(), true);
                out += '"';
            }
            // A void element that was given children is written with an end tag instead, so its
            // content is not lost.
            if (IsVoidElement(n.name()) && !n.first_child()) {
                out += " />";
                break;
            }
            out += '>';
            for (pugi::xml_node c : n.children()) WriteNode(out, c);
            out += "</";
            out += n.name();
            out += '>';
            break;
        }
        case pugi::node_document:
            for (pugi::xml_node c : n.children()) WriteNode(out, c);
            break;
        default:
            break;  // declarations, doctype and processing instructions are not written
    }
}

// Joins text with nothing between elements, and skips comments: "one<br />two" gives "onetwo".
void CollectText(std::string& out, pugi::xml_node n) {
    for (pugi::xml_node c : n.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
        else if (c.type() == pugi::node_element)
            CollectText(out, c);
    }
}

void RemoveChildren(pugi::xml_node n) {
    while (pugi::xml_node c = n.first_child()) n.remove_child(c);
}

// The next element after n in document order, looking into n's children when asked.
pugi::xml_node NextElement(pugi::xml_node n, pugi::xml_node root, bool intoChildren) {
    // With intoChildren false the whole subtree of n is skipped, which PrepareForPrint needs for
    // an element it is about to remove.
    if (intoChildren)
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) return c;
    // Looks for a later sibling of n, then of its parent, and so on up. The climb ends at root, so
    // the result is an empty node once the last element has been passed.
    for (pugi::xml_node cur = n; cur && cur != root; cur = cur.parent())
        for (pugi::xml_node s = cur.next_sibling(); s; s = s.next_sibling())
            if (s.type() == pugi::node_element) return s;
    return {};
}

// Style declarations as (property, value) in their order.
std::vector<std::pair<std::string, std::string>> StyleDeclarations(std::string_view style) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    // The "<=" lets an empty style run one harmless round; after the last piece, end is
    // style.size() and start steps past it, which ends the loop.
    while (start <= style.size()) {
        const std::size_t end = std::min(style.find(';', start), style.size());
        const std::string_view decl = style.substr(start, end - start);
        // Splits at the first colon only, so a value may hold colons itself. Pieces without a
        // colon or without a property name are dropped. "Color: Red; ;" gives one pair, ("color",
        // "Red"): the name is lowered, the value keeps its case.
        const std::size_t colon = decl.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view prop = TrimView(decl.substr(0, colon));
            if (!prop.empty()) out.emplace_back(Lower(prop), std::string(TrimView(decl.substr(colon + 1))));
        }
        start = end + 1;
    }
    return out;
}

// The property has to be passed in lower case, as StyleDeclarations lowers the names it is
// compared with. The value comes back in lower case, so callers compare it directly.
std::string StyleValue(std::string_view style, std::string_view property) {
    std::string value;
    for (const auto& [p, v] : StyleDeclarations(style))
        if (p == property) value = Lower(v);  // the last declaration wins
    return value;
}

bool IsCheckBox(pugi::xml_node n) {
    return Lower(n.name()) == "input" && Lower(TrimView(n.attribute("type").value())) == "checkbox";
}

}  // namespace

// ---------------------------------------------------------------------------------
// Elements

std::string THtmlElement::TagName() const { return node_ ? Lower(Node(node_).name()) : std::string(); }
std::string THtmlElement::Id() const { return Attribute("id"); }

// An absent attribute and an empty one both give an empty string; HasAttribute tells them apart.
// The name is copied because pugixml wants a null-terminated string, which a string_view need not
// be.
std::string THtmlElement::Attribute(std::string_view name) const {
    if (!node_) return {};
    return Node(node_).attribute(std::string(name).c_str()).value();
}

bool THtmlElement::HasAttribute(std::string_view name) const {
    return node_ && Node(node_).attribute(std::string(name).c_str());
}

void THtmlElement::SetAttribute(std::string_view name, std::string_view value) {
    if (!node_) return;
    pugi::xml_node n = Node(node_);
    const std::string key(name);
    pugi::xml_attribute a = n.attribute(key.c_str());
    // A new attribute goes last; an existing one keeps its place and only its value changes.
    if (!a) a = n.append_attribute(key.c_str());
    a.set_value(std::string(value).c_str());
}

void THtmlElement::RemoveAttribute(std::string_view name) {
    if (node_) Node(node_).remove_attribute(std::string(name).c_str());
}

std::string THtmlElement::InnerText() const {
    std::string out;
    if (node_) CollectText(out, Node(node_));
    return out;
}

void THtmlElement::SetInnerText(std::string_view text) {
    if (!node_) return;
    pugi::xml_node n = Node(node_);
    RemoveChildren(n);
    // The text is stored raw and escaped only by WriteNode, so escaping it beforehand would show
    // the escapes on the page. Empty text adds no node, leaving the element truly empty.
    if (!text.empty()) n.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

std::string THtmlElement::InnerHtml() const {
    std::string out;
    if (node_)
        for (pugi::xml_node c : Node(node_).children()) WriteNode(out, c);
    return out;
}

void THtmlElement::SetInnerHtml(std::string_view fragment) {
    if (!node_) return;
    const std::string text = NumericEntities(fragment);
    pugi::xml_document parsed;
    const pugi::xml_parse_result r =
        parsed.load_buffer(text.data(), text.size(), kParseOptions | pugi::parse_fragment, pugi::encoding_utf8);
    if (!r) ThrowParseError(r);
    pugi::xml_node n = Node(node_);
    // Reached only when the fragment has parsed, so a failure above leaves the old content. From
    // here on, handles to the former descendants are no longer valid.
    RemoveChildren(n);
    // Copied, since the parsed nodes belong to the local document and go with it.
    for (pugi::xml_node c : parsed.children()) n.append_copy(c);
}

std::string THtmlElement::ClassName() const { return Attribute("class"); }
void THtmlElement::SetClassName(std::string_view className) { SetAttribute("class", className); }

// Compares whole words with case: "border1 hidden" has "hidden" but not "border".
bool THtmlElement::HasClass(std::string_view name) const {
    std::istringstream words(ClassName());
    std::string w;
    while (words >> w)
        if (w == name) return true;
    return false;
}

std::string THtmlElement::StyleVisibility() const { return StyleValue(Attribute("style"), "visibility"); }

// Rebuilds the attribute from its parsed declarations. The first visibility is changed in place
// and later ones are dropped, as a later one would otherwise win: "visibility: hidden; color: red;
// visibility: hidden" made visible becomes "visibility: visible; color: red".
void THtmlElement::SetStyleVisible(bool visible) {
    if (!node_) return;
    std::string style;
    bool set = false;
    for (auto& [p, v] : StyleDeclarations(Attribute("style"))) {
        if (p == "visibility") {
            if (set) continue;
            v = visible ? "visible" : "hidden";
            set = true;
        }
        style += (style.empty() ? "" : "; ") + p + ": " + v;
    }
    // No visibility was declared, so it is added at the end, without a leading separator when it
    // stands alone.
    if (!set) style += std::string(style.empty() ? "" : "; ") + "visibility: " + (visible ? "visible" : "hidden");
    SetAttribute("style", style);
}

// Looks at this element only; one inside a hidden parent is not reported as hidden itself.
bool THtmlElement::IsHidden() const {
    const std::string style = Attribute("style");
    return HasClass("hidden") || StyleValue(style, "visibility") == "hidden" || StyleValue(style, "display") == "none";
}

// Presence alone counts, as in HTML, so checked="false" is ticked too. Clearing the box therefore
// means removing the attribute.
bool THtmlElement::Checked() const { return HasAttribute("checked"); }

void THtmlElement::SetChecked(bool checked) {
    if (checked)
        SetAttribute("checked", "checked");
    else
        RemoveAttribute("checked");
}

// ---------------------------------------------------------------------------------
// The document

THtmlDocument::THtmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// The destructor and the moves are defined here because the header only declares
// pugi::xml_document, and unique_ptr needs the full type to delete it. A moved-from document holds
// no tree and has to be assigned to before it is used again.
THtmlDocument::~THtmlDocument() = default;
THtmlDocument::THtmlDocument(THtmlDocument&&) noexcept = default;
THtmlDocument& THtmlDocument::operator=(THtmlDocument&&) noexcept = default;

void THtmlDocument::LoadFromText(std::string_view xhtml) {
    // Cleared before anything can throw, so an unknown entity raised by NumericEntities also
    // leaves the document empty.
    doc_->reset();
    if (xhtml.substr(0, 3) == "\xEF\xBB\xBF") xhtml.remove_prefix(3);
    const std::string text = NumericEntities(xhtml);
    const pugi::xml_parse_result r = doc_->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!r) {
        // A failed parse can leave the part read so far in the tree; it is discarded before the
        // error is thrown.
        doc_->reset();
        ThrowParseError(r);
    }
}

bool THtmlDocument::LoadFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        // The previous content goes even when the file cannot be opened, so a caller ignoring the
        // result does not go on with the old document.
        doc_->reset();
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LoadFromText(text);
    return true;
}

void THtmlDocument::Clear() { doc_->reset(); }

bool THtmlDocument::Empty() const { return !doc_->document_element(); }

// The visitor may change the visited element and replace its content, but must not remove that
// element or an ancestor, because the next step starts from it.
void THtmlDocument::ForEachElement(const std::function<bool(THtmlElement)>& visit) const {
    const pugi::xml_node root = *doc_;
    pugi::xml_node n = NextElement(root, root, true);
    while (n) {
        if (!visit(THtmlElement(n.internal_object()))) return;
        // Children as they are after the visit: content it replaced is walked as new.
        n = NextElement(n, root, true);
    }
}

std::vector<THtmlElement> THtmlDocument::Elements() const {
    std::vector<THtmlElement> out;
    ForEachElement([&](THtmlElement e) {
        out.push_back(e);
        return true;
    });
    return out;
}

// Stops at the first match, so of duplicate ids the earlier one is found. Elements without an id
// read as empty, so an empty id matches the first of those.
THtmlElement THtmlDocument::FindById(std::string_view id) const {
    THtmlElement found;
    ForEachElement([&](THtmlElement e) {
        if (e.Id() != id) return true;
        found = e;
        return false;
    });
    return found;
}

// The handles are collected before the caller acts on them; replacing the content of one match
// invalidates any other match nested inside it.
std::vector<THtmlElement> THtmlDocument::FindAllByIdContaining(std::string_view part) const {
    std::vector<THtmlElement> out;
    ForEachElement([&](THtmlElement e) {
        if (e.Id().find(part) != std::string::npos) out.push_back(e);
        return true;
    });
    return out;
}

THtmlElement THtmlDocument::FindByIdContaining(std::string_view part) const {
    THtmlElement found;
    ForEachElement([&](THtmlElement e) {
        if (e.Id().find(part) == std::string::npos) return true;
        found = e;
        return false;
    });
    return found;
}

void THtmlDocument::PrepareForPrint() {
    const pugi::xml_node root = *doc_;
    pugi::xml_node n = NextElement(root, root, true);
    while (n) {
        const THtmlElement e(n.internal_object());
        if (e.IsHidden() || IsCheckBox(n)) {
            // Found before the removal, since n cannot be asked afterwards, and outside n's
            // subtree, so it survives the removal.
            const pugi::xml_node next = NextElement(n, root, false);
            // A hidden check box is dropped without leaving a mark; only a visible one is replaced
            // by its symbol.
            if (!e.IsHidden()) {
                pugi::xml_node parent = n.parent();
                parent.insert_child_before(pugi::node_pcdata, n)
                    .set_value(e.Checked() ? "\xE2\x98\x92" : "\xE2\x98\x90");  // ☒ / ☐
            }
            n.parent().remove_child(n);
            n = next;
            continue;
        }
        n = NextElement(n, root, true);
    }
}

std::string THtmlDocument::Html() const {
    std::string out;
    WriteNode(out, *doc_);
    return out;
}

}  // namespace vx
