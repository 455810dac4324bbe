// The validate-and-calculate pipeline of a whole quote and the stages that exist only
// for it: the quote header, every life with its benefits, and the benefit ages.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/logger.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {

bool TaxStatusOfPerson(const std::string& taxStatus) { return taxStatus == "N" || taxStatus == "S"; }

// The quote's cascading data sources unlinked for the life of the object.
class TCascadesUnlinked {
public:
    explicit TCascadesUnlinked(TKDesignerQuoteDataEntity& quote) : quote_(quote) { quote_.UnLinkDataSourcesCascading(); }
    ~TCascadesUnlinked() { quote_.ReLinkDataSourcesCascading(); }
    TCascadesUnlinked(const TCascadesUnlinked&) = delete;
    TCascadesUnlinked& operator=(const TCascadesUnlinked&) = delete;

private:
    TKDesignerQuoteDataEntity& quote_;
};

// A pointer of the service set for the life of the object, then put back.
template <typename T>
class TPointedFor {
public:
    TPointedFor(T*& slot, T* value) : slot_(slot), outer_(slot) { slot_ = value; }
    ~TPointedFor() { slot_ = outer_; }
    TPointedFor(const TPointedFor&) = delete;
    TPointedFor& operator=(const TPointedFor&) = delete;

private:
    T*& slot_;
    T* outer_;
};

struct TPipelineStage {
    const char* Name;
    std::function<bool()> Run;
};

}  // namespace

std::string TKLumoraQuoteService::PipelineMessage(const std::string& Code) const {
    const std::string name = FQuote->LifeAssuredFirstName() + " " + FQuote->LifeAssuredSurname();
    std::string text = FormatAppText(Code, {name});
    if (Trim(text).empty()) text = "An error (" + Code + ") occurred.";
    return text;
}

bool TKLumoraQuoteService::ValidateAndCalcQuote(std::string& ErrorMessage, bool ValidateAll, bool Silent) {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    ErrorMessage.clear();
    std::string code, level;
    std::int16_t field = 0;
    TCascadesUnlinked unlinked(quote);
    std::vector<TRefusedCover> refused;
    // A member the funeral benefit's checks pass over joins the refused covers.
    TPointedFor<std::vector<TRefusedCover>> known(FPipelineRefused, &refused);
    // The date refresh is committed before the stages start, so that what a later
    // stage takes back never takes the refreshed ages and cover terms with it.
    if (!RunInFrame(
            TServiceOperation::ValidateAndCalcQuote, Silent, TFrameWalk::None,
            [&] {
                UpdateQuoteForDateChange();
                RefreshBenefitsForDateChange(true, true, refused);
                return true;
            },
            &ErrorMessage))
        return false;
    return RunInFrame(
        TServiceOperation::ValidateAndCalcQuote, Silent, TFrameWalk::None,
        [&] {
            TStageTimer timer;
            bool result = !ValidateAll || ValidateQuoteIntro(field, code, Silent);
            timer.Line("ValidateQuoteIntro");
            const TPipelineStage stages[] = {
                {"ValidateBenefitAgesForBuyAndSell", [&] { return ValidateBenefitAgesForBuyAndSell(); }},
                {"ValidateDetailForAllLives", [&] { return ValidateDetailForAllLives(code, Silent); }},
                {"BenefitCalcsOfLives", [&] { return BenefitCalcsOfLives(field, level, Silent); }},
                {"QuoteCalcs", [&] { return QuoteCalcs(Silent); }},
                {"FinalValidateAllBenefits", [&] { return FinalValidateAllBenefits(field, level, Silent); }},
            };
            for (const TPipelineStage& stage : stages) {
                if (!result) break;
                timer.Restart();
                result = stage.Run();
                timer.Line(stage.Name);
            }
            if (!result && !Trim(code).empty()) ErrorMessage = PipelineMessage(code);
            // The others are priced; the quote still fails on the cover that could not
            // be, named unless a stage's own message comes first.
            if (!refused.empty() && ErrorMessage.empty()) {
                ErrorMessage = RefusedCoverMessage(refused.front());
                result = false;
            }
            return result;
        },
        &ErrorMessage);
}

bool TKLumoraQuoteService::ValidateQuoteIntro(std::int16_t& ErrorField, std::string& ErrorMessageCode, bool Silent) {
    ErrorField = 30;
    ErrorMessageCode.clear();
    return RunInFrame(TServiceOperation::ValidateQuoteIntro, Silent, TFrameWalk::None,
                      [&] { return QuoteIntroChecks(ErrorField, ErrorMessageCode); });
}

bool TKLumoraQuoteService::QuoteIntroChecks(std::int16_t& ErrorField, std::string& ErrorMessageCode) {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    TPMValidationDSNImpl::ValidateInceptiondate(quote);
    const std::string taxStatus = quote.TaxStatus();
    const bool generated = quote.IsGeneratedQuote();
    if (!generated && TaxStatusOfPerson(taxStatus) && !(quote.ApplicantClientDateOfBirth() > 0))
        return FailCheck(ErrorField, ErrorMessageCode, 62, "DSNVAL.98");
    if (!generated && !(quote.ApplicantCRMClientID() > 0 && quote.CRMClientID() > 0))
        return FailCheck(ErrorField, ErrorMessageCode, 31, "DSNVAL.17");
    if (!quote.IsNeedGeneratedQuote()) {
        if (quote.ApplicantClientFirstname().empty()) return FailCheck(ErrorField, ErrorMessageCode, 31, "DSNVAL.17");
        if (TaxStatusOfPerson(taxStatus) && quote.ApplicantClientSurname().empty())
            return FailCheck(ErrorField, ErrorMessageCode, 32, "DSNVAL.18");
    }
    if (quote.IntermediaryName().empty()) return FailCheck(ErrorField, ErrorMessageCode, 34, "INTERM.10");
    if (quote.IntermediaryCode().empty()) return FailCheck(ErrorField, ErrorMessageCode, 35, "INTERM.10");
    if (quote.LmrQuoteFrequency().empty()) return FailCheck(ErrorField, ErrorMessageCode, 36, "DSNVAL.73");
    if (taxStatus.empty()) return FailCheck(ErrorField, ErrorMessageCode, 37, "DSNVAL.1");
    if (CountryState().CurrentCountry == 0 && quote.PolicyConforming().empty() &&
        TPMDefinitionDSNImpl::PolicyConformingAllowed(quote))
        return FailCheck(ErrorField, ErrorMessageCode, 38, "DSNVAL.2");
    if (TPMDefinitionDSNImpl::IsOptionPolicy(quote.InsurableInterestSubcode()) &&
        quote.IsAmountToBeUnderwritten().empty())
        return FailCheck(ErrorField, ErrorMessageCode, 79, "DSNVAL.111");
    return true;
}

bool TKLumoraQuoteService::ValidateDetailForAllLives(std::string& MessageCode, bool Silent) {
    return RunInFrame(TServiceOperation::ValidateDetailForAllLives, Silent, TFrameWalk::None, [&] {
        try {
            return AllLivesChecks(MessageCode, Silent);
        } catch (const Exception& e) {
            // Taken in by the frame, which answers True; the log keeps what it was.
            LogMessage(std::string("Exception(TKLumoraQuoteService.ValidateDetailForAllLives) ") + e.what());
            throw;
        }
    });
}

bool TKLumoraQuoteService::AllLivesChecks(std::string& MessageCode, bool Silent) {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    if (quote.GetNumberOfLifeRoles() == 0) return false;
    if (!quote.GetLifeAssuredThasIsNotUsed().empty()) {
        MessageCode = "DSNVAL.54";
        return false;
    }
    // The rows come back when every life passed; a failing life stays current.
    TQuotePositionGuard places(quote);
    std::int16_t field = 0, level = 0;
    TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        if (!ValidateLifeDetailForBenefits(field, MessageCode, Silent) ||
            !ValidateBenefitDetailForLife(field, level, MessageCode, Silent, true, false)) {
            places.Dismiss();
            return false;
        }
    }
    places.Restore();
    return ValidateDependantMainBenefits();
}

bool TKLumoraQuoteService::ValidateBenefitAgesForBuyAndSell() {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    return RunInFrame(TServiceOperation::ValidateBenefitAgesForBuyAndSell, true, TFrameWalk::FourTables, [&] {
        // A scratch list: the rule acts through what it changes on the quote and what it raises.
        const std::unique_ptr<TAnyDBTable> list = TPMValidationDSNImpl::CreateInvalidBenefitList();
        if (quote.BenefitsOnQuote()) {
            TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
            for (roles.First(); !roles.Eof(); roles.Next()) TPMValidationDSNImpl::ValidateBenefitAges(quote, *list);
        }
        return true;
    });
}

}  // namespace vx
