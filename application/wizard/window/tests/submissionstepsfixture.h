#pragma once
// The submission section with the insurer's steps installed, over the priced sample
// quote, against the fake insurer's new-business services: the quote ready for upload,
// the adviser signed in, numeric role players for the quote's identity numbers, and a
// Submit that waits for the run to end.
#include <QApplication>
#include <QTest>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "application/wizard/core/sectionvalues.h"
#include "application/wizard/core/submissionrun.h"
#include "application/wizard/window/submissionsteps.h"
#include "application/wizard/window/tests/submissionfixture.h"
#include "platform/base64.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeapplication.h"
#include "services/testing/fakenewbusiness.h"
#include "testsupport/testsupport.h"

namespace vx::wizard::testing {

class TSubmissionStepsTest : public TSubmissionTest {
protected:
    void SetUp() override {
        TSubmissionTest::SetUp();
        fake_.UseAsServices();
        SetSessionCredentials("adviser", "secret");
        vxp_ = dir_.File("quote.VXP");
        std::ofstream(vxp_, std::ios::binary) << "<VXP>quote</VXP>";
        nb_.ExpectedVXP = "<VXP>quote</VXP>";
        quote_.SetVXPFilename(vxp_);
        quote_.SetFileName(dir_.File("quote.ini"));
        std::ofstream(dir_.File("quote.ini"), std::ios::binary) << "[DOC]\r\n";
        quote_.SetBrokerageCode("012345");
        quote_.SetIntermediaryCode("BR001");
        quote_.SetPolicyNumber("");
        // The debit day as the premium payer section saves it: the documents for the
        // payer and for fast track need it as a whole number.
        quote_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("DEDUCTION_DATE", "25");
        if (const char* shipped = std::getenv("VX_SHIPPED_DIR")) Folders().sHTMLPath = shipped;
        // Numeric role players for every identity number of the quote.
        std::set<std::string> ids;
        {
            TQuotePositionGuard g(quote_);
            TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
            for (lives.First(); !lives.Eof(); lives.Next()) ids.insert(quote_.LifeAssuredID());
            TMemTable& apps = quote_.Table(TQuoteTable::Applicants)->ClientDataSet();
            for (apps.First(); !apps.Eof(); apps.Next()) ids.insert(quote_.ApplicantID());
        }
        int n = 1001;
        for (const std::string& id : ids)
            if (!id.empty()) app_.RolePlayers.push_back({std::to_string(n++), id});
        Sub().Steps = std::make_shared<TSubmissionSteps>();
        Sub().QuoteSaver = [](TKDesignerQuoteDataEntity&, TKLumoraQuoteService*) { return true; };
        Sub().EtaUploader = [this](const std::string&, const std::string&, const std::string&, std::string& err) {
            ++etaUploads_;
            if (etaFails_) err = "HTTP 500";
            return !etaFails_;
        };
    }
    // Presses Submit that many times before the run's delay falls due, then waits for
    // the run to end.
    void Submit(const std::function<void()>& beforeClick = {}, int presses = 1) {
        // Opened again as the adviser comes back to it.
        if (!opened_)
            OpenSection(beforeClick);
        else
            Sub().ShortInitializeFrame();
        opened_ = true;
        Sub().TabControlSubmit()->setCurrentWidget(Sub().Page("TabItemSubmitToEAPP"));
        const std::size_t before = fake_.Requests().size();
        for (int i = 0; i < presses; ++i) {
            if (i) delays_.Advance(100);
            Click("btnSubmitQuote");
        }
        delays_.RunAll();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fake_.Requests().size() > before && !Sub().RunActive(); }, 30000));
        // Every worker of the presses has ended and what it handed back has been dealt with.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Sub().WorkersRunning() == 0; }, 30000));
        QApplication::processEvents();
    }
    // The quote back before its submission, for another scenario on it.
    void Unsubmit() {
        App().SetValues(submission::kSubmitErrKey, "");
        App().SetValues(submission::kSubmitJsonKey, "");
        quote_.SetQuoteStatus(2);
    }
    // The keys the service side answered, without the SOAP upload.
    std::vector<std::string> Sequence() { return app_.Sequence(); }
    std::string ErrorDoc() { return DecodeBase64(App().Values(submission::kSubmitErrKey)); }

    // Every insured life known to the insurer by an identity number of its own, with the
    // answers of the insured-lives pages its details document is built from, stored
    // under the keys those pages save them. The role-player ids, life by life.
    std::vector<std::string> KnownLives() {
        static const char* const kIds[] = {"7705155009183", "8205155009084"};
        std::vector<std::string> ids;
        TQuotePositionGuard g(quote_);
        TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        std::size_t i = 0;
        for (lives.First(); !lives.Eof() && i < std::size(kIds); lives.Next(), ++i) {
            const std::string seq = quote_.LifeAssuredSeqNo();
            savedLifeIDs_.emplace_back(seq, quote_.LifeAssuredID());
            quote_.SetLifeAssuredID(kIds[i]);
            namespace sv = sectionvalues;
            for (const auto& [control, value] : std::vector<std::pair<const char*, std::string>>{
                     {"rbSection2ID", sv::CheckedText(true)},
                     {"cbSection2Country", sv::ComboText(kSouthAfricaCountryItem)},
                     {"txtSection2Nationality", "South African"},
                     {"rbSection2English", sv::CheckedText(true)},
                     {"txtSection4AMainDuties", "Bookkeeping"},
                     {"txtSection4AYearsPerformaingOccupation", "12"},
                     {"txtSection4AYearsEmployed", "5"},
                     {"txtSection4ACompanyName", "Venter Rekenmeesters"},
                     {"cbSection4AOccupationExposed", sv::ComboText(0)},
                     {"cbSection4EAlcohol", sv::ComboText(0)},
                     {"cbSection4ESmoking", sv::ComboText(0)}})
                App().SetValues(sv::StoreKey(seq, control), value);
            ids.push_back(std::to_string(2101 + i));
            app_.RolePlayers.push_back({ids.back(), kIds[i]});
        }
        return ids;
    }
    // One beneficiary of the term benefit, as the beneficiaries section saves it.
    void OneBeneficiary() {
        TStringList& b = *quote_.Store(TQuoteStore::Beneficiaries);
        for (const auto& [k, v] : std::vector<std::pair<const char*, std::string>>{
                 {"CLIENTTYPE0", "0"}, {"BENEFIT_SEQ_NO0", Term}, {"ID0", "8505150001082"}, {"GENDER0", "Female"},
                 {"NAME0", "Anna"}, {"SURNAME0", "Botha"}, {"PERCENTAGE0", "100"}, {"RELATIONSHIP0", "SPOUSE"}})
            b.SetValues(k, v);
    }
    // The lives' identity numbers as the sample quote had them.
    void ForgetKnownLives() {
        TQuotePositionGuard g(quote_);
        for (const auto& [seq, id] : savedLifeIDs_)
            if (quote_.SelectLifeAssured(seq)) quote_.SetLifeAssuredID(id);
        savedLifeIDs_.clear();
    }

    vx::testing::TTempDir dir_;
    vx::testing::TFakeInsurer fake_;
    vx::testing::TFakeNewBusinessService nb_{fake_};
    vx::testing::TFakeApplicationService app_{fake_};
    std::string vxp_;
    bool opened_ = false;
    int etaUploads_ = 0;
    bool etaFails_ = false;
    std::vector<std::pair<std::string, std::string>> savedLifeIDs_;
};

}  // namespace vx::wizard::testing
