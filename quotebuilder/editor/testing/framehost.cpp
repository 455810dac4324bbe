/*
 * Runs a frame under test against a real quote opened from a file name, counting and recording the
 * busy calls that frame makes. Opening the quote and the objects handed to the frame both report
 * back into the same Hidden count and busy flag. A saved quote is written to disk first and then
 * reopened, so the test sees what survives the file.
 */
#include "quotebuilder/editor/testing/framehost.h"

#include <filesystem>

#include "foundation/startupstate.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"

namespace vx::testing {

// The callbacks given out here and in Objects() capture this, so the host must stay at one address
// while they can run.
TFrameTestHost::TFrameTestHost(const std::string& quoteFileName) {
    objects_.Open(quoteFileName, [this] {
        ++Hidden;
        busy_ = false;
    });
    objects_.ResetIllustrativeValues();
}

TQuoteEditorObjects TFrameTestHost::Objects() {
    return objects_.FrameObjects(
        [this](const std::string& msg, bool disableAll, bool animation, bool show) {
            // A call with show false is recorded too, but leaves the busy flag as it was; only the
            // hide callback clears it.
            Shown.push_back({msg, disableAll, animation, show});
            if (show) busy_ = true;
        },
        [this] {
            ++Hidden;
            busy_ = false;
        });
}

void TFrameTestHost::Host(IQuoteEditorFrame& frame) {
    frame.SetQuoteObjects(Objects());
    frame.FrameInitializeBeforeShow();
}

std::unique_ptr<TFrameTestHost> HostSavedQuote(TKDesignerQuoteDataEntity& quote, const std::string& name,
                                               std::string& failure) {
    const std::filesystem::path folder = Folders().sQuoteLibPath;
    std::error_code ec;
    // With the error code passed, a folder that cannot be created does not throw; the result of
    // the save decides.
    std::filesystem::create_directories(folder, ec);
    const std::string file = (folder / (name + ".ini")).string();
    TKLumoraQuoteService service(quote);
    if (!TLoadSaveQuote::SaveQuote(quote, service, file, (folder / (name + ".VXP")).string(), false)) {
        failure = "the quote could not be saved as " + file;
        return nullptr;
    }
    auto host = std::make_unique<TFrameTestHost>(file);
    TFQuoteHelper::InitializeBenefitAndRiderDescriptions(&host->Quote());
    return host;
}

}  // namespace vx::testing
