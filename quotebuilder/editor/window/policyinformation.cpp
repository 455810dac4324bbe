// The quote editor's policy-information page: the policy-detail sub-page with the
// inception date, frequency and retirement age, the sub-page changes with their checks,
// the header check before the page is left, and the invalid-benefits page's way back.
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
#include "services/clientstats.h"

namespace vx::quoteeditor {

// The policy-information pages as the navigation gate asks them.
class TPolicyInformationGatePage final : public IPolicyInformationPage {
public:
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

IPolicyInformationPage& TfrmQuoteBuilderMainForm::PolicyInformationGate() {
    if (FPolicyInformationPage) return *FPolicyInformationPage;
    if (!FPolicyInformationGate) FPolicyInformationGate = std::make_unique<TPolicyInformationGatePage>(*this);
    return *FPolicyInformationGate;
}

void TfrmQuoteBuilderMainForm::WirePolicyDetailPage() {
    TPolicyDetailPage& p = *FPolicyDetailPage;
    p.dtInceptionDate()->SetOnDateChanged([this](TDateTime) { dtInceptionDateDateChanged(); });
    QObject::connect(p.cbFrequency(), qOverload<int>(&QComboBox::currentIndexChanged), this,
                     [this](int) { cbFrequencyChange(); });
    QObject::connect(p.spinboxPolicyInfoRetirementAge(), qOverload<int>(&QSpinBox::valueChanged), this,
                     [this](int) { spinboxPolicyInfoRetirementAgeChange(); });
}

void TfrmQuoteBuilderMainForm::TimerPolicyInfoInitializeTimer() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    TPolicyDetailPage& p = *FPolicyDetailPage;
    {
        const QSignalBlocker quiet(p.dtInceptionDate());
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
        p.FrequencyCodes() = choices.Codes;
        p.cbFrequency()->setCurrentIndex(choices.Selected);
    }
    {
        // A saved booster age is shown, not overwritten with the box's first value.
        const QSignalBlocker quiet(p.spinboxPolicyInfoRetirementAge());
        p.spinboxPolicyInfoRetirementAge()->setValue(StartingRetirementAge(*q));
    }
    p.txtPolicyInfoMaturityDate()->clear();
    controls::TFMXFontChanger::SetDefaultFont(tabPolicyInfo_);
}

void TfrmQuoteBuilderMainForm::dtInceptionDateDateChanged() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    const TDateTime date = FPolicyDetailPage->dtInceptionDate()->Date();
    if (date == 0) return;
    q->SetInceptionDate(date);
    q->ClearCalculatedValues();
}

void TfrmQuoteBuilderMainForm::spinboxPolicyInfoRetirementAgeChange() { ApplyRetirementAge(true); }

void TfrmQuoteBuilderMainForm::ApplyRetirementAge(bool ClearLifeValues) {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    // Filled in by the page itself rather than by the adviser, the booster's date leaves
    // the quote as unchanged as it was.
    const bool changed = q->Changed();
    const TDateTime maturity = quoteeditor::ApplyRetirementAge(
        *q, FPolicyDetailPage->spinboxPolicyInfoRetirementAge()->value(), ClearLifeValues, ClockNow());
    if (!ClearLifeValues) q->SetChanged(changed);
    if (maturity != 0) FPolicyDetailPage->txtPolicyInfoMaturityDate()->setText(QString::fromStdString(DateToStr(maturity)));
}

void TfrmQuoteBuilderMainForm::UpdateMaturityDateArea() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    const bool show = q && CountryState().CurrentCountry == 0 && q->IsLifeAssuredSameAsMainApplicant();
    FPolicyDetailPage->RectanglePolicyInfomationMaturityDate()->setVisible(show);
}

void TfrmQuoteBuilderMainForm::InitializeCommisionSplit() {
    frameCommisionSplit1_->SetQuote(QuoteDataEntity());
    frameCommisionSplit1_->SetShowLoadingScreen(
        [this](const std::string& m, bool d, bool a, bool o) { ShowLoading(m, d, a, o); });
    frameCommisionSplit1_->SetHideLoadingScreen([this] { HideLoading(); });
    frameCommisionSplit1_->FrameInitializeBeforeShow();
}

void TfrmQuoteBuilderMainForm::TabControlFurtherInfoChange() {
    TabControlFurtherInfo_->RefreshTabItems();
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    QWidget* page = TabControlFurtherInfo_->currentWidget();
    if (page == tabPolicyInfo_) {
        dtOldInceptionDate = q->InceptionDate();
    } else if (page == TabCommision_) {
        const advisers::TUserRegInfo adviser = advisers::TRegistrationHelper::GetDefaultRegisteredUser();
        TClientStats::Stats(TKActionType::mtCommisionTab, q->PackageCode(), -1, Trim(adviser.Usercode),
                            adviser.UserHouse, q->IntermediaryCode(), q->BrokerageCode(),
                            advisers::TRegistrationHelper::UserTypeToString(q->IntermediaryType()));
        ShowLoading(kCommissionTabBusy, true, true, true);
        frameCommision1_->FrameInitializeBeforeShow();
        HideLoading();
    } else if (page == TabItemFinancialAdvisors_) {
        InitializeCommisionSplit();
    }
}

void TfrmQuoteBuilderMainForm::TMSFMXPageControl2BeforeChangePage(int CurrentPageIndex, int NewPageIndex,
                                                                 bool& CanChange) {
    CanChange = true;
    if (!QuoteDataEntity() || CurrentPageIndex == NewPageIndex) return;
    if (bBusySynching) {
        CanChange = false;
        return;
    }
    ShowLoading(kLoadingPleaseWait, true, true, true);
    if (TabControlFurtherInfo_->widget(CurrentPageIndex) == TabItemFinancialAdvisors_) {
        IPolicyInformationPage& p = PolicyInformationGate();
        if (p.PreparedByHasUnsavedDetails() && !p.VerifyAndApplyPreparedBy()) CanChange = false;
        else if (!p.ValidatePercentages()) CanChange = false;
    }
    HideLoading();
}

bool TfrmQuoteBuilderMainForm::VerifyPolicyInfo() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return false;
    const auto intro = [this](std::string& code) {
        if (ValidateQuoteIntro) return ValidateQuoteIntro(code);
        std::int16_t field = 0;
        return QuoteService()->ValidateQuoteIntro(field, code, true);
    };
    const TPolicyInfoVerdict v = PolicyInfoVerdict(QuoteHasApplicant(*q), intro, [](const std::string& code) {
        return TKPMErrorLookupServiceRSK::GetAppErrorMsg(code);
    });
    if (v.Passed) {
        CheckExistingQuoteUsersAgainstCRM(false);
        return true;
    }
    if (v.RestoreInception) {
        q->SetInceptionDate(dtOldInceptionDate);
        FPolicyDetailPage->dtInceptionDate()->SetOnDateChanged({});
        FPolicyDetailPage->dtInceptionDate()->SetDate(dtOldInceptionDate);
        FPolicyDetailPage->dtInceptionDate()->SetOnDateChanged([this](TDateTime) { dtInceptionDateDateChanged(); });
    }
    const bool toDetail = v.ToPolicyDetail;
    MessageDlg(v.DialogText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, [this, toDetail](int) {
        if (toDetail) {
            ShowPolicyDetail();
            FPolicyDetailPage->RectanglePolicyInfomationMaturityDate()->hide();
            RecheckClientsOnPolicyDetail();
        } else {
            RecheckClients();
        }
    });
    return false;
}

void TfrmQuoteBuilderMainForm::cbFrequencyChange() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    QComboBox* box = FPolicyDetailPage->cbFrequency();
    const int item = box->currentIndex();
    if (!q || bBusySynching || item < 0) return;
    const std::vector<std::string>& codes = FPolicyDetailPage->FrequencyCodes();
    if (item >= static_cast<int>(codes.size())) return;
    BenefitsPage()->ClearAvailableBenefits();
    q->SetLmrQuoteFrequency(codes[static_cast<std::size_t>(item)]);
    q->ClearCalculatedValues();
    if (!ValidationsHelper()->ValidateFrequencyChange()) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(q->LmrQuoteFrequency() == "M" ? 0 : 1);
    }
}

void TfrmQuoteBuilderMainForm::frameInvalidBenefits1Layout1Click() {
    TabControlRoot_->setCurrentWidget(TabItemQuoteMain_);
}

}  // namespace vx::quoteeditor
