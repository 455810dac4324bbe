/*
 * Builds the fast-track application of a quote as JSON text and reads one flag from the insurer's
 * reply. FastTrackToJSON copies the quote's tables and key=value stores into a tree of plain
 * objects: first the role players, which are the lives assured and then the beneficiaries, next
 * the premium payer, and last the underwriting details of the lives. ToJson then turns that tree
 * into JSON through one small writer function for each kind of object. The parts refer to one
 * another by rolePlayerId, so the numbers given in the first loop have to be settled before
 * anything else uses them.
 */
#include "services/fasttrack.h"

#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/exceptions.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

// An empty text leaves the member out altogether, so the reader of the JSON sees a missing member
// and not "".
void Str(TDocJson& j, const char* name, const std::string& v) {
    if (!v.empty()) j[name] = v;
}

// Writes the items in their order in the vector, and no member at all for an empty one. The
// pointers are dereferenced unchecked, so the vector must not hold null.
template <class T, class F>
void Arr(TDocJson& j, const char* name, const std::vector<std::unique_ptr<T>>& items, F write) {
    if (items.empty()) return;
    TDocJson a = TDocJson::array();
    for (const auto& i : items) a.push_back(write(*i));
    j[name] = std::move(a);
}

// Decision and level are written even when they are 0, since 0 is an answer here; only the date
// can drop out.
TDocJson Consent(const TFTConsentDTO& c) {
    TDocJson j = TDocJson::object();
    j["decision"] = c.FDecision;
    j["level"] = c.FLevel;
    Str(j, "submitted", c.FSubmitted);
    return j;
}

// Serves both the policy's holder and the holder inside a beneficiary. The latter carries no
// consents, so its "consent" member is left out.
TDocJson Holder(const TPolicyHolder& h) {
    TDocJson j = TDocJson::object();
    Str(j, "rolePlayerId", h.rolePlayerId);
    j["percentage"] = h.percentage;
    Arr(j, "consent", h.consent, Consent);
    return j;
}

// The two booleans are written when false as well. The player's sourcetype and uid serve only the
// building of the tree and do not reach the JSON.
TDocJson Player(const TrolePlayer& r) {
    TDocJson j = TDocJson::object();
    Str(j, "type", r.roleplayertype);
    Str(j, "rolePlayerId", r.rolePlayerId);
    j["natural"] = r.natural;
    Arr(j, "addresses", r.addresses, [](const TAddress& a) {
        TDocJson o = TDocJson::object();
        Str(o, "addressType", a.addressType);
        Str(o, "addressLine1", a.addressLine1);
        Str(o, "addressLine2", a.addressLine2);
        Str(o, "addressLine3", a.addressLine3);
        Str(o, "postalCode", a.postalCode);
        return o;
    });
    Arr(j, "contactNumbers", r.contactNumbers, [](const TcontactNumber& c) {
        TDocJson o = TDocJson::object();
        Str(o, "contactType", c.contactType);
        Str(o, "code", c.code);
        Str(o, "number", c.number);
        return o;
    });
    Arr(j, "emails", r.emails, [](const Temail& e) {
        TDocJson o = TDocJson::object();
        Str(o, "emailType", e.emailType);
        Str(o, "emailAddress", e.emailAddress);
        return o;
    });
    j["politicallyExposed"] = r.politicallyExposed;
    Str(j, "gender", r.gender);
    Str(j, "idNumber", r.idNumber);
    Str(j, "initials", r.initials);
    Str(j, "firstName", r.firstName);
    Str(j, "surname", r.surname);
    Str(j, "language", r.language);
    return j;
}

TDocJson Life(const TLife& l) {
    TDocJson j = TDocJson::object();
    Str(j, "rolePlayerId", l.rolePlayerId);
    // The double braces make an object with one member: nlohmann reads a list of pairs that start
    // with a string as an object, not as an array.
    j["avocationDetail"] = {{"partakeInAvocationConsideredDangerousInd",
                             l.avocationDetail.partakeInAvocationConsideredDangerousInd}};
    TDocJson u = TDocJson::object();
    // DocNumber picks the written form, so that a whole double such as 180.0 goes out as 180.
    u["height"] = DocNumber(l.underwritingDetail.height);
    u["weight"] = DocNumber(l.underwritingDetail.weight);
    Str(u, "smokingHabit", l.underwritingDetail.smokingHabit);
    Str(u, "alcoholHabit", l.underwritingDetail.alcoholHabit);
    Arr(u, "underwritingQuestionAndAnswers", l.underwritingDetail.underwritingQuestionAndAnswers,
        [](const TunderwritingQuestionAndAnswers& q) {
            TDocJson o = TDocJson::object();
            Str(o, "questionType", q.questionType);
            Str(o, "code", q.code);
            Str(o, "answer", q.answer);
            return o;
        });
    j["underwritingDetail"] = std::move(u);
    TDocJson v = TDocJson::object();
    v["vehicleAccidentClaimsInThreeYears"] = l.vehicleInsurance.vehicleAccidentClaimsInThreeYears;
    v["distanceTravelledByRoadLastYear"] = l.vehicleInsurance.distanceTravelledByRoadLastYear;
    v["vehicleShortTermInsurance"] = l.vehicleInsurance.vehicleShortTermInsurance;
    Str(v, "discountType", l.vehicleInsurance.discountType);
    j["vehicleInsurance"] = std::move(v);
    return j;
}

TDocJson Beneficiary(const Tbeneficiary& b) {
    TDocJson j = TDocJson::object();
    Str(j, "rolePlayerId", b.rolePlayerId);
    j["percentageShare"] = b.percentageShare;
    TDocJson r = TDocJson::object();
    r["policyHolder"] = Holder(b.policyHolderRelationship.policyHolder);
    Str(r, "relationshipCode", b.policyHolderRelationship.relationshipCode);
    j["policyHolderRelationship"] = std::move(r);
    return j;
}

// A benefit without lives or beneficiaries is written without those members, not with empty
// arrays.
TDocJson Benefit(const Tbenefit& b) {
    TDocJson j = TDocJson::object();
    j["productId"] = b.productId;
    j["benefitId"] = b.benefitId;
    Arr(j, "lives", b.lives, Life);
    Arr(j, "beneficiaries", b.beneficiaries, Beneficiary);
    return j;
}

// A store the quote does not have reads like a missing key, which lets the callers below skip the
// null check.
std::string ValueInStore(const TStringList* store, const std::string& key) {
    return store ? store->Values(key) : std::string();
}

// Surrounding blanks are accepted, so " 50 " gives 50, while "12.5" raises an error that names the
// key. There is no default value, because a wrong share or deduction day must not go out
// unnoticed.
int WholeOrRaise(const std::string& key, const std::string& text) {
    int v = 0;
    if (!TryStrToInt(Trim(text), v))
        throw EConvertError("The fast-track value " + key + " must be a whole number; it is '" + text + "'.");
    return v;
}


}  // namespace

// Members come out in the order they are assigned here, as TDocJson keeps insertion order; moving
// a line changes the text sent.
TDocJson TFastTrackObj::ToJson() const {
    TDocJson j = TDocJson::object();
    Str(j, "brokerHouseCode", brokerHouseCode);
    Str(j, "brokerCode", brokerCode);
    j["submitForAcceptance"] = submitForAcceptance;
    TDocJson p = TDocJson::object();
    Str(p, "quoteNumber", policy.quoteNumber);
    p["zoruUser"] = policy.zoruUser;
    Str(p, "zoruReferenceNumber", policy.zoruReferenceNumber);
    TDocJson pp = TDocJson::object();
    const TPremiumPayer& payer = policy.premiumPayer;
    Str(pp, "rolePlayerId", payer.rolePlayerId);
    Str(pp, "accountHolderSurname", payer.accountHolderSurname);
    Str(pp, "accountHolderInitials", payer.accountHolderInitials);
    Str(pp, "accountNumber", payer.accountNumber);
    Str(pp, "accountType", payer.accountType);
    Str(pp, "bank", payer.bank);
    Str(pp, "branchCode", payer.branchCode);
    pp["deductionDay"] = payer.deductionDay;
    p["premiumPayer"] = std::move(pp);
    Arr(p, "policyHolders", policy.policyHolders, Holder);
    Arr(p, "benefits", policy.benefits, Benefit);
    Arr(p, "roleplayers", policy.roleplayers, Player);
    j["policy"] = std::move(p);
    return j;
}

// Takes the data from the quote as it stands and returns the JSON text. A share or deduction day
// that is no whole number raises EConvertError to the caller, while a failure in writing the JSON
// is logged and returns an empty text; callers have to allow for both.
std::string TFastTrackClass::FastTrackToJSON(TKDesignerQuoteDataEntity& q, bool zoruUsed,
                                             const std::string& zoruRefNumber) {
    // Taken before the loop below moves the cursor of the lives table, and held until the function
    // is left, by an exception too.
    TQuotePositionGuard guard(q);
    // One counter numbers lives and beneficiaries together, so the ids stay unique: with two
    // lives, 1 and 2, the first beneficiary becomes 3.
    int counter = 1;
    TFastTrackObj root;
    root.brokerHouseCode = q.BrokerageCode();
    root.brokerCode = q.IntermediaryCode();
    root.submitForAcceptance = true;
    root.policy.quoteNumber = q.ReferenceNo();
    root.policy.zoruUser = zoruUsed;
    root.policy.zoruReferenceNumber = zoruRefNumber;

    const std::string A = q.ApplicantSeqNo();
    auto holder = std::make_unique<TPolicyHolder>();
    // "1" is the id the counter gives to the first row of the lives table. The premium payer and
    // the holder inside each beneficiary use the same fixed id, so numbering from another start
    // would break those references.
    holder->rolePlayerId = "1";
    holder->percentage = 100;
    // For other values of CurrentCountry the holder has no consents and the JSON has no "consent"
    // member.
    if (CountryState().CurrentCountry == 0) {
        // The dates are stored as numbers. A missing or unreadable one becomes 0, which the test
        // below takes as not given.
        auto readDate = [&](const std::string& key) {
            const std::string t = ValueInStore(q.Store(TQuoteStore::FastTrackAcceptance), key);
            double v = 0;
            return t.empty() || !TryStrToFloat(t, v) ? 0.0 : v;
        };
        const double yes = readDate("BRANDCONSENTYES_DATE_" + A);
        const double no = readDate("BRANDCONSENTNO_DATE_" + A);
        auto first = std::make_unique<TFTConsentDTO>();
        first->FLevel = 0;
        // A yes date wins over a no date: with both stored the decision is 1 and carries the yes
        // date; with only a no date it is 0 and carries that one.
        first->FDecision = yes > 0 ? 1 : 0;
        first->FSubmitted = FormatSubmissionDateTime(yes > 0 ? yes : no);
        auto second = std::make_unique<TFTConsentDTO>();
        second->FLevel = 1;
        second->FDecision = 1;
        // This entry takes nothing from the quote, and its time is the moment of the call, so two
        // calls for the same quote can give different texts.
        second->FSubmitted = FormatSubmissionDateTime(InsurerNow());
        holder->consent.push_back(std::move(first));
        holder->consent.push_back(std::move(second));
    }
    root.policy.policyHolders.push_back(std::move(holder));

    // Collects beneficiaries and lives in two separate loops and is moved into the policy only
    // after both.
    auto benefit = std::make_unique<Tbenefit>();
    benefit->productId = 1;
    benefit->benefitId = 1;

    auto& players = root.policy.roleplayers;
    if (q.Table(TQuoteTable::LifeAssureds)) {
        TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        // The LifeAssured getters take no row argument, so they are called in step with the cursor
        // this loop moves.
        for (lives.First(); !lives.Eof(); lives.Next()) {
            auto r = std::make_unique<TrolePlayer>();
            r->sourcetype = TRolePlayerSourceType::uLifeAssured;
            // The life's sequence number in the quote, not its id in the JSON: the later loop uses
            // it as the suffix of store keys.
            r->uid = q.LifeAssuredSeqNo();
            r->roleplayertype = "natural";
            r->natural = true;
            r->rolePlayerId = std::to_string(counter++);
            auto res = std::make_unique<TAddress>();
            res->addressType = "RESIDENTIAL";
            res->addressLine1 = q.LifeAssuredResedentialAddress1();
            res->addressLine2 = q.LifeAssuredResedentialAddress2();
            res->addressLine3 = q.LifeAssuredResedentialAddress3();
            res->postalCode = q.LifeAssuredResedentialAddressCode();
            r->addresses.push_back(std::move(res));
            auto post = std::make_unique<TAddress>();
            post->addressType = "POSTAL";
            post->addressLine1 = q.LifeAssuredPostalAddress1();
            post->addressLine2 = q.LifeAssuredPostalAddress2();
            post->addressLine3 = q.LifeAssuredPostalAddress3();
            post->postalCode = q.LifeAssuredPostalAddressCode();
            r->addresses.push_back(std::move(post));
            // Only the number is filled in; the "code" member stays empty and is left out of the
            // JSON.
            auto cell = std::make_unique<TcontactNumber>();
            cell->contactType = "CELLPHONE";
            cell->number = q.LifeAssuredCellNumber();
            r->contactNumbers.push_back(std::move(cell));
            auto mail = std::make_unique<Temail>();
            mail->emailType = "PERSONAL";
            mail->emailAddress = q.LifeAssuredEMail();
            r->emails.push_back(std::move(mail));
            // The premium payer's answer, as the insurer's fast-track form reads it.
            r->politicallyExposed = ValueInStore(q.Store(TQuoteStore::PremiumPayerDetails), "POLITICALLY_EXPOSED") != "N";
            r->gender = q.LifeAssuredGender() == "M" ? "Male" : "Female";
            r->idNumber = q.LifeAssuredID();
            r->firstName = q.LifeAssuredFirstName();
            r->surname = q.LifeAssuredSurname();
            // First names "Anna" and "Maria" give "AM"; without a second name the result is "A".
            r->initials = FirstChar(Trim(q.LifeAssuredFirstName()));
            const std::string second = Trim(q.LifeAssuredSecondName());
            if (!second.empty()) r->initials += FirstChar(second);
            // Both keys carry the applicant's number, so the applicant's choice applies to the
            // other lives too. If both are TRUE, Afrikaans stands because it is tested last; if
            // neither is, the language is left out.
            if (ValueInStore(q.Store(TQuoteStore::FullApplication), A + "_rbSection1ContractEnglish") == "TRUE") r->language = "English";
            if (ValueInStore(q.Store(TQuoteStore::FullApplication), A + "_rbSection1ContractAfrikaans") == "TRUE") r->language = "Afrikaans";
            players.push_back(std::move(r));
        }
    }

    // The first index without a name ends the list, so the entries have to be numbered from 0
    // without a gap: with NAME0 and NAME2 but no NAME1, only the first is sent.
    for (int i = 0; !ValueInStore(q.Store(TQuoteStore::Beneficiaries), "NAME" + std::to_string(i)).empty(); ++i) {
        const std::string n = std::to_string(i);
        auto r = std::make_unique<TrolePlayer>();
        r->sourcetype = TRolePlayerSourceType::uBeneficiary;
        r->uid = r->rolePlayerId = std::to_string(counter++);
        r->roleplayertype = "natural";
        r->natural = true;
        r->politicallyExposed = false;
        r->idNumber = ValueInStore(q.Store(TQuoteStore::Beneficiaries), "ID" + n);
        r->firstName = ValueInStore(q.Store(TQuoteStore::Beneficiaries), "NAME" + n);
        r->surname = ValueInStore(q.Store(TQuoteStore::Beneficiaries), "SURNAME" + n);
        auto b = std::make_unique<Tbeneficiary>();
        // Copied while r still owns the player; after the move into players below, r is null.
        b->rolePlayerId = r->rolePlayerId;
        b->percentageShare = WholeOrRaise("PERCENTAGE" + n, ValueInStore(q.Store(TQuoteStore::Beneficiaries), "PERCENTAGE" + n));
        b->policyHolderRelationship.relationshipCode = ValueInStore(q.Store(TQuoteStore::Beneficiaries), "RELATIONSHIP" + n);
        b->policyHolderRelationship.policyHolder.rolePlayerId = "1";
        b->policyHolderRelationship.policyHolder.percentage = 100;
        benefit->beneficiaries.push_back(std::move(b));
        players.push_back(std::move(r));
    }

    // Payer values are trimmed here, so the account details go out without stray blanks.
    auto ppd = [&](const char* key) { return Trim(ValueInStore(q.Store(TQuoteStore::PremiumPayerDetails), key)); };
    TPremiumPayer& payer = root.policy.premiumPayer;
    payer.rolePlayerId = "1";
    payer.accountHolderSurname = ppd("ACCOUNT_HOLDER_SURNAME");
    payer.accountHolderInitials = FirstChar(ppd("ACCOUNT_HOLDER_NAME"));
    payer.accountNumber = ppd("ACCOUNT_NUMBER");
    payer.accountType = ppd("ACCOUNT_TYPE_STR");
    payer.bank = ppd("BANK_CODE");
    payer.branchCode = ppd("BRANCH_CODE");
    payer.deductionDay = WholeOrRaise("DEDUCTION_DATE", ppd("DEDUCTION_DATE"));

    std::string smoking, drinking;
    if (q.Store(TQuoteStore::FastTrackMedicalQuestions)) {
        const TStringList& m = *q.Store(TQuoteStore::FastTrackMedicalQuestions);
        // The code is the lower figure of the range: "11 - 20 PER DAY" gives "11". The whole
        // answer has to match after upper-casing; if none does, the code stays empty and the
        // member is left out.
        static const std::pair<const char*, const char*> kSmoking[] = {{"HAVE NOT SMOKED", "0"},
                                                                       {"1 - 10 PER DAY", "1"},
                                                                       {"11 - 20 PER DAY", "11"},
                                                                       {"21 - 30 PER DAY", "21"},
                                                                       {"> 30 PER DAY", "30"}};
        static const std::pair<const char*, const char*> kDrinking[] = {{"DOES NOT DRINK/CONSUME ALCOHOL", "N"},
                                                                        {"1 - 10 PER WEEK", "1"},
                                                                        {"11 - 20 PER WEEK", "11"},
                                                                        {"21 - 30 PER WEEK", "21"},
                                                                        {"> 30 PER WEEK", "30"}};
        for (int i = 0; i < m.Count(); ++i) {
            const std::string name = m.Names(i);
            const std::string answer = LinguisticUpperCase(m.ValueFromIndex(i));
            if (name.find("_SMOKING_HABIT") != std::string::npos)
                for (const auto& [text, value] : kSmoking)
                    if (answer == text) smoking = value;
            // The spelling of this key part has to stay as it is, since it is compared with the
            // names held in the store.
            if (name.find("_DRINKIN_HABIT") != std::string::npos)
                for (const auto& [text, value] : kDrinking)
                    if (answer == text) drinking = value;
        }
    }

    // A second pass, possible only now that the ids are given and the habit codes known.
    // Beneficiaries are in the same list and are skipped, as only lives are underwritten.
    for (const auto& r : players) {
        if (r->sourcetype != TRolePlayerSourceType::uLifeAssured) continue;
        const std::string& S = r->uid;
        auto life = std::make_unique<TLife>();
        life->rolePlayerId = r->rolePlayerId;
        life->avocationDetail.partakeInAvocationConsideredDangerousInd = false;
        life->underwritingDetail.height = q.LifeAssuredHeight();
        life->underwritingDetail.weight = q.LifeAssuredWeight();
        life->underwritingDetail.smokingHabit = smoking;
        life->underwritingDetail.alcoholHabit = drinking;
        if (q.Store(TQuoteStore::FastTrackMedicalQuestions)) {
            const TStringList& m = *q.Store(TQuoteStore::FastTrackMedicalQuestions);
            for (int i = 0; i < m.Count(); ++i) {
                const std::string name = m.Names(i);
                // Names with nothing in front of their first underscore are not sent as questions.
                if (name.rfind("_", 0) == 0) continue;
                auto qa = std::make_unique<TunderwritingQuestionAndAnswers>();
                qa->questionType = "MEDICAL_FASTTRACK";
                // Takes the life's number off the key to get the question code: for life 2,
                // "ASTHMA_2" becomes "ASTHMA".
                qa->code = Trim(StringReplace(name, "_" + S, "", false));
                qa->answer = m.ValueFromIndex(i);
                life->underwritingDetail.underwritingQuestionAndAnswers.push_back(std::move(qa));
            }
        }
        auto fti = [&](const std::string& key) { return Trim(ValueInStore(q.Store(TQuoteStore::FastTrackInterActive), key)); };
        // Only an explicit "N" means no, so a missing answer counts as yes here and for the
        // short-term insurance below. A missing or unreadable distance becomes 0.
        life->vehicleInsurance.vehicleAccidentClaimsInThreeYears = fti("VECHILE_INSURANCE_CLAIM_" + S) != "N";
        life->vehicleInsurance.distanceTravelledByRoadLastYear = StrToIntDef(fti("DISTANCE_TRAVELLED_" + S), 0);
        life->vehicleInsurance.vehicleShortTermInsurance = fti("KSTI_DRIVER_" + S) != "N";
        // Only "R" chooses the lower premium; other answers, and none at all, choose the higher
        // cover.
        life->vehicleInsurance.discountType = fti("APPLY_DISCOUNT_" + S) == "R" ? "REDUCE_PREMIUM" : "INCREASE_COVER";
        benefit->lives.push_back(std::move(life));
    }
    root.policy.benefits.push_back(std::move(benefit));

    try {
        // Writing can throw, for example when a text from the quote is not valid UTF-8, which
        // nlohmann's dump refuses by default.
        return root.ToJson().dump();
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TFastTrackClass.FastTrackToJSON) ") + e.what());
        return {};
    }
}

// True only for a JSON true under exactly this member name. A missing member, the text "true", the
// number 1, and a reply that is empty or unreadable (read as an empty object) give false.
bool TFastTrackClass::exeedsSumAtRiskOrHasLOAImpairmentForALife(const std::string& json) {
    const TDocJson reply = ParseStoredDocJson(json, "TFastTrackClass.exeedsSumAtRiskOrHasLOAImpairmentForALife");
    auto it = reply.find("exeedsSumAtRiskOrHasLOAImpairmentForALife");
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace vx
