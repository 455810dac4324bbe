// Under Xvfb: a desktop session ends (SIGTERM) while the quote editor holds a quote
// with a life that was never saved, once as the editor stands and once with its save
// question open. The program ends at once, as at a normal end: the quote's changes are
// not saved, the quote saved before stays as it was, and the next start finds its
// adviser registered and its clients in the store.
#include "app/tests/road.h"

namespace vx {
namespace e2e {
namespace {

const TRoad kSessionEnd{"sessionend", "South", "Anna Smit", "BR001", "Smit Brokers", "123456", "Life1", "Sample", 0, 0};

}  // namespace

TEST_F(RoadOnADisplay, ASessionEndClosesTheProgramWithAnUnsavedQuoteOpen) {
    road_ = &kSessionEnd;
    // The saved sample quote brings its people into the client store.
    std::string failure;
    ASSERT_TRUE(PlaceSavedSampleQuote("Sample family", failure)) << failure;
    const fs::path library = tmp_.Path() / "data" / "Vextor" / "QuoteLibrary";
    const std::string saved = vx::testing::ReadAllBytes(library / "Sample family.ini");
    ASSERT_FALSE(saved.empty());
    const auto libraryFiles = [&] {
        std::vector<std::string> names;
        for (const auto& f : fs::directory_iterator(library)) names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = libraryFiles();
    // A new quote prepared for the store's first client, who is its life too.
    const auto quoteWithALife = [&] {
        ASSERT_NO_FATAL_FAILURE(AwaitNewQuoteEditor());
        // The first package, "Select existing customer", the first client.
        ClickIn(editor_, 300, 153, kDeferred);
        ClickIn(editor_, 1075, 102, kDeferred);
        ClickIn(editor_, 137, 215, kDeferred);
        // "Applicant is also life assured", the form's Save, then "Insured lives", whose
        // life names the window.
        ClickIn(editor_, 249, 420, kDeferred);
        ClickIn(editor_, 1054, 682, kDeferred);
        ClickIn(editor_, 206, 60, kNoWait);
        double ms = 0;
        ASSERT_TRUE(AwaitWindow("\"Life assured: Mr Life1 Sample (1977-05-15)\"", ms, kEditorTimeout))
            << NamedWindows();
        ASSERT_TRUE(AwaitWindowId("^Life assured: Mr Life1 Sample", editor_));
        Settle();
    };

    ASSERT_NO_FATAL_FAILURE(StartAtHome());
    ASSERT_NO_FATAL_FAILURE(quoteWithALife());
    Picture("unsaved_quote");
    EXPECT_EQ(Stop(), 0) << "the program did not end at once on the session's end";

    // The next start: the adviser still registered, at home, the client still in the
    // store; the editor's save question open when the session ends.
    Start();
    ASSERT_TRUE(AwaitWindow());
    window_ = WindowId("^Vexta Lumora V");
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(AtHome()) << "not at home after the stop: " << NamedWindows();
    ASSERT_NO_FATAL_FAILURE(quoteWithALife());
    Key("Escape", editor_, kNoWait);
    double ms = 0;
    started_ = Clock::now();
    ASSERT_TRUE(AwaitWindow("\"Confirm\"", ms)) << NamedWindows();
    Settle();
    Picture("save_question");
    EXPECT_EQ(Stop(), 0) << "the save question kept the program from ending";

    EXPECT_EQ(vx::testing::ReadAllBytes(library / "Sample family.ini"), saved);
    EXPECT_EQ(libraryFiles(), before) << "the unsaved quote was written";
}

}  // namespace e2e
}  // namespace vx
