// Under Xvfb: the adviser's road through the window of a new installation, a row of the
// table for each country: registration, a client on the Clients page, a new quote
// prepared for that client, the client as its first life and the second life asked for.
// The premiums the later steps will check are worked by hand from the sample line's rows
// (docs/sample-figures.md), never read from the program.
#include <ctime>

#include "app/tests/endtoend.h"

namespace vx {
namespace {

using namespace e2e;

// One country's road: who registers, the client, and the premiums a hand calculation
// gives for the client's covers.
struct TRoad {
    const char* Name;            // the row's name in pictures and traces
    const char* CountryKeys;     // typed into the Country list to choose it
    const char* AdviserName;
    const char* AdviserCode;     // a broker's code: 5 or 6 characters
    const char* HouseName;
    const char* HouseCode;       // 6 digits
    const char* ClientFirstName;
    const char* ClientSurname;
    // Monthly premiums of the sample line, worked from its rows: the term cover of
    // 1 000 000 over 10 years for a man of 40 next birthday, a non-smoking single
    // accountant without a stated income; the disability rider of 500 000 beside it.
    double TermCover;
    double DisabilityRider;
};

// South Africa: the term cover 413.52 and its disability rider 120.20 (the benefit with
// the rider 533.72), as the sample line's rates, loadings, fees and commission give them.
const TRoad kSouthAfrica{"za",      "South",  "Anna Smit",  "BR001", "Smit Brokers", "123456",
                         "Thabo",   "Roadwalker", 413.52, 120.20};

// A date n months after the first of the month after today, as "YYYYMMDD" with the year
// moved by `years`: a birthday that makes the life `years` next birthday (and nearest)
// on a quote that starts at the next month's first.
std::string BirthDateForAgeNextBirthday(int years) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    int year = t.tm_year + 1900, month = t.tm_mon + 1;
    // The next month's first, then two months on.
    month += 3;
    while (month > 12) {
        month -= 12;
        ++year;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d01", year - years, month);
    return text;
}

// The road of every row of the table, each on a new installation of its own: the data
// root emptied and configured again for the same fake insurer between two rows. The steps
// are the test's own lambdas, since they drive the display through the fixture.
TEST_F(VextorOnADisplay, AnAdviserWalksTheWholeRoad) {
    int step = 0;
    const TRoad* road = nullptr;
    // A left click at a point of a window.
    const auto clickIn = [&](const std::string& window, int x, int y, std::chrono::milliseconds settle = 600ms) {
        Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
        std::this_thread::sleep_for(settle);
    };
    // Text typed into the control that has the keyboard.
    const auto type = [&](const std::string& text, std::chrono::milliseconds settle = 300ms) {
        Run({"xdotool", "type", "--delay", "25", text});
        std::this_thread::sleep_for(settle);
    };
    const auto press = [&](const std::string& key, std::chrono::milliseconds settle = 400ms) {
        Run({"xdotool", "key", "--clearmodifiers", key});
        std::this_thread::sleep_for(settle);
    };
    // A click into a line edit, its text selected and typed over.
    const auto fill = [&](const std::string& window, int x, int y, const std::string& text) {
        clickIn(window, x, y, 250ms);
        press("ctrl+a", 100ms);
        type(text);
    };
    // The whole display into build/screenshots/road_<row>_NN_<step>.png, numbered along
    // the road; a picture that shows nothing new fails the test.
    const auto picture = [&](const std::string& name) {
        const QImage image = Screen();
        fs::create_directories(VX_SCREENSHOT_DIR);
        char number[8];
        std::snprintf(number, sizeof number, "%02d", ++step);
        const std::string file =
            std::string(VX_SCREENSHOT_DIR) + "/road_" + road->Name + "_" + number + "_" + name + ".png";
        EXPECT_TRUE(image.save(QString::fromStdString(file))) << file;
        EXPECT_NE(image, last_) << name << " shows the same as the picture before it";
        last_ = image;
    };
    // A message box of that caption awaited, its picture taken, answered with Return.
    const auto answer = [&](const std::string& caption, const std::string& name) {
        double ms = 0;
        started_ = Clock::now();
        if (!AwaitWindow("\"" + caption + "\"", ms)) return false;
        std::this_thread::sleep_for(400ms);
        picture(name);
        Key("Return", WindowId("^" + caption + "$"), 800ms);
        return true;
    };

    // The registration page of the new installation, filled and sent: home.
    const auto registerAdviser = [&] {
        Start();
        ASSERT_TRUE(AwaitWindow());
        ASSERT_TRUE(answer("Information", "registration_message")) << NamedWindows();
        window_ = WindowId("^Vexta Lumora V");
        ASSERT_FALSE(window_.empty());
        // The Country list, then "I am a..." (a broker).
        clickIn(window_, 531, 174, 500ms);
        type(road->CountryKeys);
        press("Return");
        clickIn(window_, 531, 222, 500ms);
        type("Broker");
        press("Return");
        fill(window_, 531, 270, road->AdviserName);
        fill(window_, 531, 318, road->AdviserCode);
        fill(window_, 531, 414, "0821234567");
        fill(window_, 531, 462, "anna@smit.co.za");
        fill(window_, 531, 510, road->HouseName);
        fill(window_, 531, 558, road->HouseCode);
        // The terms accepted: Register is enabled.
        clickIn(window_, 260, 653, 500ms);
        picture("registration_filled");
        clickIn(window_, 333, 699, 1500ms);
        ASSERT_TRUE(AtHome()) << NamedWindows();
        std::this_thread::sleep_for(1000ms);
        picture("home");
    };

    // A client added on the Clients page: the life of the quote's term cover.
    const auto addClient = [&] {
        Choose(kClients);
        picture("clients");
        // "+": a new client.
        clickIn(window_, 175, 54, 800ms);
        // "Mr", the first title of the open list.
        clickIn(window_, 676, 119, 500ms);
        picture("client_titles");
        clickIn(window_, 618, 120, 400ms);
        fill(window_, 721, 151, road->ClientFirstName);
        fill(window_, 721, 214, road->ClientSurname);
        clickIn(window_, 676, 247, 500ms);
        type("Male");
        press("Return");
        clickIn(window_, 640, 280, 300ms);
        type(BirthDateForAgeNextBirthday(40));
        fill(window_, 676, 315, "0829876543");
        fill(window_, 721, 347, "thabo@example.co.za");
        clickIn(window_, 676, 403, 500ms);
        type("No");
        press("Return");
        // The occupation from its type-ahead list, then single.
        clickIn(window_, 744, 491, 300ms);
        type("Accountant", 1000ms);
        press("Down");
        press("Return");
        // "No matric" and an income of R1, the least the page takes: an income index of
        // 0.001, which moves no premium of the sample line by a cent from its figures
        // without a stated income.
        clickIn(window_, 750, 459, 500ms);
        type("No");
        press("Return");
        fill(window_, 721, 545, "1");
        // The rows below moved down for the occupation's classes.
        clickIn(window_, 721, 633, 500ms);
        type("Single");
        press("Return");
        picture("client_filled");
        // The rewards programme's membership, further down the page.
        for (int i = 0; i < 15; ++i) Run({"xdotool", "mousemove", "--window", window_, "1000", "500", "click", "5"});
        std::this_thread::sleep_for(500ms);
        picture("client_scrolled");
        clickIn(window_, 750, 577, 500ms);
        picture("client_memberships");
        // "No membership": no rewards discount on the sample's figures.
        clickIn(window_, 661, 578, 500ms);
        // "Save".
        clickIn(window_, 1226, 774, 1500ms);
        picture("client_saved");
        EXPECT_FALSE(WindowShown("\"Warning\"")) << "the client was not saved";
    };

    // A new quote from the side menu for that client: the editor, its first package,
    // then the client chosen on Prepared for.
    std::string editor;
    const auto startQuote = [&] {
        Escape();
        ASSERT_TRUE(AtHome()) << "not back home from the Clients page";
        Choose(kNewQuote);
        double ms = 0;
        started_ = Clock::now();
        ASSERT_TRUE(AwaitWindow("\"New quotation\"", ms)) << NamedWindows();
        std::this_thread::sleep_for(2000ms);
        editor = WindowId("^New quotation$");
        ASSERT_FALSE(editor.empty());
        picture("quote_packages");
        clickIn(editor, 300, 153, 2500ms);
        picture("quote_preparedfor");
        // "Select existing customer".
        clickIn(editor, 1075, 102, 2000ms);
        picture("quote_existingcustomers");
        // The client added before, the one row of the list: the quote is prepared for
        // that client.
        clickIn(editor, 137, 215, 2500ms);
        EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
        picture("quote_client_chosen");
        // "Applicant is also life assured": the client is the first life.
        clickIn(editor, 249, 420, 1500ms);
        picture("quote_applicant_is_life");
        // "Insured lives", where the second life is added.
        clickIn(editor, 206, 60, 2500ms);
        picture("quote_insuredlives");
        // "+": a second life.
        clickIn(editor, 260, 123, 2500ms);
        picture("quote_secondlife");
    };

    for (const TRoad* row : {&kSouthAfrica}) {
        road = row;
        step = 0;
        SCOPED_TRACE(road->Name);
        ASSERT_NO_FATAL_FAILURE(registerAdviser());
        ASSERT_NO_FATAL_FAILURE(addClient());
        ASSERT_NO_FATAL_FAILURE(startQuote());
        // The road ends at the second life for now: the editor does not yet close from
        // here, so the program is ended as the fixture ends it, its exit not judged.
        press("Escape", 500ms);
        Stop();
        // The next row on a new installation.
        std::error_code ec;
        fs::remove_all(tmp_.Path() / "data", ec);
        vx::testing::WriteLocalOnlyConfig(tmp_.Path() / "data", fake_.BaseURL());
    }
}

}  // namespace
}  // namespace vx
