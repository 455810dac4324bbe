#pragma once
// The frames the quote editor hosts, as the hosted-frame protocol reaches them: the
// placeholders of pages still to come, the adapters of the frames that stand, and the
// insured-lives frame as the navigation gate asks it.
#include <QFrame>

#include <functional>
#include <memory>
#include <string>

#include "app/controls/core/hostedframe.h"
#include "app/controls/core/pageframes.h"

namespace vx {
namespace clients {
class TframeBenefitBuilder;
}
class TFrameCRMDetails;
class TframeSelectCRMUser;
namespace advisers {
class TframePreparedBy;
}
namespace wizard {
class TFrameFullApplication;
class TframeCommisionSplit;
}  // namespace wizard
}  // namespace vx

namespace vx::quoteeditor {

// A page of a later issue: it holds its place in the page tree, takes the protocol and
// says what it will hold; behind the gate it answers as a page with nothing open.
class TPlaceholderFrame : public QFrame,
                          public IQuoteEditorFrame,
                          public ILiveBenefitBuilderPage,
                          public IInsuredLivesPage,
                          public IPolicyInformationPage,
                          public IProposalPage,
                          public IReportRequestPage,
                          public IOvalisPage {
public:
    TPlaceholderFrame(const QString& name, const QString& title, QWidget* parent = nullptr);
    void SetQuoteObjects(const TQuoteEditorObjects& objects) override { objects_ = objects; }
    void FrameInitializeBeforeShow() override;
    void ClearComponents() override { ++cleared_; }

    const TQuoteEditorObjects& Objects() const { return objects_; }
    int Initialized() const { return initialized_; }
    int Cleared() const { return cleared_; }
    // The objects were complete at every initialisation.
    bool ObjectsBeforeInitialization() const { return complete_; }

private:
    TQuoteEditorObjects objects_;
    int initialized_ = 0, cleared_ = 0;
    bool complete_ = true;
};

// The frames that stand, taking the protocol as they are.
class TFrameProtocolAdapter : public IQuoteEditorFrame {
public:
    std::function<void(const TQuoteEditorObjects&)> OnObjects;
    std::function<void()> OnInitializeBeforeShow, OnClearComponents;
    void SetQuoteObjects(const TQuoteEditorObjects& objects) override {
        if (OnObjects) OnObjects(objects);
    }
    void FrameInitializeBeforeShow() override {
        if (OnInitializeBeforeShow) OnInitializeBeforeShow();
    }
    void ClearComponents() override {
        if (OnClearComponents) OnClearComponents();
    }
};
// The details editor: its busy pair; initialised as it stands.
std::unique_ptr<TFrameProtocolAdapter> AdaptClientDetails(TFrameCRMDetails& frame);
// The picker: initialised for persons or legal entities as showLegalEntity answers.
std::unique_ptr<TFrameProtocolAdapter> AdaptClientPicker(TframeSelectCRMUser& frame,
                                                         std::function<bool()> showLegalEntity);
// The insured-lives page: the quote, the validation helper, the busy pair and the
// editor's header.
std::unique_ptr<TFrameProtocolAdapter> AdaptBenefitBuilder(clients::TframeBenefitBuilder& frame,
                                                           std::function<void(const std::string&)> updateHeader);
// The adviser frame: the quote and the busy pair.
std::unique_ptr<TFrameProtocolAdapter> AdaptPreparedBy(advisers::TframePreparedBy& frame);
// The commission split: the quote and the busy pair.
std::unique_ptr<TFrameProtocolAdapter> AdaptCommisionSplit(wizard::TframeCommisionSplit& frame);
// The hub: the quote, its service and the busy pair.
void HandHubItsObjects(wizard::TFrameFullApplication& frame, const TQuoteEditorObjects& o);

// The insured-lives frame answering the navigation gate: its client form's unsaved edits
// and their check and apply.
class TInsuredLivesGatePage final : public IInsuredLivesPage {
public:
    explicit TInsuredLivesGatePage(clients::TframeBenefitBuilder& frame) : frame_(frame) {}
    bool DetailLifeHasUnsavedEdits() override;
    bool VerifyAndApply() override;

private:
    clients::TframeBenefitBuilder& frame_;
};

}  // namespace vx::quoteeditor
