// Under Xvfb: the adviser's road through the window of a new installation, a
// row of the table for each country: registration, a client on the Clients
// page, a new quote prepared for that client, the client as its first life and
// the second life asked for. The premiums the later steps will check are worked
// by hand from the sample line's rows (docs/sample-figures.md), never read from
// the program.
#include <ctime>

#include "app/tests/road.h"

namespace vx {
namespace {

using e2e::TRoad;

// South Africa: the term cover 413.52 and its disability rider 120.20 (the
// benefit with the rider 533.72), as the sample line's rates, loadings, fees
// and commission give them.
const TRoad kSouthAfrica{"za",           "South",  "Anna Smit", "BR001",
                         "Smit Brokers", "123456", "Thabo",     "Roadwalker",
                         413.52,         120.20};

// A date n months after the first of the month after today, as "YYYYMMDD" with
// the year moved by `years`: a birthday that makes the life `years` next
// birthday (and nearest) on a quote that starts at the next month's first.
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

} // namespace

namespace e2e {

// The registration page of the new installation, filled and sent: home.
void RoadOnADisplay::RegisterAdviser() {
  Start();
  ASSERT_TRUE(AwaitWindow());
  ASSERT_TRUE(Answer("Information", "registration_message")) << NamedWindows();
  window_ = WindowId("^Vexta Lumora V");
  ASSERT_FALSE(window_.empty());
  // The Country list, then "I am a..." (a broker).
  ClickIn(window_, 531, 174, 500ms);
  Type(road_->CountryKeys);
  Press("Return");
  ClickIn(window_, 531, 222, 500ms);
  Type("Broker");
  Press("Return");
  Fill(window_, 531, 270, road_->AdviserName);
  Fill(window_, 531, 318, road_->AdviserCode);
  Fill(window_, 531, 414, "0821234567");
  Fill(window_, 531, 462, "anna@smit.co.za");
  Fill(window_, 531, 510, road_->HouseName);
  Fill(window_, 531, 558, road_->HouseCode);
  // The terms accepted: Register is enabled.
  ClickIn(window_, 260, 653, 500ms);
  Picture("registration_filled");
  ClickIn(window_, 333, 699, 1500ms);
  ASSERT_TRUE(AtHome()) << NamedWindows();
  Settle(1000ms);
  Picture("home");
}

// A client added on the Clients page: the life of the quote's term cover.
void RoadOnADisplay::AddClient() {
  Choose(kClients);
  Picture("clients");
  // "+": a new client.
  ClickIn(window_, 175, 54, 800ms);
  // "Mr", the first title of the open list.
  ClickIn(window_, 676, 119, 500ms);
  Picture("client_titles");
  ClickIn(window_, 618, 120, 400ms);
  Fill(window_, 721, 151, road_->ClientFirstName);
  Fill(window_, 721, 214, road_->ClientSurname);
  ClickIn(window_, 676, 247, 500ms);
  Type("Male");
  Press("Return");
  ClickIn(window_, 640, 280, 300ms);
  Type(BirthDateForAgeNextBirthday(40));
  Fill(window_, 676, 315, "0829876543");
  Fill(window_, 721, 347, "thabo@example.co.za");
  ClickIn(window_, 676, 403, 500ms);
  Type("No");
  Press("Return");
  // The occupation from its type-ahead list, then single.
  ClickIn(window_, 744, 491, 300ms);
  Type("Accountant", 1000ms);
  Press("Down");
  Press("Return");
  // "No matric" and an income of R1, the least the page takes: an income index
  // of 0.001, which moves no premium of the sample line by a cent from its
  // figures without a stated income.
  ClickIn(window_, 750, 459, 500ms);
  Type("No");
  Press("Return");
  Fill(window_, 721, 545, "1");
  // The rows below moved down for the occupation's classes.
  ClickIn(window_, 721, 633, 500ms);
  Type("Single");
  Press("Return");
  Picture("client_filled");
  // The rewards programme's membership, further down the page.
  for (int i = 0; i < 15; ++i)
    Run({"xdotool", "mousemove", "--window", window_, "1000", "500", "click",
         "5"});
  Settle(500ms);
  Picture("client_scrolled");
  ClickIn(window_, 750, 577, 500ms);
  Picture("client_memberships");
  // "No membership": no rewards discount on the sample's figures.
  ClickIn(window_, 661, 578, 500ms);
  // "Save".
  ClickIn(window_, 1226, 774, 1500ms);
  Picture("client_saved");
  EXPECT_FALSE(WindowShown("\"Warning\"")) << "the client was not saved";
}

// A new quote from the side menu for that client: the editor, its first
// package, then the client chosen on Prepared for.
void RoadOnADisplay::StartQuote() {
  Escape();
  ASSERT_TRUE(AtHome()) << "not back home from the Clients page";
  Choose(kNewQuote);
  double ms = 0;
  started_ = Clock::now();
  ASSERT_TRUE(AwaitWindow("\"New quotation\"", ms)) << NamedWindows();
  ASSERT_TRUE(AwaitWindowId("^New quotation$", editor_));
  Settle(1000ms);
  Picture("quote_packages");
  ClickIn(editor_, 300, 153, 2500ms);
  Picture("quote_preparedfor");
  // "Select existing customer".
  ClickIn(editor_, 1075, 102, 2000ms);
  Picture("quote_existingcustomers");
  // The client added before, the one row of the list: the quote is prepared for
  // that client.
  ClickIn(editor_, 137, 215, 2500ms);
  EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
  Picture("quote_client_chosen");
  // "Applicant is also life assured": the client is the first life.
  ClickIn(editor_, 249, 420, 1500ms);
  Picture("quote_applicant_is_life");
  // "Insured lives", where the second life is added.
  ClickIn(editor_, 206, 60, 2500ms);
  Picture("quote_insuredlives");
  // "+": a second life.
  ClickIn(editor_, 260, 123, 2500ms);
  Picture("quote_secondlife");
}

// The road of every row of the table, each on a new installation of its own:
// the data root emptied and configured again for the same fake insurer between
// two rows.
TEST_F(RoadOnADisplay, AnAdviserWalksTheWholeRoad) {
  for (const TRoad *row : {&kSouthAfrica}) {
    road_ = row;
    step_ = 0;
    SCOPED_TRACE(road_->Name);
    ASSERT_NO_FATAL_FAILURE(RegisterAdviser());
    ASSERT_NO_FATAL_FAILURE(AddClient());
    ASSERT_NO_FATAL_FAILURE(StartQuote());
    // The road ends at the second life for now: the editor does not yet close
    // from here, so the program is ended as the fixture ends it, its exit not
    // judged.
    Press("Escape", 500ms);
    Stop();
    // The next row on a new installation.
    std::error_code ec;
    fs::remove_all(tmp_.Path() / "data", ec);
    vx::testing::WriteLocalOnlyConfig(tmp_.Path() / "data", fake_.BaseURL());
  }
}

} // namespace e2e
} // namespace vx
