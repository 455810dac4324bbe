/*
 * Exercises the four lists of valid benefits and products, each of which keeps its items together
 * with one cursor, CurrentItem. Adding, looking up, walking and reading the current item all share
 * that cursor, so each call affects what the next one sees. A look-up stops on its match or leaves
 * the cursor at the end. Reading there is where the kinds part: main-benefit and product lists
 * step back to their last item, while both rider lists raise. The tests need no database, only
 * lists filled in place.
 */
#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "productmodel/access/validcombinations.h"

namespace vx {
namespace {

// Takes code before type, the order the look-ups use, whereas AddItem wants the type first. The
// table code is the part tests vary to tell equal items apart.
void AddMain(TArrayMainBenefits& l, const std::string& code, const std::string& type,
             const std::string& table = "T") {
    l.AddItem(table, "B", "descr", type, code, "F", "C", "cat");
}
void AddRider(TArrayRiderBenefits& l, const std::string& code, const std::string& type,
              const std::string& table = "R") {
    l.AddItem("M", table, "B", "descr", type, code, "C", "cat");
}

TEST(ValidLists, NewAndClearedListsAreAtTheEnd) {
    TArrayMainBenefits m;
    TArrayRiderBenefits r;
    TArrayRiderToRider rr;
    TArrayProductToProduct pp;
    EXPECT_TRUE(m.Eof());
    EXPECT_TRUE(r.Eof());
    EXPECT_TRUE(rr.Eof());
    EXPECT_TRUE(pp.Eof());
    // Empty keys match nothing in an empty list; the look-up simply reports false.
    EXPECT_FALSE(m.AppearInValidMainBenefitsList("", ""));
    EXPECT_FALSE(r.AppearInValidRiderBenefitsList("", ""));
    EXPECT_FALSE(rr.AppearInRiderToRiderList(""));
    EXPECT_FALSE(pp.AppearInProductToProductList(""));

    // Adding first gives ClearArray something to undo: both the item and the cursor have to go
    // back to the state of a new list.
    AddMain(m, "X", "P");
    m.ClearArray();
    EXPECT_EQ(m.CurrentItem, 0);
    EXPECT_TRUE(m.Eof());
    EXPECT_EQ(m.Count(), 0);
}

TEST(ValidLists, AddItemMakesTheNewItemCurrent) {
    TArrayMainBenefits m;
    AddMain(m, "A", "P", "T1");
    AddMain(m, "B", "P", "T2");
    // The cursor follows each addition, so after two items it stands at index 1, the newest.
    EXPECT_EQ(m.CurrentItem, 1);
    TMainBenefits copy = m.GetCurrentItem();
    EXPECT_EQ(copy.MainTableCode, "T2");
    EXPECT_EQ(copy.MainTempCode, "B");
    copy.MainTempCode = "changed";  // a copy: the list keeps its own
    EXPECT_EQ(m.GetCurrentItem().MainTempCode, "B");

    TArrayRiderToRider rr;
    rr.AddItem("R1", "C");
    rr.AddItem("R2", "V");
    EXPECT_EQ(rr.GetCurrentItem().RiderTempCode, "R2");
    EXPECT_EQ(rr.GetCurrentItem().RiderCompulsoryIndicator, "V");
}

TEST(ValidLists, LookUpNeedsBothKeysOnOneItem) {
    TArrayMainBenefits m;
    AddMain(m, "X", "P");
    AddMain(m, "Q", "Y");
    // X exists and Y exists, but on different items, so the pair must not match. The miss leaves
    // the cursor at 2, the item count, which is what Eof reports.
    EXPECT_FALSE(m.AppearInValidMainBenefitsList("X", "Y"));
    EXPECT_TRUE(m.Eof());
    // Found although the cursor stood at the end, so a look-up searches from the first item and
    // not from the current place.
    EXPECT_TRUE(m.AppearInValidMainBenefitsList("Q", "Y"));
    EXPECT_EQ(m.CurrentItem, 1);
    EXPECT_FALSE(m.AppearInValidMainBenefitsList("x", "P"));  // exact case

    TArrayRiderBenefits r;
    AddRider(r, "X", "P");
    AddRider(r, "Q", "Y");
    EXPECT_FALSE(r.AppearInValidRiderBenefitsList("X", "Y"));
    EXPECT_TRUE(r.AppearInValidRiderBenefitsList("X", "P"));
    EXPECT_EQ(r.CurrentItem, 0);
}

TEST(ValidLists, LookUpStopsOnTheFirstOfEqualKeys) {
    TArrayMainBenefits m;
    AddMain(m, "Z", "P", "T0");
    AddMain(m, "X", "P", "T1");
    AddMain(m, "X", "P", "T2");
    // After the additions the cursor is on T2, which also matches. Expecting T1 proves that the
    // search begins at the front and stops at the first hit.
    ASSERT_TRUE(m.AppearInValidMainBenefitsList("X", "P"));
    EXPECT_EQ(m.GetCurrentItem().MainTableCode, "T1");

    TArrayRiderBenefits r;
    AddRider(r, "X", "P", "R1");
    AddRider(r, "X", "P", "R2");
    ASSERT_TRUE(r.AppearInValidRiderBenefitsList("X", "P"));
    EXPECT_EQ(r.GetCurrentItem().RiderTableCode, "R1");

    TArrayProductToProduct pp;
    pp.AddItem("P1", "C");
    pp.AddItem("P1", "V");
    ASSERT_TRUE(pp.AppearInProductToProductList("P1"));
    EXPECT_EQ(pp.GetCurrentItem().ProductCompulsoryIndicator, "C");
}

TEST(ValidLists, CurrentItemPastTheEndByKind) {
    TArrayMainBenefits m;
    AddMain(m, "A", "P", "T1");
    AddMain(m, "B", "P", "T2");
    // The miss puts the cursor at 2, one past the last item. Reading then pulls it back to 1, so a
    // failed look-up followed by a read yields an unrelated item; callers must test the look-up's
    // result first.
    ASSERT_FALSE(m.AppearInValidMainBenefitsList("none", "P"));
    EXPECT_EQ(m.GetCurrentItem().MainTableCode, "T2");  // the last item
    EXPECT_EQ(m.CurrentItem, 1);                        // the cursor stays there
    EXPECT_FALSE(m.Eof());

    TArrayProductToProduct pp;
    pp.AddItem("P1", "C");
    pp.AddItem("P2", "V");
    ASSERT_FALSE(pp.AppearInProductToProductList("none"));
    EXPECT_EQ(pp.GetCurrentItem().ProductTempCode, "P2");
    EXPECT_EQ(pp.CurrentItem, 1);

    TArrayRiderBenefits r;
    AddRider(r, "A", "P");
    ASSERT_FALSE(r.AppearInValidRiderBenefitsList("none", "P"));
    // Rider lists don't step back: the read raises, and the cursor stays at 1, the count of this
    // one-item list.
    EXPECT_THROW(r.GetCurrentItem(), EArgumentOutOfRangeException);
    EXPECT_EQ(r.CurrentItem, 1);  // unchanged by the failed read

    TArrayRiderToRider rr;
    rr.AddItem("R1", "C");
    ASSERT_FALSE(rr.AppearInRiderToRiderList("none"));
    EXPECT_THROW(rr.GetCurrentItem(), EArgumentOutOfRangeException);
    EXPECT_EQ(rr.CurrentItem, 1);
}

TEST(ValidLists, EmptyListsRaiseAndMainAndProductLeaveCursorAtMinusOne) {
    TArrayMainBenefits m;
    // Stepping back to the last item of an empty list gives 0 - 1 = -1, and the read then raises
    // with the cursor left there. Eof is false in that state, so a loop testing Eof alone would go
    // on; MoveNext takes -1 to 0, which is the end again.
    EXPECT_THROW(m.GetCurrentItem(), EArgumentOutOfRangeException);
    EXPECT_EQ(m.CurrentItem, -1);
    EXPECT_FALSE(m.Eof());  // signed comparison: -1 is not at the end
    m.MoveNext();
    EXPECT_TRUE(m.Eof());

    TArrayProductToProduct pp;
    EXPECT_THROW(pp.GetCurrentItem(), EArgumentOutOfRangeException);
    EXPECT_EQ(pp.CurrentItem, -1);
    EXPECT_FALSE(pp.Eof());
    // MoveFirst repairs the cursor as well, setting it to 0 whatever it held before.
    pp.MoveFirst();
    EXPECT_TRUE(pp.Eof());

    // Rider lists never move the cursor on a read, so it is still 0 after the error and the list
    // stays at its end.
    TArrayRiderBenefits r;
    EXPECT_THROW(r.GetCurrentItem(), EArgumentOutOfRangeException);
    EXPECT_EQ(r.CurrentItem, 0);
    TArrayRiderToRider rr;
    EXPECT_THROW(rr.GetCurrentItem(), EArgumentOutOfRangeException);
    EXPECT_EQ(rr.CurrentItem, 0);
}

TEST(ValidLists, UsualWalkVisitsEveryItemInOrder) {
    TArrayRiderToRider rr;
    rr.AddItem("R1", "C");
    rr.AddItem("R2", "V");
    rr.AddItem("R3", "C");
    std::string seen;
    // MoveFirst is needed because adding left the cursor on R3; without it the walk would see only
    // that item.
    for (rr.MoveFirst(); !rr.Eof(); rr.MoveNext()) seen += rr.GetCurrentItem().RiderTempCode;
    EXPECT_EQ(seen, "R1R2R3");
    // The look-up moves the cursor from the end back to index 1. Calling one inside a walk would
    // make the walk continue from the item found, so keep the two apart.
    ASSERT_TRUE(rr.AppearInRiderToRiderList("R2"));  // a look-up moves a walker's place
    EXPECT_EQ(rr.CurrentItem, 1);
}

}  // namespace
}  // namespace vx
