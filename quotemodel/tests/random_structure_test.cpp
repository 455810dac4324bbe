// Random runs of the operations that change the quote's structure: benefits,
// riders, links, qx rows and lives added and removed, with clearing in between.
// After every step the tables below the current rows show exactly the rows that
// belong to them, numbers are unique, and nothing hangs on a removed row. A second
// run adds linked benefits, second lives and waivers naming lives, and checks the
// kept main-benefit answers against the rows after every step.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>
#include <set>

#include "foundation/initialize.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;

// Fixture for two long random runs over one quote. Each test picks an operation per step, applies
// it to q_ at its current position, then calls Check, which compares the visible rows with the
// stored ones. GoogleTest builds a fresh fixture for each test, so both runs start from the same
// quote and the same random state.
class RandomStructureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {3, 2, 0, true, 1, 0});
        // Riders numbered over the quote, as the operations number them, with a qx row each.
        for (const char* life : {"1", "2", "3"}) {
            // Riders go to the benefit that is current, so a life has to be selected before its
            // benefits are walked. An ASSERT here ends SetUp at once.
            ASSERT_TRUE(q_.SelectLifeAssured(life));
            TMemTable& benefits = Ds(TQuoteTable::Benefits);
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                for (int r = 0; r < 2; ++r) {
                    // The rider goes in before its qx row, because the qx row belongs to the rider
                    // that is current at that moment.
                    q_.InsertRiderBenefit("WDAL");
                    q_.InsertRiderQX(1, 0.01);
                }
            }
        }
        // The loop leaves the quote on the last benefit of life 3; going back to the first role
        // gives both runs a fixed starting position.
        q_.SelectFirstLifeRole();
    }
    TMemTable& Ds(TQuoteTable t) { return q_.Table(t)->ClientDataSet(); }
    // Blank, null and non-numeric values all become -1, the same answer CurrentNum gives for an
    // empty view. A blank column and "no current row" therefore compare as equal, which Check has
    // to allow for.
    static int Num(const TValue& v) {
        if (v.IsEmptyOrNull()) return -1;
        int n = -1;
        return TryStrToInt(Trim(v.AsString()), n) ? n : -1;
    }
    // Column numbers of every stored row.
    std::vector<std::vector<int>> Rows(TQuoteTable t, std::initializer_list<const char*> columns) {
        const TDataSet& ds = Ds(t);
        std::vector<int> cols;
        for (const char* c : columns) cols.push_back(ds.FieldIndex(c));
        std::vector<std::vector<int>> out;
        for (int i = 0; i < ds.TotalRowCount(); ++i) {
            std::vector<int> row;
            for (int c : cols) row.push_back(Num(ds.StoredRow(i)[static_cast<std::size_t>(c)]));
            out.push_back(row);
        }
        return out;
    }
    int Visible(TQuoteTable t) { return Ds(t).RecordCount(); }
    int CurrentNum(TQuoteTable t, const char* column) {
        return Ds(t).IsEmpty() ? -1 : Num(Ds(t).FieldByName(column).Value());
    }

    // Works in two stages. It first walks the stored rows, collecting the keys that exist and
    // counting the rows that belong to the current life, benefit and rider; then it compares those
    // counts with the visible ones. Benefits must be walked before riders, and riders before their
    // qx rows, because each walk looks its parents up in the sets filled earlier. It uses EXPECT
    // throughout, so one call reports every mismatch of a step.
    void Check(const std::string& where) {
        const int L = CurrentNum(TQuoteTable::LifeAssureds, "seq_no");
        const int B = CurrentNum(TQuoteTable::Benefits, "seq_no");
        const int R = CurrentNum(TQuoteTable::RiderBenefits, "seq_no");
        std::set<int> benefitNumbers, riderNumbers;
        std::set<std::pair<int, int>> benefits;
        std::set<std::tuple<int, int, int>> riders;
        int ownBenefits = 0, ownRiders = 0, ownLinks = 0, ownBenefitQx = 0, ownRiderQx = 0;
        for (const auto& b : Rows(TQuoteTable::Benefits, {"life_assured_seq_no", "seq_no"})) {
            EXPECT_TRUE(benefitNumbers.insert(b[1]).second) << where << ": benefit number " << b[1] << " twice";
            benefits.insert({b[0], b[1]});
            // With life 1 current and stored pairs (1,1), (1,2), (2,3), the count is 2, and the
            // benefits view must show two rows.
            ownBenefits += b[0] == L;
        }
        for (const auto& r : Rows(TQuoteTable::RiderBenefits, {"life_assured_seq_no", "BENEFIT_SEQ_NO", "seq_no"})) {
            EXPECT_TRUE(riderNumbers.insert(r[2]).second) << where << ": rider number " << r[2] << " twice";
            // The life and the benefit are looked up as a pair, so a rider whose benefit exists
            // but sits on another life fails as well.
            EXPECT_TRUE(benefits.count({r[0], r[1]})) << where << ": rider " << r[2] << " of a removed benefit";
            riders.insert({r[0], r[1], r[2]});
            ownRiders += r[0] == L && r[1] == B;
        }
        for (const auto& l : Rows(TQuoteTable::LinkedBenefits, {"benefit_seq_no", "client_seq_NO", "LINKED_BENEFIT_SEQ_NO"})) {
            // A link row is matched to its owner by benefit number alone, without a life. This
            // works because benefit numbers are unique over the whole quote, as the first loop
            // checks. The target is named by life and number, so there the pair is looked up.
            EXPECT_TRUE(benefitNumbers.count(l[0])) << where << ": link of a removed benefit " << l[0];
            EXPECT_TRUE(benefits.count({l[1], l[2]})) << where << ": link to a removed benefit " << l[2];
            ownLinks += l[0] == B;
        }
        for (const auto& x : Rows(TQuoteTable::BenefitQXValues, {"life_assured_seq_no", "benefit_seq_no"})) {
            EXPECT_TRUE(benefits.count({x[0], x[1]})) << where << ": qx row of a removed benefit";
            ownBenefitQx += x[0] == L && x[1] == B;
        }
        for (const auto& x : Rows(TQuoteTable::RiderQXValues, {"life_assured_seq_no", "benefit_seq_no", "rider_seq_no"})) {
            EXPECT_TRUE(riders.count({x[0], x[1], x[2]})) << where << ": qx row of a removed rider";
            ownRiderQx += x[0] == L && x[1] == B && x[2] == R;
        }
        // The views show exactly the rows of the current life, benefit and rider.
        EXPECT_EQ(Visible(TQuoteTable::Benefits), ownBenefits) << where;
        // Without a current benefit B is -1, which would also match stored rows with a blank
        // number. The expected count is therefore forced to 0; the rider qx view is treated the
        // same way through R.
        EXPECT_EQ(Visible(TQuoteTable::RiderBenefits), B < 0 ? 0 : ownRiders) << where;
        EXPECT_EQ(Visible(TQuoteTable::LinkedBenefits), B < 0 ? 0 : ownLinks) << where;
        EXPECT_EQ(Visible(TQuoteTable::BenefitQXValues), B < 0 ? 0 : ownBenefitQx) << where;
        EXPECT_EQ(Visible(TQuoteTable::RiderQXValues), R < 0 ? 0 : ownRiderQx) << where;
        if (!Ds(TQuoteTable::LifeRole).IsEmpty())
            EXPECT_EQ(CurrentNum(TQuoteTable::LifeRole, "QUOTE_CLIENT_SEQ_NO"), L) << where;
    }

    // The fixed seed makes a run repeatable, so the step number in a failure message can be
    // reached again. Adding or dropping a Pick call shifts all later choices of that run.
    std::mt19937 rng_{20261216};
    // Gives 0 to n - 1. n must be at least 1, since the distribution is undefined for an empty
    // range; callers test for rows first. Record numbers start at 1, hence the 1 + Pick(...) in
    // the SetRecNo calls.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // Declared before q_ so that it is constructed first and destroyed last; the quote lives
    // entirely within the environment.
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(RandomStructureTest, InsertsAndRemovalsKeepTheViewsAndNumbersRight) {
    Check("start");
    int inserted = 0, removed = 0, ridersRemoved = 0, livesRemoved = 0, linked = 0, full = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string where = "step " + std::to_string(i);
        // The bands below are percentages: op < 15 is 15 in 100 steps, op < 25 the next 10, and so
        // on. Changing a limit changes how often the neighbouring operation runs, and with it the
        // counts expected at the end. A step that cannot apply uses continue and skips Check.
        const int op = Pick(100);
        const int lives = Ds(TQuoteTable::LifeAssureds).RecordCount();
        if (op < 15) {
            const auto seqs = Rows(TQuoteTable::LifeAssureds, {"seq_no"});
            if (!seqs.empty()) q_.SelectLifeAssured(std::to_string(seqs[static_cast<std::size_t>(Pick(static_cast<int>(seqs.size())))][0]));
        } else if (op < 25) {
            if (Visible(TQuoteTable::Benefits) > 0) Ds(TQuoteTable::Benefits).SetRecNo(1 + Pick(Visible(TQuoteTable::Benefits)));
        } else if (op < 30) {
            if (Visible(TQuoteTable::RiderBenefits) > 0)
                Ds(TQuoteTable::RiderBenefits).SetRecNo(1 + Pick(Visible(TQuoteTable::RiderBenefits)));
        } else if (op < 42) {
            if (lives == 0) continue;
            try {
                q_.InsertBenefit(Pick(4) == 0 ? "RFTA" : "DL");
                ++inserted;
            } catch (const Exception&) {
                ++full;  // all fifty numbers in use
            }
        } else if (op < 52) {
            if (Visible(TQuoteTable::Benefits) == 0) continue;
            try {
                q_.InsertRiderBenefit("WDAL");
                // Pick(5) can repeat a value for the same rider. Check counts rows and not
                // distinct values, so repeats do not disturb it.
                q_.InsertRiderQX(static_cast<std::int16_t>(Pick(5)), 0.5);
            } catch (const Exception&) {
                ++full;
            }
        } else if (op < 56) {
            if (Visible(TQuoteTable::Benefits) == 0) continue;
            q_.InsertBenefitQX(static_cast<std::int16_t>(Pick(5)), 0.1, 0.2, 0.3, 0.4);
        } else if (op < 62) {
            // A child's benefit on another life, linked from the current benefit.
            if (Visible(TQuoteTable::Benefits) == 0 || q_.IsLinkedBenefit() || lives < 2) continue;
            // Copied before the position moves, because both calls answer for whatever life and
            // benefit are current. The loop below keeps the last life that differs: with lives 1,
            // 2, 3 and owner 1, other ends as 3.
            const std::string owner = q_.LifeAssuredSeqNo(), ownerBenefit = q_.BenefitSeqNo();
            std::string other;
            for (const auto& l : Rows(TQuoteTable::LifeAssureds, {"seq_no"}))
                if (std::to_string(l[0]) != owner) other = std::to_string(l[0]);
            TQuotePositionGuard guard(q_, true);
            ASSERT_TRUE(q_.SelectLifeAssured(other)) << where;
            std::string n;
            try {
                n = q_.InsertBenefit("TDCH");
            } catch (const Exception&) {
                ++full;
                continue;
            }
            // The type has to be set while the new benefit is still current. Restore then goes
            // back to the owner, so that the link row is appended with the owner's benefit current
            // and its view can be compared at the end of the step.
            q_.SetBenefitType("L");
            guard.Restore();
            AppendQuoteRow(q_, TQuoteTable::LinkedBenefits,
                           {{"benefit_seq_no", ownerBenefit}, {"client_seq_NO", other}, {"LINKED_BENEFIT_SEQ_NO", n},
                            {"benefit_Description", "TDCH"}, {"client_type", "K"}});
            ++linked;
        } else if (op < 74) {
            if (Visible(TQuoteTable::Benefits) == 0) continue;
            // Linked benefits go with their owner, and the links with a linked benefit.
            q_.RemoveBenefit(q_.LifeAssuredSeqNo(), q_.BenefitSeqNo(), false);
            ++removed;
        } else if (op < 82) {
            if (Visible(TQuoteTable::RiderBenefits) == 0) continue;
            q_.RemoveRiderBenefit(q_.LifeAssuredSeqNo(), q_.BenefitSeqNo(), q_.RiderBenefitSeqNo());
            ++ridersRemoved;
        } else if (op < 84) {
            // A life goes; a new one comes for it.
            if (lives < 2) continue;
            // Set if any link in the quote points at a benefit of this life, not just the links of
            // the current benefit, since the rows are read from storage.
            bool linkedTo = false;
            const std::string life = q_.LifeAssuredSeqNo();
            for (const auto& l : Rows(TQuoteTable::LinkedBenefits, {"client_seq_NO"})) linkedTo |= std::to_string(l[0]) == life;
            if (linkedTo) continue;  // its linked benefits are removed through their owners
            q_.RemoveLifeAssured(life, false);
            ++livesRemoved;
            // The client number comes from the step, for example 5040 at step 40, so no two
            // replacements share one. The order matters: the row is appended and made current, the
            // life is inserted with that number, and the role is then tied to the resulting life
            // number, which Check compares with the current life.
            AppendQuoteRow(q_, TQuoteTable::LifeAssureds, {{"CRMCLIENTID", static_cast<long long>(5000 + i)}});
            Ds(TQuoteTable::LifeAssureds).Last();
            q_.InsertLifeAssuredWithNumber(std::to_string(5000 + i));
            q_.InsertLifeRoleWithNumber(q_.LifeAssuredSeqNo());
        } else if (op < 90) {
            q_.ClearCalculatedValues();
        } else {
            // Counting the benefits must cover all lives and leave the position alone, so life,
            // benefit and rider are compared before and after as one string such as "2/5/7".
            const std::string before = q_.LifeAssuredSeqNo() + "/" + q_.BenefitSeqNo() + "/" + q_.RiderBenefitSeqNo();
            EXPECT_EQ(q_.GetTotalNumberOfBenefits(), static_cast<int>(Rows(TQuoteTable::Benefits, {"seq_no"}).size()))
                << where;
            EXPECT_EQ(q_.LifeAssuredSeqNo() + "/" + q_.BenefitSeqNo() + "/" + q_.RiderBenefitSeqNo(), before) << where;
        }
        Check(where);
        // Stops at the first step that fails, since the damage would carry over and bury the cause
        // under repeated messages.
        if (HasFailure()) return;
    }
    // Many steps are skipped when there is nothing to work on. These lower limits make sure the
    // run really exercised each operation; 12 in 100 of 3000 steps gives about 360 tries at
    // inserting a benefit, for instance.
    EXPECT_GT(inserted, 100);
    EXPECT_GT(removed, 100);
    EXPECT_GT(ridersRemoved, 30);
    EXPECT_GT(livesRemoved, 5);
    EXPECT_GT(linked, 30);
}

// Main-benefit lives worked out from the stored rows alone (without extended family).
std::set<int> MainLivesFromRows(const TDataSet& benefits, const TDataSet& riders) {
    auto num = [](const TValue& v) {
        int n = -1;
        return v.IsEmptyOrNull() || !TryStrToInt(Trim(v.AsString()), n) ? -1 : n;
    };
    auto text = [](const TValue& v) { return v.IsEmptyOrNull() ? std::string() : v.AsString(); };
    std::set<int> out;
    const int rSub = riders.FieldIndex("sub_life_assured_seq_no");
    for (int i = 0; i < riders.TotalRowCount(); ++i) {
        const int sub = num(riders.StoredRow(i)[static_cast<std::size_t>(rSub)]);
        if (sub >= 0) out.insert(sub);
    }
    const int life = benefits.FieldIndex("life_assured_seq_no"), sub = benefits.FieldIndex("sub_life_assured_seq_no");
    const int desc = benefits.FieldIndex("description"), type = benefits.FieldIndex("BENEFIT_TYPE");
    for (int i = 0; i < benefits.TotalRowCount(); ++i) {
        const auto& row = benefits.StoredRow(i);
        const std::string d = text(row[static_cast<std::size_t>(desc)]);
        // Tested before the type, so a benefit with one of these descriptions counts even if its
        // type is L.
        if (d == "WDLT" || d == "TDLT" || d == "WDFB") {
            out.insert(num(row[static_cast<std::size_t>(life)]));
            const int second = num(row[static_cast<std::size_t>(sub)]);
            if (second >= 0) out.insert(second);
        } else if (text(row[static_cast<std::size_t>(type)]) != "L") {
            out.insert(num(row[static_cast<std::size_t>(life)]));
        }
    }
    return out;
}

TEST_F(RandomStructureTest, LinkedBenefitsAndSecondLivesKeepTheQuoteConsistent) {
    Check("start");
    // Counts what was really done. A kind that never happened reads as 0 through operator[] and so
    // fails the limits at the end.
    std::map<std::string, int> done;
    auto lifeNumbers = [&] {
        std::vector<std::string> out;
        for (const auto& l : Rows(TQuoteTable::LifeAssureds, {"seq_no"})) out.push_back(std::to_string(l[0]));
        return out;
    };
    // Returns a random life other than the given one, or an empty string if there is none. An
    // empty argument excludes nobody, which the waiver step uses to pick any life.
    auto otherLife = [&](const std::string& not_) {
        std::vector<std::string> others;
        for (const std::string& l : lifeNumbers())
            if (l != not_) others.push_back(l);
        return others.empty() ? std::string() : others[static_cast<std::size_t>(Pick(static_cast<int>(others.size())))];
    };
    for (int i = 0; i < 2500; ++i) {
        const std::string where = "step " + std::to_string(i);
        const int op = Pick(100);
        const bool hasBenefit = Visible(TQuoteTable::Benefits) > 0;
        // Links and second lives are given only to benefits that are not linked themselves, so no
        // chains of linked benefits are built through these steps.
        const bool ownerBenefit = hasBenefit && !q_.IsLinkedBenefit();
        try {
            if (op < 12) {
                const auto lives = lifeNumbers();
                q_.SelectLifeAssured(lives[static_cast<std::size_t>(Pick(static_cast<int>(lives.size())))]);
            } else if (op < 22) {
                if (hasBenefit) Ds(TQuoteTable::Benefits).SetRecNo(1 + Pick(Visible(TQuoteTable::Benefits)));
            } else if (op < 32) {
                static const char* kCodes[] = {"DL", "WDFB", "WDLT", "TDLT", "DMIO"};
                const std::string code = kCodes[Pick(5)];
                q_.InsertBenefit(code);
                // MainLivesFromRows sorts benefits by description, so the column must hold the
                // plain code. With other text in it, a WDLT would be treated as an ordinary
                // benefit and its second life missed.
                q_.SetBenefitDescription(code);
                ++done["benefit"];
            } else if (op < 42) {
                if (!hasBenefit) continue;
                q_.InsertRiderBenefit(Pick(2) ? "WPRE" : "WROL");
                q_.SetRiderBenefitDescription(q_.RiderBenefitTemporaryCode());
                const std::string life = otherLife(q_.LifeAssuredSeqNo());
                // About two riders in three get a second life; the rest stay without one, so both
                // cases occur in the later waiver and main-benefit steps.
                if (!life.empty() && Pick(3)) q_.SetRiderLifeAssured(life);
                ++done["rider"];
            } else if (op < 54) {
                if (!ownerBenefit) continue;
                const std::string life = otherLife(q_.LifeAssuredSeqNo());
                const std::string before = q_.LifeAssuredSeqNo() + "/" + q_.BenefitSeqNo();
                const std::string n =
                    q_.CreateFuneralBenefitOnNotUnderwrittenLife(life, Pick(2) ? "TDCH" : "WDEF", "");
                EXPECT_EQ(q_.LifeAssuredSeqNo() + "/" + q_.BenefitSeqNo(), before) << where;
                EXPECT_FALSE(n.empty()) << where;
                ++done["linked"];
            } else if (op < 64) {
                if (!ownerBenefit) continue;
                // One time in four an empty life is passed, so the update is also run without a
                // second life.
                const std::string life = Pick(4) ? otherLife(q_.LifeAssuredSeqNo()) : std::string();
                q_.UpdateSubLifeAssured(life);
                // The spouse's benefit is created only for a funeral benefit with a second life
                // that has no linked benefit yet, so repeating the step does not add a second one.
                // Needing all three at once makes this the rarest kind, hence its lower limit at
                // the end.
                if (q_.IsCurrentBenefitFuneral() && !life.empty() && q_.GetSubLifeLinkedBenefitSeqNo().empty()) {
                    q_.CreateFuneralBenefitOnSubLife();
                    ++done["spouse"];
                }
                ++done["second life"];
            } else if (op < 72) {
                if (!hasBenefit || Visible(TQuoteTable::LinkedBenefits) == 0) continue;
                Ds(TQuoteTable::LinkedBenefits).SetRecNo(1 + Pick(Visible(TQuoteTable::LinkedBenefits)));
                // Life and benefit are read before the removal, because afterwards another link,
                // or none, is current. Exactly one link must disappear from the view of the same
                // benefit.
                const std::string life = q_.LinkedBenefitClientSeqNo(), benefit = q_.LinkedBenefitLinkedBenefitSeqNo();
                const int links = Visible(TQuoteTable::LinkedBenefits);
                q_.RemoveLinkedBenefit(life, benefit, false);
                EXPECT_EQ(Visible(TQuoteTable::LinkedBenefits), links - 1) << where;
                ++done["unlinked"];
            } else if (op < 80) {
                if (!hasBenefit) continue;
                q_.RemoveBenefit(q_.LifeAssuredSeqNo(), q_.BenefitSeqNo(), false);
                ++done["removed"];
            } else if (op < 86) {
                const std::string life = otherLife("");
                const bool onlyRetrenchment = Pick(2) == 1;
                if (onlyRetrenchment) q_.RemoveRetrenchWaiversWithSubLifeAssured(life);
                else q_.RemoveBenefitsWithSubLifeAssured(life);
                const TDataSet& riders = Ds(TQuoteTable::RiderBenefits);
                int kept = 0;
                // Looks through all stored riders for those still naming the life. After the full
                // removal none may be left. After the retrenchment-only removal a WPRE naming the
                // life may stay and is counted as kept, but a WROL or WROI may not.
                for (int r = 0; r < riders.TotalRowCount(); ++r) {
                    const auto& row = riders.StoredRow(r);
                    if (Num(row[static_cast<std::size_t>(riders.FieldIndex("sub_life_assured_seq_no"))]) != std::stoi(life))
                        continue;
                    const TValue& d = row[static_cast<std::size_t>(riders.FieldIndex("description"))];
                    EXPECT_TRUE(onlyRetrenchment && d.AsString() != "WROL" && d.AsString() != "WROI") << where;
                    ++kept;
                }
                done["waivers kept"] += kept;
                ++done["waivers"];
            } else {
                // The kept answers agree with the rows, and asking moves nothing.
                const std::set<int> expected = MainLivesFromRows(Ds(TQuoteTable::Benefits), Ds(TQuoteTable::RiderBenefits));
                const std::string before =
                    q_.LifeAssuredSeqNo() + "/" + q_.BenefitSeqNo() + "/" + q_.RiderBenefitSeqNo();
                // Asks twice, so the second round also covers answers already kept from the first.
                for (int round = 0; round < 2; ++round)
                    for (const std::string& life : lifeNumbers()) {
                        const bool main = q_.DoesLifeAssuredHaveMainBenefits(life, false);
                        EXPECT_EQ(main, expected.count(std::stoi(life)) > 0) << where << " life " << life;
                        // Only one direction is checked: a life with main benefits must still have
                        // them when the flag is true, while a life without them may get either
                        // answer.
                        if (main) EXPECT_TRUE(q_.DoesLifeAssuredHaveMainBenefits(life, true)) << where;
                    }
                EXPECT_EQ(q_.LifeAssuredSeqNo() + "/" + q_.BenefitSeqNo() + "/" + q_.RiderBenefitSeqNo(), before)
                    << where;
                ++done["asked"];
            }
        } catch (const Exception&) {
            ++done["full"];  // all fifty numbers in use
        }
        Check(where);
        // Every linked row points at a benefit of type L whose second life is the owner's life.
        const TDataSet& benefits = Ds(TQuoteTable::Benefits);
        // Keyed by benefit number, which is enough because Check has just confirmed that the
        // numbers are unique.
        std::map<int, std::pair<std::string, int>> typeAndSecond;
        std::map<int, int> lifeOf;
        for (int r = 0; r < benefits.TotalRowCount(); ++r) {
            const auto& row = benefits.StoredRow(r);
            const int seq = Num(row[static_cast<std::size_t>(benefits.FieldIndex("seq_no"))]);
            const TValue& type = row[static_cast<std::size_t>(benefits.FieldIndex("BENEFIT_TYPE"))];
            typeAndSecond[seq] = {type.IsEmptyOrNull() ? "" : type.AsString(),
                                  Num(row[static_cast<std::size_t>(benefits.FieldIndex("sub_life_assured_seq_no"))])};
            lifeOf[seq] = Num(row[static_cast<std::size_t>(benefits.FieldIndex("life_assured_seq_no"))]);
        }
        for (const auto& l : Rows(TQuoteTable::LinkedBenefits, {"benefit_seq_no", "LINKED_BENEFIT_SEQ_NO"})) {
            // If benefit 4 on life 1 links to benefit 9, row 9 must have type L and second life 1.
            // A link to a number that is not stored fails too, as the map then supplies an empty
            // type.
            EXPECT_EQ(typeAndSecond[l[1]].first, "L") << where;
            EXPECT_EQ(typeAndSecond[l[1]].second, lifeOf[l[0]]) << where << ": linked benefit " << l[1];
        }
        if (HasFailure()) return;
    }
    for (const char* kind : {"benefit", "rider", "linked", "second life", "spouse", "unlinked", "removed", "waivers",
                             "waivers kept", "asked"})
        EXPECT_GT(done[kind], std::string(kind) == "spouse" ? 5 : 10) << kind;
    for (const auto& [kind, n] : done) std::cout << kind << ": " << n << "\n";
}

}  // namespace
}  // namespace vx
