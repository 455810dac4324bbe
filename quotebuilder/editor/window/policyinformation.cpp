// The quote editor's policy-information page: the policy-detail sub-page with the
// inception date, frequency and retirement age, the sub-page changes with their checks,
// the header check before the page is left, and the invalid-benefits page's way back.
#include "quotebuilder/editor/window/editorpolicyinformation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>

#include "app/advisers/core/registrationhelper.h"
#include "app/advisers/window/framepreparedby.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/vdateedit.h"
#include "application/wizard/window/framecommisionsplit.h"
#include "quotebuilder/benefits/window/framecommision.h"
#include "foundation/clock.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "quotebuilder/editor/core/policyinfo.h"
#include "quotebuilder/editor/window/policydetailpage.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationshelper.h"
#include "services/clientstats.h"

namespace vx::quoteeditor {

// The policy-information pages as the navigation gate asks them.
class TPolicyInformationGatePage final : public IPolicyInformationPage {
public:
    // Fills the policy-detail page from the quote, writes the adviser's changes back and decides
    // whether a sub-page or the whole page may be left. The small gate class answers the
    // navigation's questions by passing them to the editor and its adviser frame. Filling must not
    // look like editing, so the controls are kept quiet while values are set. Two fields of the
    // editor are shared: bBusySynching holds changes back while a quote is loaded, and
    // dtOldInceptionDate keeps the date to return to when the header check fails.
    explicit TPolicyInformationGatePage(TfrmQuoteBuilderMainForm& e) : e_(e) {}
    bool VerifyPolicyInfo() override { return e_.VerifyPolicyInfo(); }
    bool ShowsAdviserList() override { return e_.frameCommisionSplit1()->ShowsHome(); }
    bool PreparedByHasUnsavedDetails() override {
        return e_.frameCommisionSplit1()->framePreparedBy1()->HasDetailsChanged();
    }
    bool VerifyAndApplyPreparedBy() override { return e_.frameCommisionSplit1()->framePreparedBy1()->VerifyAndApplyClick(); }
    bool ValidatePercentages() override { return e_.frameCommisionSplit1()->ValidatePercentages(); }

private:
    TfrmQuoteBuilderMainForm& e_;
};

TEditorPolicyInformation::TEditorPolicyInformation(TfrmQuoteBuilderMainForm& editor) : e_(editor) {}

// A page set in FPolicyInformationPage comes first. Otherwise the gate is made at the first call
// and kept, so the reference returned stays good for as long as this object lives.
IPolicyInformationPage& TEditorPolicyInformation::PolicyInformationGate() {
    if (e_.FPolicyInformationPage) return *e_.FPolicyInformationPage;
    if (!FPolicyInformationGate) FPolicyInformationGate = std::make_unique<TPolicyInformationGatePage>(e_);
    return *FPolicyInformationGate;
}

// Call this once, after FPolicyDetailPage is made. A second call would connect the two boxes again
// and run their handlers twice for one change. The connections have the editor as their context
// object and end with it.
void TEditorPolicyInformation::WirePolicyDetailPage() {
    TPolicyDetailPage& p = *e_.FPolicyDetailPage;
    p.dtInceptionDate()->SetOnDateChanged([this](TDateTime) { dtInceptionDateDateChanged(); });
    QObject::connect(p.cbFrequency(), qOverload<int>(&QComboBox::currentIndexChanged), &e_,
                     [this](int) { cbFrequencyChange(); });
    QObject::connect(p.spinboxPolicyInfoRetirementAge(), qOverload<int>(&QSpinBox::valueChanged), &e_,
                     [this](int) { spinboxPolicyInfoRetirementAgeChange(); });
}

void TEditorPolicyInformation::TimerPolicyInfoInitializeTimer() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    TPolicyDetailPage& p = *e_.FPolicyDetailPage;
    {
        const QSignalBlocker quiet(p.dtInceptionDate());
        // The blocker above holds back Qt signals, while the date callback is set by a separate
        // call, so it is taken off and put back round SetDate. If it ran,
        // dtInceptionDateDateChanged would clear the quote's calculated values merely because the
        // page was filled.
        p.dtInceptionDate()->SetOnDateChanged({});
        p.dtInceptionDate()->SetDate(q->InceptionDate());
        p.dtInceptionDate()->SetOnDateChanged([this](TDateTime) { dtInceptionDateDateChanged(); });
    }
    const std::unique_ptr<TStringList> list =
        TFQuoteHelper::GetListFrequency(*q, ProgramSettings().ApplicationSettings.Settings.Language);
    const TFrequencyChoices choices = list ? FrequencyChoices(*list, q->LmrQuoteFrequency()) : TFrequencyChoices{};
    {
        const QSignalBlocker quiet(p.cbFrequency());
        p.cbFrequency()->clear();
        for (const std::string& text : choices.Texts) p.cbFrequency()->addItem(QString::fromStdString(text));
        // The codes are replaced together with the texts, because cbFrequencyChange uses the
        // item's position to find its code. The two lists must keep the same order and length.
        p.FrequencyCodes() = choices.Codes;
        p.cbFrequency()->setCurrentIndex(choices.Selected);
    }
    {
        // A saved booster age is shown, not overwritten with the box's first value.
        const QSignalBlocker quiet(p.spinboxPolicyInfoRetirementAge());
        p.spinboxPolicyInfoRetirementAge()->setValue(StartingRetirementAge(*q));
    }
    p.txtPolicyInfoMaturityDate()->clear();
    controls::TFMXFontChanger::SetDefaultFont(e_.tabPolicyInfo_);
}

void TEditorPolicyInformation::dtInceptionDateDateChanged() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    const TDateTime date = e_.FPolicyDetailPage->dtInceptionDate()->Date();
    // A date of 0 is not written, so the quote keeps the inception date it had.
    if (date == 0) return;
    q->SetInceptionDate(date);
    q->ClearCalculatedValues();
}

void TEditorPolicyInformation::spinboxPolicyInfoRetirementAgeChange() { ApplyRetirementAge(true); }

void TEditorPolicyInformation::ApplyRetirementAge(bool ClearLifeValues) {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    // Filled in by the page itself rather than by the adviser, the booster's date leaves
    // the quote as unchanged as it was.
    const bool changed = q->Changed();
    // The qualified name calls the free function that works on the quote; without it the method of
    // the same name would be found first. It gets the time from ClockNow().
    const TDateTime maturity = quoteeditor::ApplyRetirementAge(
        *q, e_.FPolicyDetailPage->spinboxPolicyInfoRetirementAge()->value(), ClearLifeValues, ClockNow());
    // The mark is put back when ClearLifeValues is false. A change made through the spin box
    // passes true, and the quote then keeps whatever mark the call left.
    if (!ClearLifeValues) q->SetChanged(changed);
    // A result of 0 leaves the text field as it was.
    if (maturity != 0)
        e_.FPolicyDetailPage->txtPolicyInfoMaturityDate()->setText(QString::fromStdString(DateToStr(maturity)));
}

void TEditorPolicyInformation::UpdateMaturityDateArea() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    // The quote is tested first, so without one the area is hidden and nothing is asked of it.
    const bool show = q && CountryState().CurrentCountry == 0 && q->IsLifeAssuredSameAsMainApplicant();
    e_.FPolicyDetailPage->RectanglePolicyInfomationMaturityDate()->setVisible(show);
}

void TEditorPolicyInformation::InitializeCommisionSplit() {
    // The quote and the two loading callbacks are handed over before FrameInitializeBeforeShow, so
    // the frame has them while it fills itself. This runs when the editor opens a quote and again
    // each time the advisers' tab is entered.
    e_.frameCommisionSplit1_->SetQuote(e_.QuoteDataEntity());
    e_.frameCommisionSplit1_->SetShowLoadingScreen(
        [this](const std::string& m, bool d, bool a, bool o) { e_.ShowLoading(m, d, a, o); });
    e_.frameCommisionSplit1_->SetHideLoadingScreen([this] { e_.HideLoading(); });
    e_.frameCommisionSplit1_->FrameInitializeBeforeShow();
}

void TEditorPolicyInformation::TabControlFurtherInfoChange() {
    e_.TabControlFurtherInfo_->RefreshTabItems();
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    QWidget* page = e_.TabControlFurtherInfo_->currentWidget();
    if (page == e_.tabPolicyInfo_) {
        // The date is noted on entering the page, before the adviser can change it, so
        // VerifyPolicyInfo has one to put back when it is refused.
        e_.dtOldInceptionDate = q->InceptionDate();
    } else if (page == e_.TabCommision_) {
        const advisers::TUserRegInfo adviser = advisers::TRegistrationHelper::GetDefaultRegisteredUser();
        TClientStats::Stats(TKActionType::mtCommisionTab, q->PackageCode(), -1, Trim(adviser.Usercode),
                            adviser.UserHouse, q->IntermediaryCode(), q->BrokerageCode(),
                            advisers::TRegistrationHelper::UserTypeToString(q->IntermediaryType()));
        e_.ShowLoading(kCommissionTabBusy, true, true, true);
        e_.frameCommision1_->FrameInitializeBeforeShow();
        e_.HideLoading();
    } else if (page == e_.TabItemFinancialAdvisors_) {
        InitializeCommisionSplit();
    }
}

void TEditorPolicyInformation::TMSFMXPageControl2BeforeChangePage(int CurrentPageIndex, int NewPageIndex,
                                                                 bool& CanChange) {
    CanChange = true;
    if (!e_.QuoteDataEntity() || CurrentPageIndex == NewPageIndex) return;
    if (e_.bBusySynching) {
        CanChange = false;
        return;
    }
    e_.ShowLoading(kLoadingPleaseWait, true, true, true);
    // Leaving the Financial advisers tab is the one move with conditions of its own; from the
    // other tabs the change is allowed once the tests above have passed.
    if (e_.TabControlFurtherInfo_->widget(CurrentPageIndex) == e_.TabItemFinancialAdvisors_) {
        IPolicyInformationPage& p = PolicyInformationGate();
        // Unsaved prepared-by details are applied first. If that fails the percentages are not
        // checked, so one attempt meets one refusal; if it succeeds, or nothing was unsaved, the
        // percentages decide.
        if (p.PreparedByHasUnsavedDetails() && !p.VerifyAndApplyPreparedBy()) CanChange = false;
        else if (!p.ValidatePercentages()) CanChange = false;
    }
    e_.HideLoading();
}

bool TEditorPolicyInformation::VerifyPolicyInfo() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return false;
    const auto intro = [this](std::string& code) {
        // ValidateQuoteIntro, when set, takes the place of the quote service's check. The service
        // also reports a field number, which is not used; the code alone goes on to the verdict.
        if (e_.ValidateQuoteIntro) return e_.ValidateQuoteIntro(code);
        std::int16_t field = 0;
        return e_.QuoteService()->ValidateQuoteIntro(field, code, true);
    };
    const TPolicyInfoVerdict v = PolicyInfoVerdict(QuoteHasApplicant(*q), intro, [](const std::string& code) {
        return TKPMErrorLookupServiceRSK::GetAppErrorMsg(code);
    });
    if (v.Passed) {
        e_.CheckExistingQuoteUsersAgainstCRM(false);
        return true;
    }
    if (v.RestoreInception) {
        // The quote gets the old date directly and the box follows with its callback off. With the
        // callback on, the date would be written a second time and the calculated values cleared.
        q->SetInceptionDate(e_.dtOldInceptionDate);
        e_.FPolicyDetailPage->dtInceptionDate()->SetOnDateChanged({});
        e_.FPolicyDetailPage->dtInceptionDate()->SetDate(e_.dtOldInceptionDate);
        e_.FPolicyDetailPage->dtInceptionDate()->SetOnDateChanged([this](TDateTime) { dtInceptionDateDateChanged(); });
    }
    const bool toDetail = v.ToPolicyDetail;
    // The way back to the right page lies in the dialog's callback, while this method returns
    // false at once. toDetail is a copy because the callback may run after v has gone.
    MessageDlg(v.DialogText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, [this, toDetail](int) {
        if (toDetail) {
            e_.ShowPolicyDetail();
            e_.FPolicyDetailPage->RectanglePolicyInfomationMaturityDate()->hide();
            e_.RecheckClientsOnPolicyDetail();
        } else {
            e_.RecheckClients();
        }
    });
    return false;
}

void TEditorPolicyInformation::cbFrequencyChange() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    QComboBox* box = e_.FPolicyDetailPage->cbFrequency();
    const int item = box->currentIndex();
    // A busy editor means the box is being filled by the program, and -1 is what a cleared box
    // reports; neither is the adviser's choice.
    if (!q || e_.bBusySynching || item < 0) return;
    const std::vector<std::string>& codes = e_.FPolicyDetailPage->FrequencyCodes();
    if (item >= static_cast<int>(codes.size())) return;
    e_.BenefitsPage()->ClearAvailableBenefits();
    // The new frequency is in the quote before ValidateFrequencyChange is asked, since that call
    // gets no argument and has to judge what the quote holds.
    q->SetLmrQuoteFrequency(codes[static_cast<std::size_t>(item)]);
    q->ClearCalculatedValues();
    if (!e_.ValidationsHelper()->ValidateFrequencyChange()) {
        const QSignalBlocker quiet(box);
        // After a refusal the box is set from the frequency the quote now has: M selects item 0,
        // another code item 1. The signal is blocked, or this handler would start again.
        box->setCurrentIndex(q->LmrQuoteFrequency() == "M" ? 0 : 1);
    }
}

void TEditorPolicyInformation::frameInvalidBenefits1Layout1Click() {
    e_.TabControlRoot_->setCurrentWidget(e_.TabItemQuoteMain_);
}

}  // namespace vx::quoteeditor
