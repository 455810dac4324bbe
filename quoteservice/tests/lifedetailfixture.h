#pragma once
// A quote of the fixture builder on the sample line whose lives have every personal
// detail an adviser captures: each life a single accountant with an income, a
// non-smoker of 1.80 m and 80 kg, and a current rewards-programme member with status
// "V" and a full discount sheet. Tests break one detail at a time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/pmvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/productrules.h"

namespace vx::testing {

using TQuoteChange = std::function<void(TKDesignerQuoteDataEntity&)>;

class LifeDetailTest : public TSampleLineRuleTest {
protected:
    // Lives born 1971, 1972, ... (the builder's), inception 2022-03-01, package 0.
    void NewCompleteQuote(const TQuoteFixtureSpec& spec) {
        NewSampleQuote(spec);
        quote_.SetPackageCode(0);
        quote_.SetLmrQuoteFrequency("M");
        for (int life = 1; life <= spec.Lives; ++life) {
            ASSERT_TRUE(quote_.SelectLifeAssuredRole(std::to_string(life)));
            CompleteCurrentLife();
        }
        quote_.SelectFirstLifeRole();
    }
    void CompleteCurrentLife() {
        quote_.SetLifeAssuredTitle(1);
        quote_.SetLifeAssuredSecondName("");
        quote_.SetLifeAssuredMaritalStatus(1);
        quote_.SetLifeAssuredEducation(3);
        quote_.SetLifeAssuredSpouseEducation(0);
        quote_.SetLifeAssuredIncome(30000);
        quote_.SetLifeAssuredOtherIncome(0);
        quote_.SetLifeAssuredOccupation(1);
        quote_.SetLifeAssuredUsedTobacco("N");
        quote_.SetLifeAssuredHeight(1.8);
        quote_.SetLifeAssuredWeight(80);
        quote_.SetLifeAssuredInteractiveOption(1);
        quote_.SetLifeAssuredOvalisMembership("CM");
        quote_.SetLifeAssuredOvalisStatus("V");
        SetNewAppOption(quote_, "1");
        quote_.SetLifeAssuredFitnessLevel("3");
        quote_.SetLifeAssuredActiveDays("8300");
        quote_.SetLifeAssuredPulsewiseScore("2");
        TPMValuesDSNImpl::CalcLifeAssuredAge(quote_);
    }
    // The new-application option is written into a row being edited.
    static void SetNewAppOption(TKDesignerQuoteDataEntity& q, const std::string& value) {
        TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        lives.Edit();
        q.SetLifeAssuredOvalisNewAppOption(value);
        lives.Post();
    }
    // The current life's date of birth not captured.
    static void ClearDateOfBirth(TKDesignerQuoteDataEntity& q) {
        TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        lives.Edit();
        lives.FieldByName("DATE_OF_BIRTH").Clear();
        lives.Post();
    }
    // Applies a change to the life numbered Life and leaves that life current.
    void Change(const std::string& Life, const TQuoteChange& change) {
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(Life));
        change(quote_);
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
};

}  // namespace vx::testing
