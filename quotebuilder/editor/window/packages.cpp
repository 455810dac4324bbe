// The quote editor's package page: the group radios, the package list, the chosen
// package written into the quote, the header, the package notices and the automatic
// jump to Policy information.
#include "quotebuilder/editor/window/editorpackages.h"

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

// Does the package page's work for the editor: it fills the list for a group, writes the clicked
// package into the quote and moves the editor on to the quote pages. It works through e_ on the
// editor's own widgets and quote, so the editor must outlive it. Slow steps run through
// TDelayedExecution after the loading screen is up, and each of those steps ends by taking the
// screen down. The header, the notices for the adviser and the automatic jump are separate calls
// that read the quote as it stands.
TEditorPackages::TEditorPackages(TfrmQuoteBuilderMainForm& editor) : e_(editor) {}

// The loading screen goes up first and the reading waits for a paint, or the screen would not be
// seen before the work holds up the window. LoadPackageList handles a std::exception itself, so
// HideLoading is still reached after a failed read.
void TEditorPackages::rbPackagePersonalChange(int Group) {
    e_.ShowLoading(kUpdatingPackages, true, false, true);
    TDelayedExecution::Execute(&e_, std::function<void()>([this, Group] {
                                   LoadPackageList(Group);
                                   e_.HideLoading();
                               }),
                               TDelayedExecution::AfterPaint);
}

// The old rows go before the new ones are read, so after a failure the list holds just the items
// handed over up to that point and none of the former group's. The house code is passed as a
// function, which leaves it to ReadPackageItems whether the registered user is looked up.
void TEditorPackages::LoadPackageList(int Group) {
    TPackageListModel& model = e_.FPackagePage->Model();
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

void TEditorPackages::ListViewPackagesItemClick(int Row) {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    TPackageListModel& model = e_.FPackagePage->Model();
    if (!q || Row < 0 || Row >= model.rowCount()) return;
    // This is a copy and not a reference into the model, so the codes stay good even if the list
    // is refilled while the quote is being written.
    const TPackageItem item = model.Item(Row);
    e_.ShowLoading(kPreparingPackageSelection, true, true, true);
    try {
        WritePackageIntoQuote(*q, item.ProductCode, item.PlanCode);
    } catch (const std::exception& e) {
        // The adviser stays on the package page and may pick another.
        LogMessage(std::string("Exception(TfrmQuoteBuilderMainForm.ListViewPackagesItemClick) ") + e.what());
        // The early return skips the delayed step below that takes the loading screen down, so it
        // is taken down here, before the message appears.
        e_.HideLoading();
        MessageDlg(Format(kPackageNotWritten, {std::string(e.what())}), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
        return;
    }
    // The subcode is read from the quote after the package has been written into it, so the order
    // of these two steps matters.
    if (TPMDefinitionDSNImpl::IsOptionPolicy(q->InsurableInterestSubcode())) {
        e_.FrameCRMDetails1_->ShowOptionPolicy(true);
        e_.FrameCRMDetails1_->DisableInteractiveForOptionPolicies();
    }
    // The header and the tax status list are filled before the root stack turns to the quote
    // pages, and the loading screen goes last, so the adviser meets pages that are ready.
    TDelayedExecution::Execute(&e_, std::function<void()>([this] {
                                   UpdateQuoteHeader();
                                   e_.LoadTaxStatusList();
                                   e_.TabControlRoot_->setCurrentWidget(e_.TabItemQuoteMain_);
                                   // Prepared for is shown as its filler leaves it: an empty
                                   // client form, ready for the policyholder.
                                   e_.TimerShowApplicantTimer();
                                   e_.HideLoading();
                               }),
                               TDelayedExecution::AfterPaint);
}

void TEditorPackages::UpdateQuoteHeader() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    e_.lblHeader_->setText(
        QString::fromStdString(QuoteHeaderText(TPMDefinitionDSNImpl::GetPackageDescription(*q), q->Alias())));
}

void TEditorPackages::CheckPackageForAdviser() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    const advisers::TUserRegInfo adviser = TRegistrationHelper::GetDefaultRegisteredUser();
    // An adviser without a user code counts as type 0, and GetUserType is not asked.
    const int type = adviser.Usercode.empty() ? 0 : static_cast<int>(TRegistrationHelper::GetUserType(adviser));
    const std::string language = ProgramSettings().ApplicationSettings.Settings.Language;
    const auto descr = [&language](int package) { return Trim(TPMDefinitionDSNImpl::GetPackageDescr(package, language)); };
    // Both messages name two packages but in a different order: DSNMSG.01 takes the fixed package
    // first and the quote's second, DSNMSG.02 the quote's first and the fixed one second.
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

void TEditorPackages::PerformAutoNavigation() {
    if (e_.FQuoteAutoNavigate == TKQuoteScreenAutoNavigate::qanPolicyInformation) e_.ShowPolicyDetail();
    // The request is good for one jump. It is reset whether or not it was followed, so a later
    // call stays on its page.
    e_.FQuoteAutoNavigate = TKQuoteScreenAutoNavigate::qanNone;
}

}  // namespace vx::quoteeditor
