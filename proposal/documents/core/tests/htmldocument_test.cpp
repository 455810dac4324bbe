// The element tree of an application document: the walk, the lookups, every change
// the fillers make, the print pass and the HTML written back.
#include "proposal/documents/core/htmldocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport/testsupport.h"

namespace vx {
namespace {

// The page hides one element in each way IsHidden knows: "cell" by class, "styled" by visibility,
// "gone" by display. It opens with a declaration and a doctype, which the written HTML must not
// contain, and its two check boxes stand side by side without a blank.
const char* kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>T</title></head>
<body>
<div id="outer"><p id="txtROA_Name">Name: <b id="inner">old</b> text</p>
<span id="ROA_ClientName">x</span><span id="ROA_ClientNameExtra">y</span>
<table><tr><td id="empty"></td><td class="border1 hidden" id="cell">c</td></tr></table>
<input type="checkbox" id="chk1" /><input type="checkbox" id="chk2" checked="true" />
<p id="styled" style="color: red; visibility: hidden">s</p>
<p id="gone" style="display:none">g<span id="insideGone">i</span></p>
<br />
</div>
</body></html>)";

// Every test gets a freshly parsed page, so changes in one do not reach another.
class HtmlDocument : public ::testing::Test {
protected:
    void SetUp() override { doc_.LoadFromText(kPage); }
    // A missing id is reported but does not stop the test: the empty handle that comes back reads
    // as empty strings and ignores changes.
    THtmlElement Get(const char* id) {
        THtmlElement e = doc_.FindById(id);
        EXPECT_TRUE(e) << id;
        return e;
    }
    THtmlDocument doc_;
};

TEST_F(HtmlDocument, WalksElementsInDocumentOrder) {
    std::string ids;
    doc_.ForEachElement([&](THtmlElement e) {
        if (!e.Id().empty()) ids += e.Id() + ",";
        return true;
    });
    // The walk takes no account of visibility: "gone" and the span inside it are listed too.
    EXPECT_EQ(ids, "outer,txtROA_Name,inner,ROA_ClientName,ROA_ClientNameExtra,empty,cell,chk1,chk2,styled,gone,"
                   "insideGone,");
    EXPECT_EQ(doc_.Elements().front().TagName(), "html");
    int seen = 0;
    // Returns true for the first and second element and false for the third, which still counts as
    // visited.
    doc_.ForEachElement([&](THtmlElement) { return ++seen < 3; });
    EXPECT_EQ(seen, 3);
}

TEST_F(HtmlDocument, FindsByExactIdAndByIdContaining) {
    EXPECT_EQ(doc_.FindById("ROA_ClientName").InnerText(), "x");
    // The start of an id is not enough for FindById.
    EXPECT_FALSE(doc_.FindById("ROA_Client"));
    EXPECT_FALSE(doc_.FindById("roa_clientname"));  // case counts
    // Matches anywhere in the id, so "txtROA_Name" is found as well.
    const auto all = doc_.FindAllByIdContaining("ROA_");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Id(), "txtROA_Name");
    EXPECT_EQ(all[2].Id(), "ROA_ClientNameExtra");
    EXPECT_EQ(doc_.FindByIdContaining("ClientName").Id(), "ROA_ClientName");
    EXPECT_TRUE(doc_.FindAllByIdContaining("roa_").empty());
}

TEST_F(HtmlDocument, InnerTextJoinsEveryDescendant) {
    EXPECT_EQ(Get("txtROA_Name").InnerText(), "Name: old text");
    EXPECT_EQ(Get("empty").InnerText(), "");
}

TEST_F(HtmlDocument, TextWithMarkupCharactersStaysText) {
    // Holds ready-made entities as well as bare markup: "&amp;" must come out as "&amp;amp;", or
    // reading it back would give a plain "&".
    const std::string value = R"(<b>"Tom" & 'Jerry'</b> &amp; &nbsp; <!--x-->)";
    Get("txtROA_Name").SetInnerText(value);
    EXPECT_EQ(Get("txtROA_Name").InnerText(), value);
    EXPECT_FALSE(doc_.FindById("inner"));
    const std::string html = doc_.Html();
    EXPECT_NE(html.find("&lt;b&gt;\"Tom\" &amp; 'Jerry'&lt;/b&gt; &amp;amp; &amp;nbsp; &lt;!--x--&gt;"),
              std::string::npos)
        << html;
    // Loading the written HTML again shows that escaping and decoding cancel out exactly.
    THtmlDocument again;
    again.LoadFromText(html);
    EXPECT_EQ(again.FindById("txtROA_Name").InnerText(), value);
    EXPECT_EQ(again.FindById("txtROA_Name").InnerHtml().find("<b>"), std::string::npos);

    // In an attribute the double quote has to be escaped too, or it would end the value early.
    Get("ROA_ClientName").SetAttribute("title", R"(a "quoted" <value> & more)");
    THtmlDocument third;
    third.LoadFromText(doc_.Html());
    EXPECT_EQ(third.FindById("ROA_ClientName").Attribute("title"), R"(a "quoted" <value> & more)");
}

TEST_F(HtmlDocument, InnerHtmlParsesFragments) {
    THtmlElement e = Get("ROA_ClientName");
    // Mixes numeric and named spaces; all three become the same character, written back as raw
    // UTF-8 (C2 A0), not as references.
    e.SetInnerHtml("<p>one<br />two</p><b>N/A</b>&#160;&nbsp;&#160;tail");
    EXPECT_EQ(e.InnerHtml(), "<p>one<br />two</p><b>N/A</b>\xC2\xA0\xC2\xA0\xC2\xA0tail");
    EXPECT_EQ(e.InnerText(), "onetwoN/A\xC2\xA0\xC2\xA0\xC2\xA0tail");
    e.SetInnerHtml(R"(<img width="250" src="data:image/png;base64,iVBORw0KGgo=" />)");
    EXPECT_EQ(doc_.FindById("ROA_ClientName").InnerHtml(),
              R"(<img width="250" src="data:image/png;base64,iVBORw0KGgo=" />)");
    e.SetInnerHtml("");
    EXPECT_EQ(e.InnerHtml(), "");
}

TEST_F(HtmlDocument, BrokenFragmentIsRefusedAndLeavesTheContent) {
    THtmlElement e = Get("ROA_ClientName");
    // An element left open, tags that do not match, an unknown entity and a badly quoted
    // attribute. The entity is refused by NumericEntities, the others by the parser, and neither
    // path may touch the content.
    for (const char* bad : {"<p>open", "<b>x</i>", "a &unknownname; b", R"(<img width=250" src="x">)"}) {
        EXPECT_THROW(e.SetInnerHtml(bad), EHtmlDocumentError) << bad;
        EXPECT_EQ(e.InnerText(), "x") << bad;
    }
}

TEST_F(HtmlDocument, ClassIsSetAndReadByName) {
    THtmlElement cell = Get("cell");
    EXPECT_EQ(cell.ClassName(), "border1 hidden");
    EXPECT_TRUE(cell.HasClass("hidden"));
    EXPECT_FALSE(cell.HasClass("border"));
    cell.SetClassName("inline");
    EXPECT_EQ(cell.ClassName(), "inline");
    EXPECT_FALSE(cell.IsHidden());
    Get("empty").SetClassName("hidden");
    EXPECT_TRUE(Get("empty").IsHidden());
}

TEST_F(HtmlDocument, StyleVisibilityKeepsTheOtherDeclarations) {
    THtmlElement p = Get("styled");
    EXPECT_EQ(p.StyleVisibility(), "hidden");
    EXPECT_TRUE(p.IsHidden());
    p.SetStyleVisible(true);
    // The visibility changes in place and the colour before it stays.
    EXPECT_EQ(p.Attribute("style"), "color: red; visibility: visible");
    EXPECT_FALSE(p.IsHidden());
    THtmlElement e = Get("empty");
    EXPECT_EQ(e.StyleVisibility(), "");
    // This element has no style attribute, so one is created with the single declaration.
    e.SetStyleVisible(false);
    EXPECT_EQ(e.Attribute("style"), "visibility: hidden");
    EXPECT_TRUE(e.IsHidden());
    EXPECT_TRUE(Get("gone").IsHidden());  // display:none
}

TEST_F(HtmlDocument, CheckedStateOfCheckBoxes) {
    EXPECT_FALSE(Get("chk1").Checked());
    // The page has checked="true" and SetChecked writes checked="checked"; either counts as
    // ticked.
    EXPECT_TRUE(Get("chk2").Checked());
    Get("chk1").SetChecked(true);
    Get("chk2").SetChecked(false);
    EXPECT_TRUE(Get("chk1").Checked());
    EXPECT_FALSE(Get("chk2").Checked());
    // The new attribute is appended after the existing ones, which this exact match relies on.
    EXPECT_NE(doc_.Html().find(R"(<input type="checkbox" id="chk1" checked="checked" />)"), std::string::npos);
}

TEST_F(HtmlDocument, WrittenBackAsHtml) {
    const std::string html = doc_.Html();
    EXPECT_EQ(html.find("<?xml"), std::string::npos);
    EXPECT_NE(html.find(R"(<td id="empty"></td>)"), std::string::npos) << html;
    EXPECT_NE(html.find("<br />"), std::string::npos);
    // "</html>" is 7 characters long, so nothing follows the closing tag.
    EXPECT_EQ(html.rfind("</html>"), html.size() - 7);
    THtmlDocument again;
    again.LoadFromText(html);
    // Writing is stable: a second load and write changes nothing.
    EXPECT_EQ(again.Html(), html);
}

TEST_F(HtmlDocument, PrintPassDropsHiddenElementsAndDrawsCheckBoxes) {
    // The states are swapped from the page's own, so the expected symbols follow the changes made
    // here and not the loaded markup.
    Get("chk1").SetChecked(true);
    Get("chk2").SetChecked(false);
    doc_.PrepareForPrint();
    // "insideGone" is not hidden itself; it goes with its hidden parent.
    for (const char* id : {"cell", "styled", "gone", "insideGone", "chk1", "chk2"}) EXPECT_FALSE(doc_.FindById(id)) << id;
    EXPECT_TRUE(doc_.FindById("empty"));
    EXPECT_TRUE(doc_.FindById("inner"));
    const std::string text = Get("outer").InnerText();
    EXPECT_NE(text.find("\xE2\x98\x92\xE2\x98\x90"), std::string::npos);  // ☒☐ in place of the boxes
    EXPECT_EQ(doc_.Html().find("<input"), std::string::npos);
}

TEST_F(HtmlDocument, ContentReplacedDuringTheWalkIsWalkedAsNew) {
    int visited = 0;
    doc_.ForEachElement([&](THtmlElement e) {
        ++visited;
        // Replacing the content frees the old children while the walk stands on their parent, so
        // the walk must read the children only after the visit.
        if (e.Id() == "outer") e.SetInnerHtml(R"(<span id="fresh">f</span>)");
        return true;
    });
    EXPECT_EQ(visited, 6);  // html, head, title, body, outer, fresh
    EXPECT_TRUE(doc_.FindById("fresh"));
}

TEST(HtmlDocumentFile, MissingUnreadableAndMarkedFiles) {
    vx::testing::TTempDir dir;
    THtmlDocument doc;
    EXPECT_FALSE(doc.LoadFromFile(dir.File("none.html")));
    EXPECT_TRUE(doc.Empty());
    const std::string bad = dir.File("bad.html");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(bad) << "<html><body><p>unclosed</body></html>";
    EXPECT_THROW(doc.LoadFromFile(bad), EHtmlDocumentError);
    EXPECT_TRUE(doc.Empty());
    const std::string good = dir.File("good.html");
    // Starts with a UTF-8 byte order mark and mixes a raw UTF-8 letter, a named entity and a
    // numeric reference, which all have to arrive as UTF-8 text.
    std::ofstream(good) << "\xEF\xBB\xBF<html><body><p id=\"a\">w\xC3\xAAreld&nbsp;&#8211;</p></body></html>";
    ASSERT_TRUE(doc.LoadFromFile(good));
    EXPECT_EQ(doc.FindById("a").InnerText(), "w\xC3\xAAreld\xC2\xA0\xE2\x80\x93");
}

}  // namespace
}  // namespace vx
