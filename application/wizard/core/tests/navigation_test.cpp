// The main page's navigation rules: which role players a circle's popup shows, whether
// a circle opens directly or through the popup, which app.ini lists each opening marks
// under which container, and the appointment a life's bubble follows.
#include <gtest/gtest.h>

#include "application/wizard/core/navigation.h"

namespace vx::navigation {
namespace {

using C = TCircleId;
using T = TAcceptanceObjectType;

// Each circle is found twice, by component name and by id, and both ways must lead to one shared
// entry. The rows pin what that entry holds, so a circle given another event, overlay text or wait
// setting has to be changed here as well.
TEST(Navigation, EveryCircleHasItsEventOverlayAndPage) {
    struct {
        C circle;
        const char* name;
        // Optional because a circle may have no usage event: Appointments expects std::nullopt,
        // and the comparison below then fails if an event is added to it.
        std::optional<TKActionType> event;
        const char* overlay;
        // Goes with the circle, not with the overlay text: Submit and Underwriting both say
        // "Loading...", yet only Submit expects the wait animation.
        bool wait;
    } rows[] = {
        {C::PolicyHolder, "CirclePolicyHolder", TKActionType::mtPolicyHolderClick, "Loading...", false},
        {C::InsuredLives, "CircleInsuredLives", TKActionType::mtLivesAssuredClick, "Loading...", false},
        {C::UnderWriting, "CircleUnderWriting", TKActionType::mtUnderwritingClick, "Loading...", false},
        {C::IncomeBenefits, "CircleIncomeBenefits", TKActionType::mtIncomeBenefitsClick, "Loading...", false},
        {C::Beneficiaries, "CircleBeneficiaries", TKActionType::mtBeneficiariesClick, "Loading beneficiaries...", true},
        {C::Premium, "CirclePremium", TKActionType::mtPremiumPayerClick, "Updating bank list...", false},
        {C::InsuranceHistory, "CircleInsuranceHistory", TKActionType::mtInsuranceHistoryClick, "Loading...", false},
        {C::Acceptance, "CircleAcceptance", TKActionType::mtAcceptanceClick, "Loading...", false},
        {C::BrokerNotes, "CircleBrokerNotes", TKActionType::mtBrokerNotesClick, "Loading...", true},
        {C::SubmitPolicy, "CircleSubmitPolicy", TKActionType::mtSubmitClick, "Loading...", true},
        {C::Appointments, "CircleAppointments", std::nullopt, "Reading calendar...", true},
        {C::Documents, "CircleDocuments", TKActionType::mtBrokerDocumentsClick, "Loading...", true},
    };
    for (const auto& r : rows) {
        // Adds the circle's name to a failure, since the checks in the loop body carry no message
        // of their own.
        SCOPED_TRACE(r.name);
        const TCircleSpec* spec = CircleByName(r.name);
        // Has to be the ASSERT form: the lines after it dereference spec, and a name that is not
        // found comes back as nullptr.
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(spec->Id, r.circle);
        // Compares addresses, not contents. Circle() must return a reference into the same storage
        // CircleByName() searches; a lookup that handed out a copy would fail here even with equal
        // fields.
        EXPECT_EQ(&Circle(r.circle), spec);
        EXPECT_EQ(spec->UsageEvent, r.event);
        // The texts are C strings, so the STREQ form is needed; EXPECT_EQ would compare the two
        // pointers.
        EXPECT_STREQ(spec->OverlayText, r.overlay);
        EXPECT_EQ(spec->WaitAnimation, r.wait);
    }
    EXPECT_EQ(CircleByName("CircleNobody"), nullptr);
    EXPECT_STREQ(Circle(C::Appointments).Page, "TabItemAppointments");
    EXPECT_STREQ(Circle(C::Premium).Rectangle, "RectangleSection8Premium");
}

// RolePlayerShown decides from three things together: the circle, the kind of role player and the
// facts of that life. The facts below are built by copying one another, so that neighbouring rows
// differ in as few facts as possible and a failing row points to the rule that broke.
TEST(Navigation, WhichRolePlayersAPopupShows) {
    // The heading carries the type cLife like a real life. The first row shows it under
    // Appointments with plain facts, where the life itself is hidden, so the rule cannot tell a
    // heading by its type.
    const TRolePlayerItem heading{kRolePlayerHeading, "", T::cLife, false};
    const TRolePlayerItem life{"Man 40 (Life assured)", "2", T::cLife, false};
    // The last field marks someone who is only on the child funeral. It hides the life under
    // insured lives and acceptance, and under income benefits even when the section 5 benefits are
    // there.
    const TRolePlayerItem kid{"Child (Life assured)", "3", T::cLife, true};
    const TRolePlayerItem applicant{"Trust (Policyholder)", "1", T::cApplicant, false};
    const TRolePlayerItem payer{"Ann Payer (Premium payer)", "0", T::cPremiumPayer, false};
    // Left at the defaults, which stand for no tele slot, no nurse and no section 5 benefits: a
    // life with these facts is hidden under Appointments and IncomeBenefits.
    TLifeFacts plain;
    TLifeFacts income;
    income.HasSection5Benefits = true;
    TLifeFacts tele;
    tele.Tele = "2021-11-01 09:00";
    TLifeFacts nurse;
    // The dispatch is text, and "0" is a real answer, the insurer's nurse. It must not be treated
    // like an empty value, because it alone opens Appointments for this life.
    nurse.NurseDispatch = "0";
    TLifeFacts nurseOther = nurse;
    nurseOther.NurseDispatch = "1";
    TLifeFacts teleNamibia = tele;
    // Only the country differs from tele, so the row proves that country 1 hides a life whose tele
    // slot is filled.
    teleNamibia.Country = 1;
    // Copied from tele on purpose: the slot is still filled, yet the life is hidden. With only the
    // estate provider, a tele slot is not enough and the blood test decides.
    TLifeFacts estateNoBlood = tele;
    estateNoBlood.OnlyEstateProvider = true;
    TLifeFacts estateBlood = estateNoBlood;
    estateBlood.BloodRequired = true;
    // Both facts are needed. With the blood test required, option 2 shows the life, while
    // estateBloodOption1 differs in the option alone and is hidden.
    estateBlood.InteractiveOption = 2;
    TLifeFacts estateBloodNamibia = estateBlood;
    estateBloodNamibia.Country = 1;
    // Clearing the slot leaves the blood test as the only ground for showing this life. Together
    // with country 1 it proves that the Namibian exclusion seen in teleNamibia does not reach the
    // estate provider rule.
    estateBloodNamibia.Tele.clear();
    TLifeFacts estateBloodOption1 = estateBlood;
    estateBloodOption1.InteractiveOption = 1;
    struct {
        const char* what;
        C circle;
        // Items and facts are held by reference, so the rows bind to the locals above, which must
        // be declared before the table and stay alive through the loop.
        const TRolePlayerItem& item;
        const TLifeFacts& facts;
        bool shown;
    } rows[] = {
        {"heading always", C::Appointments, heading, plain, true},
        {"a life under insured lives", C::InsuredLives, life, plain, true},
        {"a life under underwriting", C::UnderWriting, life, plain, true},
        {"a life under advice", C::InsuranceHistory, life, plain, true},
        {"a life under acceptance", C::Acceptance, life, plain, true},
        {"only on child funeral: insured lives", C::InsuredLives, kid, plain, false},
        {"only on child funeral: acceptance", C::Acceptance, kid, plain, false},
        {"only on child funeral: income", C::IncomeBenefits, kid, income, false},
        {"applicant only for acceptance", C::Acceptance, applicant, plain, true},
        {"applicant not for advice", C::InsuranceHistory, applicant, plain, false},
        {"applicant not for insured lives", C::InsuredLives, applicant, plain, false},
        {"payer only for acceptance", C::Acceptance, payer, plain, true},
        {"payer not for underwriting", C::UnderWriting, payer, plain, false},
        {"income needs section-5 benefits", C::IncomeBenefits, life, plain, false},
        {"income with section-5 benefits", C::IncomeBenefits, life, income, true},
        {"appointments without tele or nurse", C::Appointments, life, plain, false},
        {"appointments with tele", C::Appointments, life, tele, true},
        {"appointments with the insurer's nurse", C::Appointments, life, nurse, true},
        {"appointments with the adviser's own nurse", C::Appointments, life, nurseOther, false},
        {"appointments in Namibia", C::Appointments, life, teleNamibia, false},
        {"estate provider only, no blood test", C::Appointments, life, estateNoBlood, false},
        {"estate provider only, blood test, option 2", C::Appointments, life, estateBlood, true},
        {"estate provider only in Namibia", C::Appointments, life, estateBloodNamibia, true},
        {"estate provider only, option 1", C::Appointments, life, estateBloodOption1, false},
    };
    for (const auto& r : rows) EXPECT_EQ(RolePlayerShown(r.circle, r.item, r.facts), r.shown) << r.what;
}

// ChooseOpenWay falls into groups. Six circles open directly even with several lives, the per-life
// circles open the popup from two lives on, and underwriting, advice and acceptance each have an
// exception that the later rows pin.
TEST(Navigation, DirectOrThroughThePopup) {
    using W = TOpenWay;
    struct {
        const char* what;
        C circle;
        // Filled by position: the number of lives, the number of role players listed, fast track,
        // applicant apart from the lives, beta. Trailing fields left out are value-initialised or
        // take their default. Reordering the members would silently change what the rows mean,
        // above all among the three flags.
        TOpenFacts facts;
        // For advice the number of lives comes first: with none the way is Direct, even with the
        // applicant apart and beta both set. With one life {1, 2, false, true, false} still goes
        // to the first life although two are listed; only setting beta as well turns it into the
        // popup. Acceptance looks at the list instead: {1, 0} takes the current life and {1, 1}
        // already opens the popup.
        W way;
    } rows[] = {
        {"policyholder", C::PolicyHolder, {3, 4}, W::Direct},
        {"beneficiaries", C::Beneficiaries, {3, 4}, W::Direct},
        {"premium", C::Premium, {3, 4}, W::Direct},
        {"notes", C::BrokerNotes, {3, 4}, W::Direct},
        {"submit", C::SubmitPolicy, {3, 4}, W::Direct},
        {"documents", C::Documents, {3, 4}, W::Direct},
        {"insured lives, none", C::InsuredLives, {0, 0}, W::DirectFirstLife},
        {"insured lives, one", C::InsuredLives, {1, 1}, W::DirectFirstLife},
        {"insured lives, two", C::InsuredLives, {2, 2}, W::Popup},
        {"income, one", C::IncomeBenefits, {1, 1}, W::DirectFirstLife},
        {"income, two", C::IncomeBenefits, {2, 2}, W::Popup},
        {"appointments, one", C::Appointments, {1, 1}, W::DirectFirstLife},
        {"appointments, two", C::Appointments, {2, 2}, W::Popup},
        {"underwriting, one", C::UnderWriting, {1, 1}, W::DirectFirstLife},
        {"underwriting, two", C::UnderWriting, {2, 2}, W::Popup},
        {"underwriting, two on fast track", C::UnderWriting, {2, 2, true}, W::DirectCurrentLife},
        {"advice, no life", C::InsuranceHistory, {0, 0, false, true, true}, W::Direct},
        {"advice, one life", C::InsuranceHistory, {1, 1}, W::DirectFirstLife},
        {"advice, one life, applicant apart, no beta", C::InsuranceHistory, {1, 2, false, true, false},
         W::DirectFirstLife},
        {"advice, one life, beta, applicant a life", C::InsuranceHistory, {1, 1, false, false, true},
         W::DirectFirstLife},
        {"advice, one life, applicant apart, beta", C::InsuranceHistory, {1, 2, false, true, true}, W::Popup},
        {"advice, two lives", C::InsuranceHistory, {2, 2}, W::Popup},
        {"acceptance, nobody listed", C::Acceptance, {1, 0}, W::DirectCurrentLife},
        {"acceptance, one life listed", C::Acceptance, {1, 1}, W::Popup},
    };
    for (const auto& r : rows) EXPECT_EQ(ChooseOpenWay(r.circle, r.facts), r.way) << r.what;
}

// Joins code and container into one string, for example "SECTION2@VertScrollBoxSection2", so that
// the rows can be written as plain string lists and a failure prints both parts. The order of the
// marks is kept and therefore checked too.
std::vector<std::string> Codes(const std::vector<TRequiredMark>& marks) {
    std::vector<std::string> c;
    for (const TRequiredMark& m : marks) c.push_back(m.Code + "@" + m.Container);
    return c;
}

// OpeningMarks picks the lists from the circle and the facts. Most cases are a choice between two
// codes for one container, and a few add a second list or replace the whole set.
TEST(Navigation, TheListsEachOpeningMarks) {
    using V = std::vector<std::string>;
    // Starts from default facts and lets the row's own lambda change what matters, so a row names
    // only the facts it depends on. The parameter is auto because each row passes a lambda of a
    // different type.
    auto facts = [](auto&& set) {
        TOpeningFacts f;
        set(f);
        // Returned by value, so each row owns its facts and no setting leaks from one row into the
        // next.
        return f;
    };
    struct {
        const char* what;
        C circle;
        // Some rows set a fact that must lose. The legal entity has gender "F" and still gets
        // SECTION1_LEGALENTITY, and the fast track with disability has OccupationExtension set but
        // gets neither SECTION4A nor SECTION4ANOOCCEXT.
        TOpeningFacts facts;
        // For insured lives option 1 adds SECTION3 under the same container as the life's own
        // list, while option 2 adds nothing. For income, SelfEmployed chooses 5A over 5B, and
        // OverheadProtector adds 5C. An empty list means that the circle marks nothing when it
        // opens.
        V marks;
    } rows[] = {
        {"legal entity", C::PolicyHolder, facts([](auto& f) { f.ApplicantLegalEntity = true; f.ApplicantGender = "F"; }),
         {"SECTION1_LEGALENTITY@VertScrollBoxSection1"}},
        {"man", C::PolicyHolder, facts([](auto& f) { f.ApplicantGender = "M"; f.ApplicantMaritalStatus = 2; }),
         {"SECTION1_NATURALPERSON@VertScrollBoxSection1"}},
        {"single woman", C::PolicyHolder, facts([](auto& f) { f.ApplicantGender = "F"; f.ApplicantMaritalStatus = 1; }),
         {"SECTION1_NATURALPERSON@VertScrollBoxSection1"}},
        {"married woman", C::PolicyHolder, facts([](auto& f) { f.ApplicantGender = "F"; f.ApplicantMaritalStatus = 2; }),
         {"SECTION1_NATURALPERSON_FEMALE_MARRIED@VertScrollBoxSection1"}},
        {"life, man", C::InsuredLives, facts([](auto& f) { f.LifeGender = "M"; f.LifeMaritalStatus = 2; }),
         {"SECTION2@VertScrollBoxSection2"}},
        {"life, married woman, interactive", C::InsuredLives,
         facts([](auto& f) { f.LifeGender = "F"; f.LifeMaritalStatus = 2; f.InteractiveOption = 1; }),
         {"SECTION2_FEMALE_MARRIED@VertScrollBoxSection2", "SECTION3@VertScrollBoxSection2"}},
        {"life, interactive option 2", C::InsuredLives, facts([](auto& f) { f.InteractiveOption = 2; }),
         {"SECTION2@VertScrollBoxSection2"}},
        {"underwriting, occupation with extension", C::UnderWriting, facts([](auto& f) { f.OccupationExtension = true; }),
         {"SECTION4A@VertScrollBoxSection4A", "SECTION4B@VertScrollBoxSection4B", "SECTION4C@VertScrollBoxSection4C",
          "SECTION4E@VertScrollBoxSection4E", "SECTION4F@VertScrollBoxSection4F", "SECTION4H@VertScrollBoxSection4H"}},
        {"underwriting, no extension", C::UnderWriting, facts([](auto&) {}),
         {"SECTION4ANOOCCEXT@VertScrollBoxSection4A", "SECTION4B@VertScrollBoxSection4B",
          "SECTION4C@VertScrollBoxSection4C", "SECTION4E@VertScrollBoxSection4E", "SECTION4F@VertScrollBoxSection4F",
          "SECTION4H@VertScrollBoxSection4H"}},
        {"fast track with disability", C::UnderWriting,
         facts([](auto& f) { f.FastTrackWay = true; f.FastTrackDisability = true; f.OccupationExtension = true; }),
         {"SECTION4FTINDV@TabItemSection4FTIndividualQuestions", "SECTION4FTMED@TabItemSection4FTMedicalUnderWriting"}},
        {"fast track without disability", C::UnderWriting, facts([](auto& f) { f.FastTrackWay = true; }),
         {"SECTION4FTINDV@TabItemSection4FTIndividualQuestions",
          "SECTION4FTMEDNODIS@TabItemSection4FTMedicalUnderWriting"}},
        {"income, self-employed", C::IncomeBenefits, facts([](auto& f) { f.SelfEmployed = true; }),
         {"SECTION5A@VertScrollBoxSection5A"}},
        {"income, employed, overhead protector", C::IncomeBenefits, facts([](auto& f) { f.OverheadProtector = true; }),
         {"SECTION5B@VertScrollBoxSection5B", "SECTION5C@TabItemSection5C"}},
        {"premium payer", C::Premium, facts([](auto&) {}), {"SECTION8@ListBoxBankingDetails"}},
        {"advice", C::InsuranceHistory, facts([](auto&) {}),
         {"SECTION4D@TabItemInsuranceHistory", "SECTION4DASISA@TabItemInsuranceHistory",
          "SECTION4RPAR2@TabItemInsuranceHistory", "RPAR2_Questions_Group1@TabItemInsuranceHistory",
          "RPAR2_Questions_Group2@TabItemInsuranceHistory", "RPAR2_Questions_Group3@TabItemInsuranceHistory",
          "RPAR2_Questions_Group4@TabItemInsuranceHistory", "RPAR2_REQUIRED_VALUES_Group1@TabItemInsuranceHistory",
          "RPAR2_REQUIRED_VALUES_Group2@TabItemInsuranceHistory", "RPAR2_REQUIRED_VALUES_Group3@TabItemInsuranceHistory",
          "RPAR2_REQUIRED_VALUES_Group4@TabItemInsuranceHistory"}},
        {"submit", C::SubmitPolicy, facts([](auto&) {}), {"SECTION6B@TabItemSubmission", "SECTIONSUBMIT@TabItemSubmission"}},
        {"beneficiaries", C::Beneficiaries, facts([](auto&) {}), {}},
        {"acceptance", C::Acceptance, facts([](auto&) {}), {}},
        {"notes", C::BrokerNotes, facts([](auto&) {}), {}},
        {"appointments", C::Appointments, facts([](auto&) {}), {}},
        {"documents", C::Documents, facts([](auto&) {}), {}},
    };
    // Vectors compare element by element, so a missing mark, an extra one or a changed order fails
    // the row.
    for (const auto& r : rows) EXPECT_EQ(Codes(OpeningMarks(r.circle, r.facts)), r.marks) << r.what;
}

// These are the same codes the opening table above expects, each once and whatever the circle. A
// code added to one place and not the other would leave the two out of step, so change them
// together.
TEST(Navigation, TheHubAsksForExactlyItsThirtyThreeCodes) {
    const std::vector<std::string> expected = {
        "SECTION1_LEGALENTITY", "SECTION1_NATURALPERSON", "SECTION1_NATURALPERSON_FEMALE_MARRIED", "SECTION2",
        "SECTION3", "SECTION2_FEMALE_MARRIED", "SECTION4FTINDV", "SECTION4FTMED", "SECTION4FTMEDNODIS", "SECTION4A",
        "SECTION4B", "SECTION4C", "SECTION4E", "SECTION4F", "SECTION4H", "SECTION4ANOOCCEXT", "SECTION5A", "SECTION5C",
        "SECTION5B", "SECTION8", "SECTION4D", "SECTION4DASISA", "SECTION4RPAR2", "RPAR2_Questions_Group1",
        "RPAR2_Questions_Group2", "RPAR2_Questions_Group3", "RPAR2_Questions_Group4", "RPAR2_REQUIRED_VALUES_Group1",
        "RPAR2_REQUIRED_VALUES_Group2", "RPAR2_REQUIRED_VALUES_Group3", "RPAR2_REQUIRED_VALUES_Group4", "SECTION6B",
        "SECTIONSUBMIT"};
    // The order counts here as well: SECTION5C stands before SECTION5B, and SECTION4ANOOCCEXT
    // follows SECTION4H.
    EXPECT_EQ(HubSectionCodes(), expected);
}

// A tele slot outranks the nurse: "0" alone gives Nurse, but "0" with a slot gives Tele. Dispatch
// "1" without a slot gives None, in line with the popup rule that hides a life with the adviser's
// own nurse.
TEST(Navigation, TheAppointmentALifesBubbleFollows) {
    using K = TAppointmentKind;
    struct {
        const char* nurse;
        // Whether the text is filled is what matters here; "slot" is no date and still counts as a
        // tele appointment.
        const char* tele;
        K kind;
    } rows[] = {{"0", "", K::Nurse}, {"1", "", K::None}, {"", "", K::None}, {"", "slot", K::Tele}, {"0", "slot", K::Tele}};
    for (const auto& r : rows) EXPECT_EQ(AppointmentOf(r.nurse, r.tele), r.kind) << r.nurse << "/" << r.tele;
}

}  // namespace
}  // namespace vx::navigation
