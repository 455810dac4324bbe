#pragma once
// The proposal's tests run on the sample product line: its databases made from data/,
// its real rules, South Africa's formats ("R", decimal ",", thousands " ") and one quote.
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/initialize.h"
#include "foundation/startupstate.h"
#include "platform/formatsettings.h"
#include "quoteservice/tests/productrules.h"
#include "testsupport/testsupport.h"

namespace vx::testing {

class TProposalTest : public TSampleLineRuleTest {
protected:
    TScopedState<TFormatSettings, TCountryState> state_{FormatSettings(), CountryState()};

    void SetUp() override {
        ApplyCountry(0);
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
    }

    // Every cell of a text column, one per row, in table order.
    static std::vector<std::string> Column(TMemTable& t, const char* name) {
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName(name).AsString());
        return out;
    }
    static bool Flag(TMemTable& t, const char* name) { return t.FieldByName(name).AsBoolean(); }
};

}  // namespace vx::testing
