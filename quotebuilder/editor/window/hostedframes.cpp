// The frames the quote editor hosts, adapted to the hosted-frame protocol.
#include "quotebuilder/editor/window/hostedframes.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/advisers/window/framepreparedby.h"
#include "application/wizard/window/framecommisionsplit.h"
#include "application/wizard/window/framefullapplication.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"

namespace vx::quoteeditor {

// Connects the pages to the one protocol the quote editor speaks: receive the objects, initialise
// before showing, clear. Each Adapt function returns an adapter whose callbacks pass those calls
// on to the frame's own setters and methods, and a step the frame does not need is left unset. The
// adapters hold their frames by reference, so a frame must outlive its adapter. The placeholder
// stands in for a page with a title and a note and records how it was driven, while the gate page
// answers whether a life's details hold unsaved edits and applies them.
TPlaceholderFrame::TPlaceholderFrame(const QString& name, const QString& title, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setProperty("styleLookup", "whitePanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(name + "Title");
    heading->setProperty("styleLookup", "heading");
    layout->addWidget(heading);
    auto* note = new QLabel(QStringLiteral("This page is not available in this version of the program yet."), this);
    note->setObjectName(name + "Note");
    note->setProperty("styleLookup", "caption");
    note->setWordWrap(true);
    layout->addWidget(note);
    // Takes up the spare height, so that the title and the note stay together at the top.
    layout->addStretch(1);
}

void TPlaceholderFrame::FrameInitializeBeforeShow() {
    ++initialized_;
    // The old value is part of the test, so one initialisation with an object missing leaves
    // complete_ false for good, even if later ones have everything.
    complete_ = complete_ && objects_.Quote && objects_.QuoteService && objects_.ValidationsHelper &&
                objects_.CachedIllustrativeValuesList && objects_.ShowLoadingScreen && objects_.HideLoadingScreen;
}

std::unique_ptr<TFrameProtocolAdapter> AdaptClientDetails(TFrameCRMDetails& frame) {
    auto a = std::make_unique<TFrameProtocolAdapter>();
    // This frame takes only the two loading screen callbacks; the quote is not passed to it.
    a->OnObjects = [&frame](const TQuoteEditorObjects& o) {
        frame.SetOnShowLoadingScreen(o.ShowLoadingScreen);
        frame.SetOnHideLoadingScreen(o.HideLoadingScreen);
    };
    a->OnInitializeBeforeShow = [&frame] { frame.FrameInitializeBeforeShow(); };
    return a;
}

std::unique_ptr<TFrameProtocolAdapter> AdaptClientPicker(TframeSelectCRMUser& frame,
                                                         std::function<bool()> showLegalEntity) {
    auto a = std::make_unique<TFrameProtocolAdapter>();
    // The question is asked again at each show, so the picker follows the current answer and not
    // the one at the time of adapting. An empty function counts as false.
    a->OnInitializeBeforeShow = [&frame, showLegalEntity = std::move(showLegalEntity)] {
        frame.FrameInitializeBeforeShow(showLegalEntity ? showLegalEntity() : false);
    };
    a->OnClearComponents = [&frame] { frame.ClearAllUsers(); };
    return a;
}

// Hands the objects over directly and not through an adapter, so initialising and clearing this
// frame are left to the caller.
void HandHubItsObjects(wizard::TFrameFullApplication& frame, const TQuoteEditorObjects& o) {
    frame.SetVextaDataEnity(o.Quote);
    frame.SetQuoteService(o.QuoteService);
    frame.SetShowLoadingScreen(o.ShowLoadingScreen);
    frame.SetHideLoadingScreen(o.HideLoadingScreen);
}

std::unique_ptr<TFrameProtocolAdapter> AdaptPreparedBy(advisers::TframePreparedBy& frame) {
    auto a = std::make_unique<TFrameProtocolAdapter>();
    a->OnObjects = [&frame](const TQuoteEditorObjects& o) {
        frame.SetVextaDataEnity(o.Quote);
        frame.SetShowLoadingScreen(o.ShowLoadingScreen);
        frame.SetHideLoadingScreen(o.HideLoadingScreen);
    };
    a->OnInitializeBeforeShow = [&frame] { frame.FrameInitializeBeforeShow(); };
    return a;
}

std::unique_ptr<TFrameProtocolAdapter> AdaptBenefitBuilder(clients::TframeBenefitBuilder& frame,
                                                           std::function<void(const std::string&)> updateHeader) {
    auto a = std::make_unique<TFrameProtocolAdapter>();
    a->OnObjects = [&frame, updateHeader = std::move(updateHeader)](const TQuoteEditorObjects& o) {
        frame.SetQuote(o.Quote);
        frame.SetValidationHelper(o.ValidationsHelper);
        frame.SetShowLoadingScreen(o.ShowLoadingScreen);
        frame.SetHideLoadingScreen(o.HideLoadingScreen);
        // Copied and not moved, because the objects can be handed over more than once and the
        // adapter must still hold the function the next time.
        frame.FUpdateHeaderProc = updateHeader;
    };
    a->OnInitializeBeforeShow = [&frame] { frame.FrameInitializeBeforeShow(); };
    return a;
}

// The commission split: the quote and the busy pair; cleared with the editor. It is
// initialised by the editor whenever its tab is shown.
std::unique_ptr<TFrameProtocolAdapter> AdaptCommisionSplit(wizard::TframeCommisionSplit& frame) {
    auto a = std::make_unique<TFrameProtocolAdapter>();
    a->OnObjects = [&frame](const TQuoteEditorObjects& o) {
        frame.SetQuote(o.Quote);
        frame.SetShowLoadingScreen(o.ShowLoadingScreen);
        frame.SetHideLoadingScreen(o.HideLoadingScreen);
        // The prepared-by frame nested in this one gets no adapter here, so the quote has to be
        // passed on to it by hand.
        frame.framePreparedBy1()->SetVextaDataEnity(o.Quote);
    };
    a->OnInitializeBeforeShow = [&frame] { frame.FrameInitializeBeforeShow(); };
    a->OnClearComponents = [&frame] { frame.ClearComponents(); };
    return a;
}

bool TInsuredLivesGatePage::DetailLifeHasUnsavedEdits() {
    // The visibility test comes first: edits count only while the detail panel is on screen.
    // isVisible is also false when a parent is hidden, so a page that is not showing reports no
    // unsaved edits.
    return frame_.PanelLifeAssuredDetail()->isVisible() && frame_.FrameCRMDetails1()->HasUserChanged();
}

// Unlike the check above, this does not look at the panel's visibility, so the details are
// verified even when it is hidden. The frame's own result is returned unchanged.
bool TInsuredLivesGatePage::VerifyAndApply() { return frame_.FrameCRMDetails1()->VerifyAndApply(); }

}  // namespace vx::quoteeditor
