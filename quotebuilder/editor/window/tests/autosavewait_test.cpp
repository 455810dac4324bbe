// The end of the editor's automatic save waits while a submission run keeps the window
// behind its overlay, and comes as soon as the run is over.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include "application/wizard/core/submissionrun.h"
#include "quotebuilder/editor/core/navigationgate.h"

namespace vx::quoteeditor::testing {
namespace {

TEST_F(EditorWindow, TheAutomaticSaveWaitsForASubmissionRun) {
    TfrmQuoteBuilderMainForm& e = Open();
    delays.RunAll();
    e.ShowLoading("Submitting quote...", true, true, true);
    submission::TSubmitRunGuard run;
    ASSERT_TRUE(run.TryTake());
    e.TimerAutoSaveTimer();
    EXPECT_TRUE(e.frameBusyFrame()->isVisible()) << "the overlay stays while the run is active";
    EXPECT_EQ(delays.Pending(), 1);
    delays.Advance(kAutoSaveDelayMs);
    EXPECT_TRUE(e.frameBusyFrame()->isVisible());
    run.Release();
    delays.Advance(kAutoSaveDelayMs);
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    EXPECT_FALSE(e.AutoSaveOn());
    EXPECT_EQ(delays.Pending(), 0);
}

}  // namespace
}  // namespace vx::quoteeditor::testing
