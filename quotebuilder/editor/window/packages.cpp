// The quote editor's package page: the group radios, the package list, the chosen
// package written into the quote, the header, the package notices and the automatic
// jump to Policy information.
#include <QListView>
#include <QStackedWidget>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/delayedexecution.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/editor/core/packagelist.h"
#include "quotebuilder/editor/window/packagepage.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "quotemodel/quotedataentity.h"

namespace vx::quoteeditor {

using advisers::TRegistrationHelper;
using controls::TDelayedExecution;

void TfrmQuoteBuilderMainForm::rbPackagePersonalChange(int Group) {
    ShowLoading(kUpdatingPackages, true, false, true);
    TDelayedExecution::Execute(this, std::function<void()>([this, Group] {
                                   LoadPackageList(Group);
                                   HideLoading();
                               }),
                               TDelayedExecution::AfterPaint);
}

void TfrmQuoteBuilderMainForm::LoadPackageList(int Group) {
    TPackageListModel& model = FPackagePage->Model();
    model.Clear();
    try {
        ReadPackageItems(
            Group,
            [] { return TRegistrationHelper::GetHouseCode(TRegistrationHelper::GetDefaultRegisteredUser().Userkey); },
            [&model](const TPackageItem& item) { model.Add(item); });
    } catch (const std::exception& e) {
        MessageDlg(std::string(kPackageReadError) + e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
    }
}

void TfrmQuoteBuilderMainForm::ListViewPackagesItemClick(int Row) {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    TPackageListModel& model = FPackagePage->Model();
    if (!q || Row < 0 || Row >= model.rowCount()) return;
    const TPackageItem item = model.Item(Row);
    ShowLoading(kPreparingPackageSelection, true, true, true);
    try {
        WritePackageIntoQuote(*q, item.ProductCode, item.PlanCode);
    } catch (const std::exception& e) {
        // The adviser stays on the package page and may pick another.
        LogMessage(std::string("Exception(TfrmQuoteBuilderMainForm.ListViewPackagesItemClick) ") + e.what());
        HideLoading();
        MessageDlg(Format(kPackageNotWritten, {std::string(e.what())}), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
        return;
    }
    if (TPMDefinitionDSNImpl::IsOptionPolicy(q->InsurableInterestSubcode())) {
        FrameCRMDetails1_->ShowOptionPolicy(true);
        FrameCRMDetails1_->DisableInteractiveForOptionPolicies();
    }
    TDelayedExecution::Execute(this, std::function<void()>([this] {
                                   UpdateQuoteHeader();
                                   LoadTaxStatusList();
                                   TabControlRoot_->setCurrentWidget(TabItemQuoteMain_);
                                   // Prepared for is shown as its filler leaves it: an empty
                                   // client form, ready for the policyholder.
                                   TimerShowApplicantTimer();
                                   HideLoading();
                               }),
                               TDelayedExecution::AfterPaint);
}

void TfrmQuoteBuilderMainForm::UpdateQuoteHeader() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    lblHeader_->setText(
        QString::fromStdString(QuoteHeaderText(TPMDefinitionDSNImpl::GetPackageDescription(*q), q->Alias())));
}

void TfrmQuoteBuilderMainForm::CheckPackageForAdviser() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    const advisers::TUserRegInfo adviser = TRegistrationHelper::GetDefaultRegisteredUser();
    const int type = adviser.Usercode.empty() ? 0 : static_cast<int>(TRegistrationHelper::GetUserType(adviser));
    const std::string language = ProgramSettings().ApplicationSettings.Settings.Language;
    const auto descr = [&language](int package) { return Trim(TPMDefinitionDSNImpl::GetPackageDescr(package, language)); };
    switch (PackageNoticeFor(type, Trim(adviser.UserHouse), q->PackageCode())) {
        case TPackageNotice::ContingentLiability:
            AppMessageDlgFromCode("DSNMSG.01", {descr(kROZSuretyshipPackage), descr(q->PackageCode())},
                                  TMsgDlgType::mtInformation);
            break;
        case TPackageNotice::ROZSuretyship:
            AppMessageDlgFromCode("DSNMSG.02", {descr(q->PackageCode()), descr(kContingentLiabilityPackage)},
                                  TMsgDlgType::mtWarning);
            break;
        case TPackageNotice::None: break;
    }
}

void TfrmQuoteBuilderMainForm::PerformAutoNavigation() {
    try {
        if (FQuoteAutoNavigate == TKQuoteScreenAutoNavigate::qanPolicyInformation &&
            TabControlRoot_->currentWidget() == TabItemQuoteMain_)
            TabControlMain_->setCurrentWidget(tabFurtherInfo_);
    } catch (const std::exception& e) {
        LogMessage(std::string(kAutoNavigateFailedLog) + e.what());
    }
    FQuoteAutoNavigate = TKQuoteScreenAutoNavigate::qanNone;
}

}  // namespace vx::quoteeditor
