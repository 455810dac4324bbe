/*
 * Holds the hub circles' fixed table and the decisions that follow a click, worked out from plain
 * facts so that no widget is needed. ChooseOpenWay picks between opening a section directly and
 * asking for a role player. For the popup, BuildRolePlayerList gathers the candidates from the
 * quote and RolePlayerShown filters them with the facts CurrentLifeFacts reads, so the quote must
 * stand on the life in question when those are read. OpeningMarks turns the facts of an opening
 * into required-field lists, and HubSectionCodes runs it over sample facts to collect the codes.
 * Nothing is kept here between calls, but ReportToClientStats sets and clears a reference held by
 * the statistics.
 */
#include "application/wizard/core/navigation.h"

#include <algorithm>

#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"

namespace vx::navigation {

namespace {

using A = TKActionType;

// The rows must stand in the order of TCircleId, because Circle uses the enum value as the index:
// Premium has the value 4 and is the fifth row. A new circle needs its enumerator, its row and a
// higher kCircleCount together; a row left out would leave a null name at the end, which
// CircleByName must not compare.
constexpr TCircleSpec kCircles[kCircleCount] = {
    {TCircleId::PolicyHolder, "CirclePolicyHolder", "Policyholder", "RectangleSection1PolicyHolder",
     "TabItemSection1PolicyHolder", A::mtPolicyHolderClick, "Loading...", false},
    {TCircleId::InsuredLives, "CircleInsuredLives", "Insured lives", "RectangleSection2LifeAssureds",
     "TabItemSection2InsuredLives", A::mtLivesAssuredClick, "Loading...", false},
    {TCircleId::UnderWriting, "CircleUnderWriting", "Underwriting", "RectangleSection4Underwriting",
     "TabItemSection4SubQuestions", A::mtUnderwritingClick, "Loading...", false},
    {TCircleId::IncomeBenefits, "CircleIncomeBenefits", "Income benefits", "RectangleSection5IncomeBenefits",
     "TabItemSection5SubQuestions", A::mtIncomeBenefitsClick, "Loading...", false},
    {TCircleId::Premium, "CirclePremium", "Premium payer", "RectangleSection8Premium", "TabItemSection8Premium",
     A::mtPremiumPayerClick, "Updating bank list...", false},
    {TCircleId::Beneficiaries, "CircleBeneficiaries", "Beneficiaries", "RectangleSection7Beneficiaries",
     "TabItemSection7Beneficiaries", A::mtBeneficiariesClick, "Loading beneficiaries...", true},
    {TCircleId::InsuranceHistory, "CircleInsuranceHistory", "Advice", "RectangleInsuranceHistory",
     "TabItemInsuranceHistory", A::mtInsuranceHistoryClick, "Loading...", false},
    {TCircleId::BrokerNotes, "CircleBrokerNotes", "Notes", "RectangleBrokerNotes", "TabItemNotes",
     A::mtBrokerNotesClick, "Loading...", true},
    {TCircleId::Acceptance, "CircleAcceptance", "Acceptance", "RectangleSection9Acceptance", "TabItemAcceptance",
     A::mtAcceptanceClick, "Loading...", false},
    {TCircleId::SubmitPolicy, "CircleSubmitPolicy", "Submit policy", "RectangleSection10Submission",
     "TabItemSubmission", A::mtSubmitClick, "Loading...", true},
    {TCircleId::Appointments, "CircleAppointments", "Online appointments", "RectangleBookAppointments",
     "TabItemAppointments", std::nullopt, "Reading calendar...", true},
    {TCircleId::Documents, "CircleDocuments", "Documents", "RectangleDocuments", "TabItemDocuments",
     A::mtBrokerDocumentsClick, "Loading...", true},
};

// True for the heading as well, since it is built with the type cLife; callers have to test
// Heading() first.
bool IsLife(const TRolePlayerItem& item) { return item.Type == TAcceptanceObjectType::cLife; }

}  // namespace

// There is no range check, so the id must be one of the declared enumerators.
const TCircleSpec& Circle(TCircleId id) { return kCircles[static_cast<std::size_t>(id)]; }

const TCircleSpec* AllCircles() { return kCircles; }

// The name must match exactly, including case. The pointer leads into the constant table, so it
// stays valid and must not be freed; an unknown name gives null.
const TCircleSpec* CircleByName(std::string_view circleName) {
    for (const TCircleSpec& c : kCircles)
        if (circleName == c.Circle) return &c;
    return nullptr;
}

// Descriptions and sequence numbers are read from the current record, so the tables are walked
// record by record while the guard keeps the caller's positions. The order of the pushes is the
// order of the list, with the heading at index 0.
std::vector<TRolePlayerItem> BuildRolePlayerList(TKDesignerQuoteDataEntity& quote) {
    std::vector<TRolePlayerItem> items;
    items.push_back({kRolePlayerHeading, "", TAcceptanceObjectType::cLife, false});
    TQuotePositionGuard guard(quote);
    TMemTable* lives = quote.Table(TQuoteTable::LifeAssureds) ? &quote.Table(TQuoteTable::LifeAssureds)->ClientDataSet()
                                                              : nullptr;
    // The question in the next condition is about the current life, so the first life has to be
    // made current before it is asked.
    if (lives) lives->First();
    // Without a life table the applicants are listed without asking whether they match a life.
    // When the first life is the main applicant they are left out here, so that person is not
    // listed twice.
    if (!lives || !quote.IsLifeAssuredSameAsMainApplicant()) {
        if (auto* t = quote.Table(TQuoteTable::Applicants)) {
            TMemTable& applicants = t->ClientDataSet();
            for (applicants.First(); !applicants.Eof(); applicants.Next())
                items.push_back({quote.ApplicantDescription() + " (Policyholder)", quote.ApplicantSeqNo(),
                                 TAcceptanceObjectType::cApplicant, false});
        }
    }
    if (const TStringList* payer = quote.Store(TQuoteStore::PremiumPayerDetails)) {
        const std::string id = payer->Values("ID");
        // A payer needs an ID that belongs to nobody else on the quote, and a name. Trim drops the
        // blank left by a missing surname: "Ann" with no surname becomes "Ann (Premium payer)".
        // The sequence number "0" is a filler that must not be empty, or the item would count as a
        // heading.
        if (!id.empty() && !quote.IsPremiumPayerSameAsQuoteUsers(id) && !payer->Values("ACCOUNT_HOLDER_NAME").empty())
            items.push_back({Trim(Format("%s %s", {payer->Values("ACCOUNT_HOLDER_NAME"),
                                                    payer->Values("ACCOUNT_HOLDER_SURNAME")})) +
                                 " (Premium payer)",
                             "0", TAcceptanceObjectType::cPremiumPayer, false});
    }
    if (lives)
        for (lives->First(); !lives->Eof(); lives->Next()) {
            const std::string seq = quote.LifeAssuredSeqNo();
            // Such a life enters the list without the main-benefits test and carries the flag that
            // makes RolePlayerShown hide it.
            const bool onlyKid = quote.IsOnlyLifeAssuredOnKidOrExtendedFamilyFuneralBenefit(seq);
            if (onlyKid || quote.DoesLifeAssuredHaveMainBenefits(seq, false))
                items.push_back({quote.LifeAssuredDescription() + " (Life assured)", seq, TAcceptanceObjectType::cLife,
                                 onlyKid});
        }
    return items;
}

// The order of the tests matters: the heading has a life's type and would otherwise fall under the
// rules for lives. Applicants and the premium payer appear for acceptance alone, and the facts in
// life are not looked at for them.
bool RolePlayerShown(TCircleId circle, const TRolePlayerItem& item, const TLifeFacts& life) {
    if (item.Heading()) return true;
    if (!IsLife(item)) return circle == TCircleId::Acceptance;
    if (item.OnlyKidOrExtendedFuneral) return false;
    if (circle == TCircleId::IncomeBenefits) return life.HasSection5Benefits;
    if (circle == TCircleId::Appointments) {
        // With estate provider benefits only, the blood requirement and interactive option 2
        // decide; the tele value, the nurse choice and the country play no part.
        if (life.OnlyEstateProvider) return life.BloodRequired && life.InteractiveOption == 2;
        // An empty tele value with nurse dispatch "1" hides the life, while "0" shows it unless
        // the country is 1.
        return (!life.Tele.empty() || life.NurseDispatch == "0") && life.Country != 1;
    }
    return true;
}

// The caller must have made the wanted life current. For sequence number "1" the keys read are
// "TELE_1" and "1_cbSection4HNurseDispatch"; without a FullApplication store both texts stay
// empty, which reads as no appointment chosen.
TLifeFacts CurrentLifeFacts(TKDesignerQuoteDataEntity& quote) {
    TLifeFacts f;
    const std::string seq = quote.LifeAssuredSeqNo();
    f.HasSection5Benefits = quote.HasLifeSection5Benefits(seq, true);
    if (const TStringList* app = quote.Store(TQuoteStore::FullApplication)) {
        f.Tele = app->Values("TELE_" + seq);
        f.NurseDispatch = app->Values(seq + "_cbSection4HNurseDispatch");
    }
    f.Country = CountryState().CurrentCountry;
    f.OnlyEstateProvider = quote.HasOnlyEstateProverBenefits();
    f.BloodRequired = quote.LifeAssuredBloodRequiredForEstateProvider();
    f.InteractiveOption = quote.LifeAssuredInteractiveOption();
    return f;
}

TOpenWay ChooseOpenWay(TCircleId circle, const TOpenFacts& f) {
    // A quote with no lives also takes the first-life way; the popup needs at least two.
    const auto byLives = [&] { return f.LifeCount <= 1 ? TOpenWay::DirectFirstLife : TOpenWay::Popup; };
    switch (circle) {
        case TCircleId::InsuredLives:
        case TCircleId::IncomeBenefits:
        case TCircleId::Appointments: return byLives();
        case TCircleId::UnderWriting: return f.FastTrack ? TOpenWay::DirectCurrentLife : byLives();
        case TCircleId::InsuranceHistory:
            // Unlike the circles decided by byLives, advice without lives opens as the quote
            // stands.
            if (f.LifeCount == 0) return TOpenWay::Direct;
            // One life still needs the popup when the applicant is someone else and the adviser is
            // on the beta list, as there are then two people to choose from. Both flags must be
            // set.
            if (f.LifeCount == 1) return f.ApplicantNotALife && f.ROABeta ? TOpenWay::Popup : TOpenWay::DirectFirstLife;
            return TOpenWay::Popup;
        // The count leaves out the heading, so zero means there is nobody to pick; a single role
        // player already brings the popup.
        case TCircleId::Acceptance: return f.RolePlayerCount == 0 ? TOpenWay::DirectCurrentLife : TOpenWay::Popup;
        default: return TOpenWay::Direct;
    }
}

std::vector<TRequiredMark> OpeningMarks(TCircleId circle, const TOpeningFacts& f) {
    std::vector<TRequiredMark> m;
    switch (circle) {
        case TCircleId::PolicyHolder: {
            // The legal entity test comes first and makes gender and marital status irrelevant.
            // The married list needs exactly "F" and a status other than 1, so "F" with the
            // default status 0 gets it, while an empty gender gets the general list.
            const char* code = f.ApplicantLegalEntity                                      ? "SECTION1_LEGALENTITY"
                               : f.ApplicantGender != "F" || f.ApplicantMaritalStatus == 1 ? "SECTION1_NATURALPERSON"
                                                                                           : "SECTION1_NATURALPERSON_FEMALE_MARRIED";
            m.push_back({code, "VertScrollBoxSection1"});
            break;
        }
        case TCircleId::InsuredLives:
            m.push_back({f.LifeGender != "F" || f.LifeMaritalStatus == 1 ? "SECTION2" : "SECTION2_FEMALE_MARRIED",
                         "VertScrollBoxSection2"});
            if (f.InteractiveOption == 1) m.push_back({"SECTION3", "VertScrollBoxSection2"});
            break;
        case TCircleId::UnderWriting:
            if (f.FastTrackWay) {
                m.push_back({"SECTION4FTINDV", "TabItemSection4FTIndividualQuestions"});
                m.push_back({f.FastTrackDisability ? "SECTION4FTMED" : "SECTION4FTMEDNODIS",
                             "TabItemSection4FTMedicalUnderWriting"});
            } else {
                m.push_back({f.OccupationExtension ? "SECTION4A" : "SECTION4ANOOCCEXT", "VertScrollBoxSection4A"});
                // "B" gives SECTION4B under VertScrollBoxSection4B. There is no "D" here because
                // SECTION4D is marked by the advice circle.
                for (const char* s : {"B", "C", "E", "F", "H"})
                    m.push_back({std::string("SECTION4") + s, std::string("VertScrollBoxSection4") + s});
            }
            break;
        case TCircleId::IncomeBenefits:
            if (f.SelfEmployed)
                m.push_back({"SECTION5A", "VertScrollBoxSection5A"});
            else
                m.push_back({"SECTION5B", "VertScrollBoxSection5B"});
            if (f.OverheadProtector) m.push_back({"SECTION5C", "TabItemSection5C"});
            break;
        case TCircleId::Premium: m.push_back({"SECTION8", "ListBoxBankingDetails"}); break;
        case TCircleId::InsuranceHistory:
            // With the two loops below this makes 3 + 4 + 4 = 11 marks in one container, all
            // question groups before the required values.
            for (const char* s : {"SECTION4D", "SECTION4DASISA", "SECTION4RPAR2"}) m.push_back({s, "TabItemInsuranceHistory"});
            for (int g = 1; g <= 4; ++g) m.push_back({"RPAR2_Questions_Group" + std::to_string(g), "TabItemInsuranceHistory"});
            for (int g = 1; g <= 4; ++g)
                m.push_back({"RPAR2_REQUIRED_VALUES_Group" + std::to_string(g), "TabItemInsuranceHistory"});
            break;
        case TCircleId::SubmitPolicy:
            m.push_back({"SECTION6B", "TabItemSubmission"});
            m.push_back({"SECTIONSUBMIT", "TabItemSubmission"});
            break;
        default: break;
    }
    return m;
}

// The codes are found by calling OpeningMarks with facts that reach its different branches. A new
// branch there needs matching facts here, or its code is missing from the result. The search
// before each push keeps the first occurrence and so the order.
std::vector<std::string> HubSectionCodes() {
    std::vector<std::string> codes;
    auto add = [&](const std::vector<TRequiredMark>& marks) {
        for (const TRequiredMark& k : marks)
            if (std::find(codes.begin(), codes.end(), k.Code) == codes.end()) codes.push_back(k.Code);
    };
    TOpeningFacts f;
    f.ApplicantLegalEntity = true;
    add(OpeningMarks(TCircleId::PolicyHolder, f));
    f = {};
    add(OpeningMarks(TCircleId::PolicyHolder, f));
    // The marital status is still 0, which is not 1, so this reaches the married list.
    f.ApplicantGender = "F";
    add(OpeningMarks(TCircleId::PolicyHolder, f));
    f = {};
    f.InteractiveOption = 1;
    add(OpeningMarks(TCircleId::InsuredLives, f));
    f.LifeGender = "F";
    add(OpeningMarks(TCircleId::InsuredLives, f));
    // Four passes cover both ways: the flag acts as disability on the fast track and as the
    // occupation extension otherwise, and repeated codes are dropped by add.
    for (bool ft : {true, false})
        for (bool flag : {true, false}) {
            f = {};
            f.FastTrackWay = ft;
            f.FastTrackDisability = flag;
            f.OccupationExtension = flag;
            add(OpeningMarks(TCircleId::UnderWriting, f));
        }
    for (bool self : {true, false}) {
        f = {};
        f.SelfEmployed = self;
        f.OverheadProtector = true;
        add(OpeningMarks(TCircleId::IncomeBenefits, f));
    }
    // The marks of these circles do not depend on the facts, so defaults are enough.
    for (TCircleId c : {TCircleId::Premium, TCircleId::InsuranceHistory, TCircleId::SubmitPolicy})
        add(OpeningMarks(c, {}));
    return codes;
}

// A tele value wins even when the nurse choice is "0", and an empty nurse choice means none. Both
// parameters have the same type, so swapped arguments would compile unnoticed.
TAppointmentKind AppointmentOf(std::string_view nurseDispatch, std::string_view tele) {
    if (!tele.empty()) return TAppointmentKind::Tele;
    return nurseDispatch == "0" ? TAppointmentKind::Nurse : TAppointmentKind::None;
}

TUsageEvent PlainEvent(TKActionType action) {
    TUsageEvent e;
    e.Action = action;
    return e;
}

// QuoteRefNo stays empty, so ReportToClientStats sends the event without setting a reference of
// its own.
TUsageEvent SubmitEvent(TKDesignerQuoteDataEntity& quote, double premiumAfterDiscount, const std::string& houseCode,
                        const std::string& userCode, const std::string& intermediaryTypeText) {
    TUsageEvent e;
    e.Action = TKActionType::mtSubmitClick;
    e.PackageCode = quote.PackageCode();
    e.PremiumAfterDiscount = premiumAfterDiscount;
    e.Brokercode = Trim(userCode);
    e.HouseCode = houseCode;
    e.IntermediaryBrokercode = quote.IntermediaryCode();
    e.IntermediaryHouseCode = quote.BrokerageCode();
    e.IntermediaryType = intermediaryTypeText;
    return e;
}

// The reference must be set before the event is sent and cleared after it, or later events without
// one would go out under this quote. An event with no reference leaves the stored one untouched.
void ReportToClientStats(const TUsageEvent& e) {
    if (!e.QuoteRefNo.empty()) TClientStats::StatsSetQuoteRef(e.QuoteRefNo);
    TClientStats::Stats(e.Action, e.PackageCode, e.PremiumAfterDiscount, e.Brokercode, e.HouseCode,
                        e.IntermediaryBrokercode, e.IntermediaryHouseCode, e.IntermediaryType);
    if (!e.QuoteRefNo.empty()) TClientStats::StatsSetQuoteRef("");
}

}  // namespace vx::navigation
