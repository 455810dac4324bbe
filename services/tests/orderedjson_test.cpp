// The ordered JSON tree with its member index: every operation the documents use gives
// the same tree as nlohmann's own ordered tree, with the index kept right after each.
#include "services/orderedjson.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace vx {
namespace {

// Runs one script on both trees and compares their text and every member lookup.
template <class Script>
void ExpectSameAsOrderedJson(const char* name, const std::string& start, Script script) {
    // All scripts run through the same checks, so the trace is what tells which one failed.
    SCOPED_TRACE(name);
    TOrderedJson ours = TOrderedJson::parse(start);
    nlohmann::ordered_json theirs = nlohmann::ordered_json::parse(start);
    script(ours);
    script(theirs);
    // The text shows the member order as well as the values. A difference ends the run here, since
    // the lookups below assume equal trees.
    ASSERT_EQ(ours.dump(), theirs.dump());
    if (!ours.is_object()) return;
    // The walk goes over the reference tree, so a member that our index has lost is still asked
    // for.
    for (auto it = theirs.begin(); it != theirs.end(); ++it) {
        ASSERT_TRUE(ours.contains(it.key())) << it.key();
        EXPECT_EQ(ours.at(it.key()).dump(), it.value().dump()) << it.key();
        // An index entry left pointing at a neighbour's place would return that neighbour's key.
        EXPECT_EQ(ours.find(it.key()).key(), it.key());
        EXPECT_EQ(ours.count(it.key()), 1u);
    }
    EXPECT_FALSE(ours.contains("never there"));
    EXPECT_EQ(ours.find("never there"), ours.end());
}

TEST(OrderedJson, KeepsTheOrderAndFindsEveryMemberAsTheOrderedTreeDoes) {
    const std::string reply = R"({"z":1,"m":{"y":true,"b":[1,{"q":null,"a":"x"}]},"a":"last","k":[]})";
    ExpectSameAsOrderedJson("parsed as it came", reply, [](auto&) {});
    ExpectSameAsOrderedJson("a repeated member keeps its place and takes the last value",
                            R"({"a":1,"b":2,"a":3,"c":4})", [](auto&) {});
    ExpectSameAsOrderedJson("members added at the end, existing ones changed in place", reply, [](auto& j) {
        j["new"] = 5;
        j["z"] = "changed";
        j["m"]["b"][1]["a"] = "deep";
        j.emplace("emplaced", 6);
        // emplace leaves an existing member alone, so "z" stays "changed".
        j.emplace("z", "not replaced");
    });
    ExpectSameAsOrderedJson("a member erased by name, the later ones found at their new places", reply,
                            [](auto& j) {
                                // With "m" gone, "a" and "k" each move up one place, so their
                                // index entries must move too. Erasing an unknown name changes
                                // nothing.
                                j.erase("m");
                                j.erase("never there");
                                j["after"] = 7;
                            });
    ExpectSameAsOrderedJson("the first and the last members erased through iterators", reply, [](auto& j) {
        // Each iterator is taken afresh, because the first erase moves the members. "m" and "a"
        // remain.
        j.erase(j.begin());
        j.erase(std::prev(j.end()));
    });
    ExpectSameAsOrderedJson("a range erased", reply,
                            [](auto& j) { j.erase(std::next(j.begin()), std::prev(j.end())); });
    ExpectSameAsOrderedJson("merged from another object", reply, [](auto& j) {
        // Copying j and clearing the copy gives an empty object of the same tree type, so the
        // script compiles for both. The update then replaces "m" in its place and appends "extra".
        auto other = j;
        other.clear();
        other["m"] = "replaced";
        other["extra"] = 8;
        j.update(other);
    });
    ExpectSameAsOrderedJson("built from a list", "{}", [](auto& j) {
        using J = std::decay_t<decltype(j)>;
        // Each item is a pair that starts with a string, so the list is read as an object. The
        // repeated "first" must be settled as nlohmann settles it.
        j = J{{"first", 1}, {"second", {{"inner", 2}}}, {"first", 3}};
    });
}

TEST(OrderedJson, ACopyKeepsItsOwnIndex) {
    TOrderedJson a = TOrderedJson::parse(R"({"x":1,"y":2,"z":3})");
    TOrderedJson b = a;
    // In a, "z" moves from place 2 to place 1. If b shared the index, its own lookups would now go
    // wrong.
    a.erase("x");
    b["w"] = 4;
    EXPECT_EQ(a.dump(), R"({"y":2,"z":3})");
    EXPECT_EQ(b.dump(), R"({"x":1,"y":2,"z":3,"w":4})");
    EXPECT_EQ(a.at("z"), 3);
    EXPECT_EQ(b.at("x"), 1);
    // The index must travel with the members when the tree is moved.
    TOrderedJson moved = std::move(b);
    EXPECT_EQ(moved.at("w"), 4);
    EXPECT_EQ(moved.find("y").key(), "y");
}

}  // namespace
}  // namespace vx
