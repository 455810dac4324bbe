#pragma once
// The host the builder frames' tests run a frame in, as the quote editor would: it owns
// the quote, its service, the validation helper and the illustrative-values cache, hands
// them and its busy pair to the frame, and only then initialises it. The busy pair
// records every call.
#include <string>
#include <vector>

#include <memory>
#include <string>

#include "app/controls/core/hostedframe.h"
#include "quotebuilder/editor/core/editorquote.h"

namespace vx::testing {

class TFrameTestHost {
public:
    struct TBusyCall {
        std::string Message;
        bool DisableAll = false, ShowWaitAnimation = false, ShowLoading = false;
    };

    // A new quote, or the quote file given.
    explicit TFrameTestHost(const std::string& quoteFileName = {});

    TKDesignerQuoteDataEntity& Quote() const { return *objects_.Quote(); }
    TKLumoraQuoteService& QuoteService() const { return *objects_.QuoteService(); }
    TValidationsHelper& ValidationsHelper() const { return *objects_.ValidationsHelper(); }
    TIllustrativeValuesListCache& IllustrativeValues() const { return *objects_.IllustrativeValues(); }
    TQuoteEditorObjects Objects();

    // Hands the objects to the frame, then FrameInitializeBeforeShow.
    void Host(IQuoteEditorFrame& frame);

    std::vector<TBusyCall> Shown;
    int Hidden = 0;
    // The overlay stands: shown more often than hidden since the last hide.
    bool BusyShowing() const { return busy_; }

private:
    quoteeditor::TEditorQuoteObjects objects_;
    bool busy_ = false;
};

// The quote saved under the name in the quote library, then hosted from that file as the
// editor opens a saved quote (the benefits' and riders' descriptions set). Null, with the
// reason in `failure`, when the file cannot be saved.
std::unique_ptr<TFrameTestHost> HostSavedQuote(TKDesignerQuoteDataEntity& quote, const std::string& name,
                                               std::string& failure);

}  // namespace vx::testing
