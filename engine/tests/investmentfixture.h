#pragma once
// The sample product line with investment charge rows for WDLS in South Africa and
// product rows of the investment codes RFTA, RFTS and IMVS that share WDLS's charge,
// portfolio and surrender-value sequences, for the investment tests of the engine.
#include <gtest/gtest.h>

#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::testing {

class InvestmentTest : public ::testing::Test {
protected:
    TQuoteTestEnvironment env_;
    TProductModelTestEnvironment pm_{env_.Dir().File("pm"), TPMContent::SampleProductLine};

    void SetUp() override {
        ForgetKeptProductValues();
        // Charge rows of sequence 114 (WDLS): columns invvoctax, invprmfrq, invfprtrm,
        // invprmsiz, invfndsiz, invamfbex, invamfafx, invpchadm, invpchcom, invfchadm,
        // invfchcom (percentages).
        pm_.Exec("insert into fpdinvchpf (invchsseq, invrtedte, invvoctax, invprmfrq, invfprtrm, invprmsiz, "
                 "invfndsiz, invamfbex, invamfafx, invpchadm, invpchcom, invfchadm, invfchcom) values "
                 "(114, '2021-09-01', 'V', 12, 10, 1000, 0, 0, 0, 5, 0, 0, 3), "
                 "(114, '2021-09-01', 'V', 12, 10, 5000, 0, 0, 0, 3, 0, 0, 3), "
                 "(114, '2021-09-01', 'X', 12, 20, 99999999, 0, 0, 0, 0, 2, 0, 0.5), "
                 "(114, '2021-09-01', 'X', 1, 20, 99999999, 0, 0, 0, 0, 2, 0, 0.5), "
                 "(114, '2021-09-01', 'V', 12, 0, 10000, 500000, 1.5, 1.0, 0, 0, 0, 4), "
                 "(114, '2021-09-01', 'V', 12, 0, 99999999, 99999999, 1.25, 0.75, 0, 0, 0, 4)");
        for (const char* code : {"RFTA", "RFTS", "IMVS"})
            TProductRow(code)
                .Set("prdichseq", TValue(114))
                .Set("prdipfseq", TValue(137))
                .Set("prdsuvseq", TValue(110))
                .Set("prdbnftyp", TValue("UA"))
                .Insert(pm_);
    }
    void TearDown() override { ForgetKeptProductValues(); }
};

}  // namespace vx::testing
