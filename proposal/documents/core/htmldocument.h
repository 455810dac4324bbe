#pragma once
// An application document's HTML as an element tree: our templates are well-formed
// XHTML, parsed with pugixml (no DTD, no external entities). Elements are walked in
// document order and found by id; their text, markup, class, visibility and check
// state are changed in place, and the tree is written back as HTML. Values set as
// text stay text: "<", "&" and quotes never become markup. Markup the program builds
// uses numeric character references (&#160;); the common HTML entity names are read
// too, any other named entity is refused.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"

namespace pugi {
class xml_document;
class xml_node_struct;
}  // namespace pugi

namespace vx {

// Markup that does not parse; the message names the offset and the fault.
class EHtmlDocumentError : public Exception {
public:
    using Exception::Exception;
};

class THtmlDocument;

// One element of a document; a light handle, valid while its element is in the tree.
class THtmlElement {
public:
    THtmlElement() = default;
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const THtmlElement& o) const { return node_ == o.node_; }

    std::string TagName() const;  // lower case
    std::string Id() const;
    std::string Attribute(std::string_view name) const;  // empty when absent
    bool HasAttribute(std::string_view name) const;
    void SetAttribute(std::string_view name, std::string_view value);
    void RemoveAttribute(std::string_view name);

    // The text of every descendant, in order.
    std::string InnerText() const;
    // Replaces the content with the text, kept as text.
    void SetInnerText(std::string_view text);
    // The content as markup.
    std::string InnerHtml() const;
    // Replaces the content with the parsed fragment; EHtmlDocumentError when it does
    // not parse, the content then left as it was.
    void SetInnerHtml(std::string_view fragment);

    std::string ClassName() const;
    void SetClassName(std::string_view className);
    // One of the blank-separated class names is name.
    bool HasClass(std::string_view name) const;

    // The visibility declaration of the style attribute ("visible", "hidden"); empty when none.
    std::string StyleVisibility() const;
    // Sets visibility in the style attribute, keeping its other declarations.
    void SetStyleVisible(bool visible);
    // Hidden by class "hidden", visibility:hidden or display:none.
    bool IsHidden() const;

    // The check state of a check box: the attribute is present.
    bool Checked() const;
    void SetChecked(bool checked);

private:
    friend class THtmlDocument;
    explicit THtmlElement(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_ = nullptr;
};

class THtmlDocument {
public:
    THtmlDocument();
    ~THtmlDocument();
    THtmlDocument(THtmlDocument&&) noexcept;
    THtmlDocument& operator=(THtmlDocument&&) noexcept;

    // EHtmlDocumentError when the text does not parse; the document is then empty.
    void LoadFromText(std::string_view xhtml);
    // False when the file cannot be read; EHtmlDocumentError when it does not parse.
    bool LoadFromFile(const std::string& fileName);
    void Clear();
    bool Empty() const;

    // Every element, in document order; stops when visit returns false.
    void ForEachElement(const std::function<bool(THtmlElement)>& visit) const;
    std::vector<THtmlElement> Elements() const;
    // The first element whose id is exactly id; empty handle when none.
    THtmlElement FindById(std::string_view id) const;
    // Every element whose id contains part (case counts), in document order.
    std::vector<THtmlElement> FindAllByIdContaining(std::string_view part) const;
    THtmlElement FindByIdContaining(std::string_view part) const;

    // For print: drops hidden elements and turns check boxes into ☒ (ticked) and ☐.
    void PrepareForPrint();

    // The tree as HTML: void elements as "<br />", every other element with its end
    // tag, no XML declaration.
    std::string Html() const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace vx
