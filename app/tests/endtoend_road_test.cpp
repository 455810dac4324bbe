// Under Xvfb: the adviser's road through the window of a new installation, a row of the
// table for each country: registration, a client on the Clients page, a new quote
// prepared for that client, its lives and covers. The premiums the later steps check are
// worked by hand from the sample line's rows (docs/sample-figures.md), never read from
// the program.
#include "app/tests/road.h"

namespace vx {
namespace {

using e2e::TRoad;

// South Africa, as the sample line's rates, loadings, fees and commission give the
// adviser's quote (docs/sample-figures.md, income R1): the term cover 332.53, its
// disability rider of 500 000 96.64, its premium waiver on the second life 4.29 (the
// waiver beside the rider), the funeral cover 62.06 and its child member 8.01, who the
// client form enters as an accountant with an income of R1.
// The lives are those of the hand-worked figures: the client 40 next birthday and the
// funeral cover's main member 45 at the quote's inception, 2022-03-01.
const TRoad kSouthAfrica{.Name = "za",
                         .CountryKeys = "South",
                         .AdviserName = "Anna Smit",
                         .AdviserCode = "BR001",
                         .HouseName = "Smit Brokers",
                         .HouseCode = "123456",
                         .ClientFirstName = "Thabo",
                         .ClientSurname = "Roadwalker",
                         .TermCover = 332.53,
                         .DisabilityRider = 96.64,
                         .ClientBirthDate = "19820515",
                         .SecondLife = {"Sipho", "Roadwalker", "19770515"},
                         .Child = {"Sizwe", "Roadwalker", "20140120"},
                         .FuneralCover = 62.06,
                         .FuneralChild = 8.01,
                         .PremiumWaiver = 4.29,
                         .FirstLifeIdNumber = "8205155009084",
                         .SecondLifeIdNumber = "7705155009084",
                         .ChildIdNumber = "1401205009086",
                         // 332.53 + 96.64 + 4.29 + 62.06 + 8.01, the policy fee 0.00 and
                         // the interactive fee 25.00.
                         .QuoteTotal = 528.53};

// Namibia, the same adviser, people and covers on the Namibian rows: the term cover
// 374.88, its disability rider 124.64, the waiver beside it 5.52, the funeral cover 67.50
// and its child member 8.92, in Namibian dollars.
const TRoad kNamibia = [] {
    TRoad road = kSouthAfrica;
    road.Name = "na";
    road.CountryKeys = "Namibia";
    road.TermCover = 374.88;
    road.DisabilityRider = 124.64;
    road.FuneralCover = 67.50;
    road.FuneralChild = 8.92;
    road.PremiumWaiver = 5.52;
    road.Currency = "N$";
    road.RewardsRows = false;
    road.AdviceRecordQuestion = false;
    road.MarketingQuestion = false;
    road.AcceptancePadLift = 16;
    road.ChildPricedOnExtendedFamily = true;
    road.ProposalMenuX = 707;
    // 374.88 + 124.64 + 5.52 + 67.50 + 8.92, the policy fee 0.00 and the interactive
    // fee 28.00.
    road.QuoteTotal = 609.46;
    return road;
}();

}  // namespace

namespace e2e {

// The registration page of the new installation, filled and sent: home.
void RoadOnADisplay::RegisterAdviser() {
    StartOnTheRoadsDate();
    ASSERT_TRUE(AwaitWindow());
    ASSERT_TRUE(Answer("Information", "registration_message")) << NamedWindows();
    window_ = WindowId("^Vexta Lumora V");
    ASSERT_FALSE(window_.empty());
    // The Country list, then "I am a..." (a broker).
    ClickIn(window_, 531, 174, kHandled);
    Type(road_->CountryKeys, kHandled);
    Press("Return");
    ClickIn(window_, 531, 222, kHandled);
    Type("Broker", kHandled);
    Press("Return");
    Fill(window_, 531, 270, road_->AdviserName);
    Fill(window_, 531, 318, road_->AdviserCode);
    Fill(window_, 531, 414, "0821234567");
    Fill(window_, 531, 462, "anna@smit.co.za");
    Fill(window_, 531, 510, road_->HouseName);
    Fill(window_, 531, 558, road_->HouseCode);
    // The terms accepted: Register is enabled.
    ClickIn(window_, 260, 653);
    Picture("registration_filled");
    ClickIn(window_, 333, 699, kDeferred);
    ASSERT_TRUE(AtHome()) << NamedWindows();
    Settle(kDeferredStill);
    Picture("home");
}

// A client added on the Clients page: the life of the quote's term cover.
void RoadOnADisplay::AddClient() {
    Choose(kClients);
    Picture("clients");
    // "+": a new client.
    ClickIn(window_, 175, 54, kDeferred);
    // "Mr", the first title of the open list.
    ClickIn(window_, 676, 119);
    Picture("client_titles");
    ClickIn(window_, 618, 120);
    Fill(window_, 721, 151, road_->ClientFirstName);
    Fill(window_, 721, 214, road_->ClientSurname);
    ClickIn(window_, 676, 247, kHandled);
    Type("Male", kHandled);
    Press("Return");
    ClickIn(window_, 640, 280);
    Type(road_->ClientBirthDate);
    // The identity number, which gives the same birth date and gender, then its type.
    if (road_->FirstLifeIdNumber) {
        Fill(window_, 677, 87, road_->FirstLifeIdNumber);
        ClickIn(window_, 766, 85);
    }
    Fill(window_, 676, 315, "0829876543");
    Fill(window_, 721, 347, "thabo@example.co.za");
    ClickIn(window_, 676, 403, kHandled);
    Type("No", kHandled);
    Press("Return");
    // The occupation from its type-ahead list, then single.
    ClickIn(window_, 744, 491);
    Type("Accountant", kDeferred);
    Press("Down");
    Press("Return");
    // "No matric" and an income of R1, the least the page takes: the accountant is a
    // professional, so any income gives the income index 100 (the hand-worked figures
    // of the adviser's quote take it so).
    ClickIn(window_, 750, 459, kHandled);
    Type("No", kHandled);
    Press("Return");
    Fill(window_, 721, 545, "1");
    // The rows below moved down for the occupation's classes.
    ClickIn(window_, 721, 633, kHandled);
    Type("Single", kHandled);
    Press("Return");
    Picture("client_filled");
    // The rewards programme's membership, further down the page.
    for (int i = 0; i < 15; ++i) Run({"xdotool", "mousemove", "--window", window_, "1000", "500", "click", "5"});
    Settle();
    Picture("client_scrolled");
    // Not Corvane Interactive: the benefits are underwritten on option "P", as the
    // hand-worked figures are.
    if (road_->RewardsRows) {
        ClickIn(window_, 676, 513, kHandled);
        Type("No", kHandled);
        Press("Return");
        ClickIn(window_, 750, 577);
        Picture("client_memberships");
        // "No membership": no rewards discount on the sample's figures.
        ClickIn(window_, 661, 578);
    } else {
        // Without the rewards rows the page ends at the BMI, the Interactive row above it.
        ClickIn(window_, 676, 705, kHandled);
        Type("No", kHandled);
        Press("Return");
        Picture("client_interactive");
    }
    // "Save".
    ClickIn(window_, 1226, 774, kDeferred);
    Picture("client_saved");
    EXPECT_FALSE(WindowShown("\"Warning\"")) << "the client was not saved";
}

// A new quote from the side menu for that client: the editor, its first
// package, then the client chosen on Prepared for.
void RoadOnADisplay::StartQuote() {
    Escape();
    ASSERT_TRUE(AtHome()) << "not back home from the Clients page";
    ASSERT_NO_FATAL_FAILURE(AwaitNewQuoteEditor());
    Picture("quote_packages");
    ClickIn(editor_, 300, 153, kDeferred);
    Picture("quote_preparedfor");
    // "Select existing customer".
    ClickIn(editor_, 1075, 102, kDeferred);
    Picture("quote_existingcustomers");
    // The client added before, the one row of the list: the quote is prepared for
    // that client.
    ClickIn(editor_, 137, 215, kDeferred);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Picture("quote_client_chosen");
    // "Applicant is also life assured": the client is the first life.
    ClickIn(editor_, 249, 420, kDeferred);
    Picture("quote_applicant_is_life");
    // "Insured lives", where the second life is added.
    ClickIn(editor_, 206, 60, kDeferred);
    Picture("quote_insuredlives");
}

// A new client added as a life of the quote from the Insured lives page: "+", "New
// client", the form filled as the client's was, saved.
void RoadOnADisplay::AddLifeToTheQuote(const TPerson& person, const std::string& name) {
    ClickIn(editor_, 260, 123);
    Picture(name + "_menu");
    ClickIn(editor_, 310, 170, kDeferred);
    // "Mr", the first title of the open list.
    ClickIn(editor_, 644, 257);
    ClickIn(editor_, 586, 258);
    Fill(editor_, 689, 289, person.FirstName);
    Fill(editor_, 689, 353, person.Surname);
    ClickIn(editor_, 644, 384, kHandled);
    Type("Male", kHandled);
    Press("Return");
    ClickIn(editor_, 602, 419);
    Type(person.BirthDate);
    if (const char* id = IdNumberOf(person)) {
        Fill(editor_, 644, 224, id);
        ClickIn(editor_, 733, 223);
    }
    Fill(editor_, 644, 452, "0821112222");
    Fill(editor_, 689, 485, std::string(person.FirstName) + "@example.co.za");
    ClickIn(editor_, 644, 541, kHandled);
    Type("No", kHandled);
    Press("Return");
    // "Grade 11 or lower", the first of the list.
    ClickIn(editor_, 718, 596);
    ClickIn(editor_, 636, 598);
    ClickIn(editor_, 674, 629);
    Type("Accountant", kDeferred);
    Press("Down");
    Press("Return");
    Picture(name + "_personal");
    // Further down: the income, single, not Interactive, no membership.
    for (int i = 0; i < 10; ++i) Run({"xdotool", "mousemove", "--window", editor_, "700", "400", "click", "5"});
    Settle();
    if (road_->RewardsRows) {
        Fill(editor_, 689, 322, "1");
        ClickIn(editor_, 689, 411, kHandled);
        Type("Single", kHandled);
        Press("Return");
        ClickIn(editor_, 644, 555, kHandled);
        Type("No", kHandled);
        Press("Return");
        ClickIn(editor_, 718, 618);
        ClickIn(editor_, 629, 619);
    } else {
        // The page, without the rewards rows, scrolled to its end at the BMI.
        Fill(editor_, 689, 365, "1");
        ClickIn(editor_, 689, 452, kHandled);
        Type("Single", kHandled);
        Press("Return");
        ClickIn(editor_, 644, 596, kHandled);
        Type("No", kHandled);
        Press("Return");
    }
    Picture(name + "_filled");
    // "Save".
    ClickIn(editor_, 1038, 666, kDeferred);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << person.FirstName << " was not saved";
    Picture(name + "_saved");
}

void RoadOnADisplay::AddCovers() {
    ASSERT_NO_FATAL_FAILURE(AddLifeToTheQuote(road_->SecondLife, "secondlife"));
    ASSERT_NO_FATAL_FAILURE(AddLifeToTheQuote(road_->Child, "child"));
    // Benefits, the client's tab: the life cover ticked and opened.
    ClickIn(editor_, 344, 61, kDeferred);
    Picture("benefits");
    ClickIn(editor_, 44, 251, kDeferred);
    ClickIn(editor_, 1025, 264, kDeferred);
    // 10 years, paid over 10 years, 1 000 000.
    Fill(editor_, 253, 288, "10");
    // The payment term chosen by its name from the open list: Namibia's list holds
    // other terms than South Africa's, so no place of the list is the same item in both.
    ClickIn(editor_, 556, 288, kHandled);
    Type("10", kHandled);
    Press("Return");
    Fill(editor_, 115, 355, "1000000");
    Press("Tab");
    Picture("termcover");
    // Its riders: the premium waiver on the second life ("Disability and Impairment", the
    // second line), saved with its insured life picked with "...".
    ClickIn(editor_, 1060, 176, kDeferred);
    ClickIn(editor_, 66, 253, kDeferred);
    ClickIn(editor_, 297, 242);
    ClickIn(editor_, 82, 278);
    Picture("riders_offered");
    ClickIn(editor_, 1041, 179, kDeferred);
    ClickIn(editor_, 1056, 239, kDeferred);
    ClickIn(editor_, 163, 328, kDeferred);
    Picture("waiver");
    ClickIn(editor_, 1038, 323, kDeferred);
    EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
    Picture("riders");
    // The disability rider beside the waiver: Add, "Disability and Impairment", where
    // "Disability cover" is now the first line. It joins with no amount of its own, which
    // the pricing would make the term cover's; its line edited to the 500 000 of the
    // hand-worked figures.
    ClickIn(editor_, 66, 253, kDeferred);
    ClickIn(editor_, 297, 242);
    Picture("disability_offered");
    ClickIn(editor_, 82, 259, kDeferred);
    EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
    Picture("disability_added");
    ClickIn(editor_, 100, 365);
    ClickIn(editor_, 225, 253, kDeferred);
    Picture("disability_rider");
    Fill(editor_, 600, 314, "500000");
    Press("Tab");
    Picture("disability_amount");
    ClickIn(editor_, 1038, 360, kDeferred);
    EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
    Picture("riders_both");
    // Back to the benefit, then to the client's list of benefits.
    ClickIn(editor_, 38, 176, kDeferred);
    ClickIn(editor_, 38, 176, kDeferred);
    Picture("client_benefits");

    // The second life's tab: the funeral cover of 30 000, its child member on "Extended
    // Family Benefits" (Add, the child, "Son"), then calculated.
    ClickIn(editor_, 458, 121, kDeferred);
    ClickIn(editor_, 44, 315, kDeferred);
    Fill(editor_, 333, 390, "30000");
    Press("Tab");
    Picture("funeral");
    ClickIn(editor_, 1060, 176, kDeferred);
    ClickIn(editor_, 66, 253, kDeferred);
    Picture("funeral_members_offered");
    // The picker lists the quote's other clients by surname, then first name.
    ClickIn(editor_, 163, 322, kDeferred);
    ClickIn(editor_, 506, 344);
    ClickIn(editor_, 377, 360);
    Picture("funeral_child");
    ClickIn(editor_, 38, 176, kDeferred);
    ClickIn(editor_, 646, 325, kDeferred);
    Picture("funeral_priced");
    if (road_->ChildPricedOnExtendedFamily) ASSERT_NO_FATAL_FAILURE(PriceTheChildUnderExtendedFamily());
    ClickIn(editor_, 38, 176, kDeferred);
    Picture("secondlife_benefits");
}

// On the funeral's detail, priced with its child: the member list again, where the child
// of 9 next birthday shows the children's amount at his age, 20 000; back on the detail,
// calculated once more. A cover above the children's maximum would be refused in a
// message box.
void RoadOnADisplay::PriceTheChildUnderExtendedFamily() {
    EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
    ClickIn(editor_, 1060, 176, kDeferred);
    Picture("funeral_child_cover");
    ClickIn(editor_, 38, 176, kDeferred);
    ClickIn(editor_, 646, 325, kDeferred);
    EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Picture("funeral_child_priced");
}

// The road of one row of the table, on a new installation. Each row is a walk of
// its own, so that the rows can walk on displays of their own at the same time.
void RoadOnADisplay::WalkTheWholeRoad(const TRoad& row) {
    road_ = &row;
    step_ = 0;
    SCOPED_TRACE(road_->Name);
    ASSERT_NO_FATAL_FAILURE(RegisterAdviser());
    ASSERT_NO_FATAL_FAILURE(AddClient());
    ASSERT_NO_FATAL_FAILURE(StartQuote());
    ASSERT_NO_FATAL_FAILURE(AddCovers());
    ASSERT_NO_FATAL_FAILURE(ViewProposalAndPrint());
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
    ASSERT_NO_FATAL_FAILURE(FillApplication());
    ASSERT_NO_FATAL_FAILURE(SubmitAndSeeItSubmitted());
    EXPECT_EQ(Stop(), 0);
}

TEST_F(RoadOnADisplay, AnAdviserWalksTheWholeRoadInSouthAfrica) { WalkTheWholeRoad(kSouthAfrica); }

TEST_F(RoadOnADisplay, AnAdviserWalksTheWholeRoadInNamibia) { WalkTheWholeRoad(kNamibia); }

}  // namespace e2e
}  // namespace vx
