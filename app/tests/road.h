#pragma once
// The adviser's road under Xvfb, through the window only: xdotool clicks at the
// fixed places of the program's forms, typing and keys, pictures of the whole
// display. Each stretch of the road is a member of the fixture, defined in the
// test file that also walks it alone, so the whole road and its stretches share
// one set of steps.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/tests/endtoend.h"
#include "services/testing/fakeapplication.h"
#include "services/testing/fakenewbusiness.h"

namespace vx {
namespace e2e {

// A person the road enters: a client, a life of the quote or a funeral member.
struct TPerson {
    const char* FirstName;
    const char* Surname;
    const char* BirthDate;  // "YYYYMMDD", typed into the date control
};

// One country's road: who registers, the client, and the premiums a hand
// calculation of the sample line's rows gives for the client's covers
// (docs/sample-figures.md).
struct TRoad {
    const char* Name;         // the row's name in pictures and traces
    const char* CountryKeys;  // typed into the Country list to choose it
    const char* AdviserName;
    const char* AdviserCode;  // a broker's code: 5 or 6 characters
    const char* HouseName;
    const char* HouseCode;  // 6 digits
    const char* ClientFirstName;
    const char* ClientSurname;
    // Monthly premiums worked from the rows: the term cover of 1 000 000 over 10 years
    // for a man of 40 next birthday, a non-smoking single accountant with an income of
    // R1 (N$1); the disability rider of 500 000 beside it.
    double TermCover;
    double DisabilityRider;
    const char* ClientBirthDate;  // "YYYYMMDD"
    TPerson SecondLife;           // the funeral cover's main member
    TPerson Child;                // the funeral cover's child member
    // The quote's name when the road reaches the proposal; null for a quote not saved
    // yet, which the report request names after its client and birth date.
    const char* QuoteAlias = nullptr;
    // Monthly premiums worked from the rows for the funeral cover, its child member and
    // the term cover's premium waiver; 0 (as for the two above) where the row has none
    // worked by hand: not checked.
    double FuneralCover = 0;
    double FuneralChild = 0;
    double PremiumWaiver = 0;  // the waiver rider's, where the term cover has one
    // The identity numbers the quote's two lives carry, the first the
    // policyholder's: the fake insurer knows the role players by them.
    const char* FirstLifeIdNumber = nullptr;
    const char* SecondLifeIdNumber = nullptr;
    // The child's, entered on its client form as the others' are; the child is a
    // member of the funeral cover only, not a life the application asks about.
    const char* ChildIdNumber = nullptr;
    // The currency the adviser's country quotes in, before every amount: "R", "N$".
    const char* Currency = "R";
    // The client form's rows of the rewards programme (membership, status, ...): South
    // Africa's; Namibia hides them, so the form's lower rows stand elsewhere.
    bool RewardsRows = true;
    // Whether the first life's advice page asks how the record of advice is kept: South
    // Africa's question only.
    bool AdviceRecordQuestion = true;
    // Whether the policyholder's acceptance asks about direct marketing: South Africa's
    // question only.
    bool MarketingQuestion = true;
    // How much higher the tablet's pad and its OK stand on an acceptance page scrolled
    // to its foot than on South Africa's (Namibia's, in the pictures: 16 pixels).
    int AcceptancePadLift = 0;
    // Whether the row prices the funeral's child again on its own: the member list shows
    // the child's cover, and calculating refuses nothing (Namibia's children's maximum).
    bool ChildPricedOnExtendedFamily = false;
    // The middle of "Proposal" in the editor's top menu: Namibia's menu has no rewards
    // item, so its seven items stand wider than South Africa's eight.
    int ProposalMenuX = 620;
    // The quote's total monthly premium worked from the rows: every premium above and
    // the quote's two fees once; 0: not checked.
    double QuoteTotal = 0;
};

class RoadOnADisplay : public VextorOnADisplay {
protected:
    // Text typed into the control that has the keyboard.
    void Type(const std::string& text, TThen then = kSettled) {
        Run({"xdotool", "type", "--delay", "25", text});
        After(then);
    }
    void Press(const std::string& key, TThen then = kSettled) {
        Run({"xdotool", "key", "--clearmodifiers", key});
        After(then);
    }
    // A click into a line edit, its text selected and typed over: the program handles
    // the three in the order sent, so only the typed text is waited for.
    void Fill(const std::string& window, int x, int y, const std::string& text) {
        ClickIn(window, x, y, kHandled);
        Press("ctrl+a", kHandled);
        Type(text);
    }
    // The whole display into build/screenshots/road_<row>_NN_<step>.png, numbered
    // along the road; a picture that shows nothing new fails the test.
    void Picture(const std::string& name) {
        const QImage image = Screen();
        fs::create_directories(VX_SCREENSHOT_DIR);
        char number[8];
        std::snprintf(number, sizeof number, "%02d", ++step_);
        const std::string file =
            std::string(VX_SCREENSHOT_DIR) + "/road_" + road_->Name + "_" + number + "_" + name + ".png";
        EXPECT_TRUE(image.save(QString::fromStdString(file))) << file;
        EXPECT_NE(image, last_) << name << " shows the same as the picture before it";
        last_ = image;
    }
    // A message box of that caption awaited, its picture taken, answered with
    // Return.
    bool Answer(const std::string& caption, const std::string& name) {
        double ms = 0;
        started_ = Clock::now();
        if (!AwaitWindow("\"" + caption + "\"", ms)) return false;
        std::string box;
        if (!AwaitWindowId("^" + caption + "$", box)) return false;
        Settle();
        Picture(name);
        Key("Return", box);
        return true;
    }
    // Keys pressed one after another, each handled before the next, then the display
    // settled: a road by keyboard waits for the program between keys, never a fixed time.
    void Keys(std::initializer_list<const char*> pressed) {
        for (const char* k : pressed) Press(k, kHandled);
        Settle();
    }
    void Tabs(int n) {
        for (int i = 0; i < n; ++i) Press("Tab", kHandled);
        Settle();
    }
    // The keyboard to the window, as a window manager gives it to the window left on top.
    void KeyboardTo(const std::string& window) {
        Run({"xdotool", "windowfocus", "--sync", window});
        Settle();
    }
    // The "Confirm" question awaited, its picture taken, answered Yes by its key, and
    // gone before the road goes on.
    void AnswerConfirmYes(const std::string& name) {
        std::string box;
        ASSERT_TRUE(AwaitWindowId("^Confirm$", box)) << NamedWindows();
        Settle();
        Picture(name);
        Key("alt+y", box, kNoWait);
        ASSERT_TRUE(Await([&] { return !WindowShown("\"Confirm\""); }));
        Settle();
    }
    // A part of the display, for comparing what a place shows at two points of
    // the road.
    QImage Region(const std::string& window, int x, int y, int width, int height) {
        const std::string saved = window_;
        window_ = window;
        const QPoint origin = WindowOrigin();
        window_ = saved;
        return Screen().copy(origin.x() + x, origin.y() + y, width, height);
    }

    // The middles, top to bottom, of the option buttons the display shows down the column
    // x of the window between top and bottom (window coordinates): each a ring drawn on
    // the white page, with its dot when chosen. A page whose rows move (a title that
    // wraps over them, a row that grows) is walked where it shows its buttons.
    std::vector<int> OptionButtonsDown(const std::string& window, int x, int top, int bottom) {
        const std::string saved = window_;
        window_ = window;
        const QPoint origin = WindowOrigin();
        window_ = saved;
        const QImage shot = Screen();
        const auto ink = [&](int y) {
            const QColor c = shot.pixelColor(origin + QPoint(x, y));
            return c.red() + c.green() + c.blue() < 3 * 200;
        };
        std::vector<int> middles;
        int start = -1, end = -1;
        const auto close = [&] {
            if (start >= 0 && end - start >= kLeastRing) middles.push_back((start + end) / 2);
            start = -1;
        };
        for (int y = top; y <= bottom; ++y) {
            if (!ink(y)) continue;
            if (start >= 0 && y - start > kMostRing) close();
            if (start < 0) start = y;
            end = y;
        }
        close();
        return middles;
    }
    // An option button's ring from its top to its foot, in pixels, at the program's font.
    static constexpr int kLeastRing = 8, kMostRing = 18;

    // The program started under the road's fixed date (libfaketime), so that the quote's
    // inception, and with it every premium, stays that of the hand-worked figures: the
    // sample line's rates move with the calendar year.
    void StartOnTheRoadsDate() {
        vx::testing::TScopedEnv preload{"LD_PRELOAD", VX_FAKETIME_LIBRARY};
        vx::testing::TScopedEnv date{"FAKETIME", kRoadsDate};
        // The clock runs on from that date; timers keep the real monotonic clock.
        vx::testing::TScopedEnv monotonic{"FAKETIME_DONT_FAKE_MONOTONIC", "1"};
        // The sanitizer's runtime then is not the first library; it works regardless.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options =
            std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
        vx::testing::TScopedEnv asanOptions{"ASAN_OPTIONS", options.c_str()};
        Start();
    }
    // Mid-February 2022: a new quote's inception is the next month's first, 2022-03-01.
    static constexpr const char* kRoadsDate = "@2022-02-15 09:00:00";

    // The stretches of the road, in order; each leaves the program where the next begins.
    // Registration on a new installation to the home page (endtoend_road_test.cpp).
    void RegisterAdviser();
    // The client on the Clients page, saved (endtoend_road_test.cpp).
    void AddClient();
    // A new quote prepared for that client, the client as its first life, on the Insured
    // lives page (endtoend_road_test.cpp).
    void StartQuote();
    // The second life and the child as lives of the quote, a term cover with a disability
    // rider on the client and a funeral cover with the child as its member on the second
    // life, priced (endtoend_road_test.cpp).
    void AddCovers();
    // The funeral's child priced under "Extended Family Benefits": its cover on the member
    // list, the funeral calculated again without a refusal (endtoend_road_test.cpp).
    void PriceTheChildUnderExtendedFamily();
    // One more life of the quote, a new client entered on the Insured lives page.
    void AddLifeToTheQuote(const TPerson& person, const std::string& name);
    // The identity number the row gives that person of the road, or null.
    const char* IdNumberOf(const TPerson& person) const {
        if (&person == &road_->SecondLife) return road_->SecondLifeIdNumber;
        if (&person == &road_->Child) return road_->ChildIdNumber;
        return nullptr;
    }
    // "New quote" from the side menu: its editor's window, awaited as long as the
    // sanitizer build needs, on its packages page.
    void AwaitNewQuoteEditor() {
        Choose(kNewQuote);
        double ms = 0;
        started_ = Clock::now();
        ASSERT_TRUE(AwaitWindow("\"New quotation\"", ms, kEditorTimeout)) << NamedWindows();
        ASSERT_TRUE(AwaitWindowId("^New quotation$", editor_));
        Settle(kDeferredStill);
    }
    // The proposal and its chart, the proposal's PDF printed and its text checked
    // (endtoend_road_proposal_test.cpp).
    void ViewProposalAndPrint();
    // The quote saved and the editor closed, found on Saved quotes by its client's name
    // and opened again with the same premium (endtoend_road_proposal_test.cpp).
    void SaveCloseAndReopen();
    // True once the editor shows the page of the top menu's item at x (and the proposal's
    // tab at tabX, unless -1) with no busy overlay over it, and the display has settled.
    bool AwaitEditorPage(int menuX, int tabX = -1);
    // The whole road of one row on a new installation, registration to the submitted
    // application (endtoend_road_test.cpp).
    void WalkTheWholeRoad(const TRoad& row);
    // Every section of the application filled (endtoend_road_application_test.cpp).
    void FillApplication();
    // The application submitted to the fake insurer, its requests checked in order, and
    // the submitted status seen on Saved quotes (endtoend_road_application_test.cpp).
    void SubmitAndSeeItSubmitted();

    const TRoad* road_ = nullptr;
    int step_ = 0;
    std::string editor_;
    // The insurer's new-business service: the quote reports, the uploads.
    vx::testing::TFakeNewBusinessService newBusiness_{fake_};
    // The desktop's programs looked up under the temporary home only.
    vx::testing::TScopedEnv dataHome_{"XDG_DATA_HOME", nullptr};
    // The application's REST steps, answered for the adviser's own credentials.
    vx::testing::TFakeApplicationService application_{fake_};
};

}  // namespace e2e
}  // namespace vx
