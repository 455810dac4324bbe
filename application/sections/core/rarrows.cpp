/*
 * Holds the fixed questions of the policy comparison as constant tables, builds the names and
 * store keys that belong to them, and keeps a numbered history of past answers for each row. A
 * group points at its rows by span, and groups and rows alike get their keys by putting kPrefix
 * before their suffix. The row key in turn names the INI section of the history, so a changed
 * suffix also cuts a row off from its earlier answers. AddMRUAnswer gives a new answer a key one
 * above the largest, and MRUItems relies on that numbering to list the latest first.
 */
#include "application/sections/core/rarrows.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/stringlist.h"
#include "platform/textfmt.h"

namespace vx::rarrows {

namespace {

// The last three values of a TRow are positional, in the order L, N, W. The aliases are all plain
// bools, so a flag written in the wrong column still compiles; keep each alias in its own column
// and o for a flag that is off.
constexpr bool L = true, N = true, W = true, o = false;

// The row arrays stand at namespace scope because kGroups keeps only spans over them, which
// Groups() hands out for the life of the program. The letter in front of a question is part of its
// text, so a row put in between means relettering the rows after it by hand.
constexpr TRow kDeath[] = {
    {"_edt_death_benefits_coveramt", "(a) Cover amount", o, N, o},
    {"_edt_death_benefits_benefprem", "(b) Benefit premium", o, N, o},
    {"_edt_death_benefits_stdexcl", "(c) Standard exclusions (including suicide exclusions)", L, N, o},
    {"_edt_death_benefits_waitperiod", "(d) Waiting period(s)", L, N, o},
    {"_edt_death_benefits_bnfexpiryage", "(e) Benefit term/expiry age", L, N, o},
};
constexpr TRow kLumpSum[] = {
    {"_edt_ls_dis_covertype", "(a) Type of cover and events covered", L, N, o},
    {"_edt_ls_dis_acc_or_standalone", "(b) Accelerated or standalone cover", L, N, o},
    {"_edt_ls_dis_cover_amt", "(c) Cover amount", o, N, o},
    {"_edt_ls_dis_benef_prem", "(d) Benefit premium", o, N, o},
    {"_edt_ls_dis_std_excl", "(e) Standard exclusions", L, N, o},
    {"_edt_ls_dis_wait_per", "(f) Waiting period(s)", L, N, o},
    {"_edt_ls_dis_benef_term_age", "(g) Benefit term/expiry age", L, N, o},
};
constexpr TRow kIncome[] = {
    {"_edt_incprot_cover_event_types", "(a) Type of cover and events covered", L, N, o},
    {"_edt_incprot_cover_amt", "(b) Cover amount", o, N, o},
    {"_edt_incprot_benef_prem", "(c) Benefit premium", o, N, o},
    {"_edt_incprot_std_excl", "(d) Standard exclusions", L, N, o},
    {"_edt_incprot_wait_period", "(e) Waiting period(s)", L, N, o},
    {"_edt_incprot_benef_expiry_age", "(f) Benefit term/expiry age", L, N, o},
    {"_edt_incprot_tmp_or_perm", "(g) Does it cover temporary or permanent disability?", L, N, o},
};
constexpr TRow kAccident[] = {
    {"_edt_accbenef_cover_event_types", "(a) Type of cover and events covered", L, N, o},
    {"_edt_accbenef_cover_amt", "(b) Cover amount", o, N, o},
    {"_edt_accbenef_benef_prem", "(c) Benefit premium", o, N, o},
    {"_edt_accbenef_std_excl", "(d) Standard exclusions", L, N, o},
    {"_edt_accbenef_wait_period", "(e) Waiting period(s)", L, N, o},
    {"_edt_accbenef_benef_expiry_age", "(f) Benefit term/expiry age", L, N, o},
};
constexpr TRow kCrit[] = {
    {"_edt_crit_benef_cover_event_types",
     "(a) Type of cover and events covered (include key differences in number, severity or definitions of covered "
     "conditions)",
     L, N, o},
    {"_edt_crit_benef_acc_or_standalone", "(b) Accelerated or standalone cover", L, N, o},
    {"_edt_crit_benef_cover_amt", "(c) Cover amount", o, N, o},
    {"_edt_crit_benef_benef_prem", "(d) Benefit premium", o, N, o},
    {"_edt_crit_benef_std_excl", "(e) Standard exclusions", L, N, o},
    {"_edt_crit_benef_wait_period", "(f) Waiting period(s) (including any specific exclusions", L, N, o},
    {"_edt_crit_benef_benef_expiry_age", "(g) Benefit term/expiry age", L, N, o},
    {"_edt_crit_benef_diseases_covered",
     "(h) What diseases are covered under the new policy/ies compared to the replaced policy/ies?", L, N, o},
};
constexpr TRow kLoyalty[] = {
    {"_edt_loyalty_addon_benef_types", "(a) Types of benefits provided", L, N, o},
    {"_edt_loyalty_addon_benef_value", "(b) Value/calculation basis of benefit", L, N, o},
    {"_edt_loyalty_addon_benef_cost", "(c) Cost of benefit", L, N, o},
    {"_edt_loyalty_addon_benef_qual_conditions", "(d) Conditions to qualify for benefit", L, N, o},
    {"_edt_loyalty_addon_benef_is_optional", "(e) Is benefit optional or not?", L, N, o},
};
constexpr TRow kInvest[] = {
    {"_edt_invest_benef_asset_nature", "(a) Nature of investment portfolio/assets", L, N, o},
    {"_edt_invest_benef_risk_nature", "(b) Nature of investment risk", L, N, o},
    {"_edt_invest_benef_prem_amt_alloc", "(c) Amount of total premium allocated to investment", L, N, o},
    {"_edt_invest_benef_fees_charges", "(d) Investment related fees or charges", L, N, o},
    {"_edt_invest_benef_perf_guar", "(e) Investment performance guarantees", L, N, o},
    {"_edt_invest_benef_fund_access_realise", "(f) Realisability of the benefits/accessibility of funds", L, N, o},
    {"_edt_invest_benef_benef_expiry_age", "(g) Benefit term/expiry age", L, N, o},
    {"_edt_invest_benef_current_value_invest_benef",
     "(h) Details of the current value of the investment benefit on the replaced policy (before deduction of any "
     "termination charges or penalties)",
     L, N, W},
    {"_edt_invest_benef_terminat_charges",
     "(i) Details of termination charges/penalties due to termination of the replaced policy", L, N, o},
};
constexpr TRow kOther[] = {
    {"_edt_other_benef_type_value", "(a) Type and value of benefits/features", L, N, o},
    {"_edt_other_benef_feature_cost", "(b) Cost of benefits/features", L, N, o},
    {"_edt_other_benef_other", "(c) Other", L, N, o},
};
// Rows (a) and (b) leave N off; in the other tables every row has it set.
constexpr TRow kPremium[] = {
    {"_edt_prem_charges_prem_total", "(a) Total premium (including for loyalty/add-on benefits)", o, o, o},
    {"_edt_prem_charges_prem_pattern", "(b) Premium pattern", L, o, o},
    {"_edt_prem_charges_basis_prem_increase", "(c) Basis of contractual premium increases, if applicable", L, N, o},
    {"_edt_prem_charges_basis_benef_increase", "(d) Basis of contractual benefit increases, if applicable", L, N, o},
    {"_edt_prem_charges_prem_date_prem_guar",
     "(e) Period for which the premium is guaranteed (fixed) and date of next premium review", L, N, o},
    {"_edt_prem_charges_policy_admin_fees", "(f) Policy administration fees", L, N, o},
    {"_edt_prem_charges_other_fees", "(g) Any other fees (e.g. claims administrations fees; other transaction fees)",
     L, N, o},
    {"_edt_prem_charges_life_insured_age_increase_effect",
     "(h) Age of life insured when replaced policy was entered into; and effect of increased age or any health "
     "changes on the new policy premium",
     L, N, W},
};
constexpr TRow kExclusions[] = {
    {"_edt_excl_restr_specific_exclusions",
     "(a) Specific exclusions or premium loadings applicable to the policyholder/life insured", L, N, o},
    {"_edt_excl_restr_other_exclusions",
     "(b) Any other exclusions, restrictions, special terms and conditions or circumstances in which benefits will "
     "not be provided",
     L, N, o},
};
constexpr TRow kTax[] = {
    {"_edt_tax_treatment_implic", "(a) Tax treatment and tax implications", L, N, o},
};
constexpr TRow kMaterial[] = {
    {"_edt_other_matr_diff_list",
     "(a) List any other differences (not covered elsewhere) considered material to the replacement decision", L, N,
     o},
    {"_edt_other_matr_diff_details_vested_rights",
     "(b) Provide details of any vested rights, guaranteed benefits or other guarantees or advantages that will be "
     "lost as a result of the replacement, or any other potential disadvantages of the replacements not covered "
     "elsewhere",
     L, N, W},
};

// Groups() yields the groups in this order. The numbers 4.1 to 4.12 are typed into the titles, so
// an inserted group needs the later titles changed too. Each span takes its length from its array,
// so a row added to a table needs no count changed here.
const TGroup kGroups[] = {
    {"_death_benef", "4.1 Death benefits", false, kDeath},
    {"_lumpsum_disability_benef", "4.2 Lump sum disability benefits", false, kLumpSum},
    {"_incprotbenef", "4.3 Income protection benefits", false, kIncome},
    {"_accidentbenef", "4.4 Accident benefits", false, kAccident},
    {"_critbenef", "4.5 Severe illness/Critical illness / Dread disease or Trauma Benefits", false, kCrit},
    {"_loyaltybenef", "4.6 Loyalty/add-on benefits", false, kLoyalty},
    {"_investbenef",
     "4.7 Investment/savings benefits (if any of the policies involved in the proposed replacement have an investment "
     "or savings component)",
     false, kInvest},
    {"_otherbenef", "4.8 Any other policy benefits/special features/differences", false, kOther},
    {"_prem_charge", "4.9 Premiums and charges", true, kPremium},
    {"_excl_restrict", "4.10. Exclusions and restrictions", true, kExclusions},
    {"_tax_treat_impl", "4.11. Tax treatment and implications", true, kTax},
    {"_other_mat_diff", "4.12. Other material differences", true, kMaterial},
};

// A key that is not a whole number counts as this.
constexpr long long kNotANumberKey = 50000000;

// from_chars takes no leading blank or plus sign, and p == end rejects trailing text. So "12"
// gives 12 and "-3" gives -3, while "", "12a" and a number too large for long long give
// kNotANumberKey.
long long KeyNumber(const std::string& key) {
    long long v = 0;
    const char* end = key.data() + key.size();
    const auto [p, ec] = std::from_chars(key.data(), end, v);
    return (ec == std::errc() && p == end && !key.empty()) ? v : kNotANumberKey;
}

// The key stays text because deleting the line needs its own spelling, such as "007" where
// KeyNumber gives 7.
struct TEntry {
    std::string Key, Value;
};

// A value of blanks alone is left out, so it is neither listed nor counted towards the limit in
// AddMRUAnswer. A value that is kept stays untrimmed.
std::vector<TEntry> Entries(const TMemIniFile& ini, const std::string& section) {
    std::vector<TEntry> out;
    const TStringList lines = ini.ReadSectionValues(section);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string value = lines.ValueFromIndex(i);
        if (Trim(value).empty()) continue;
        out.push_back({lines.Names(i), value});
    }
    return out;
}

}  // namespace

std::span<const TGroup> Groups() { return kGroups; }
// "_death_benef" gives "RPAR2_pol_diff__death_benef"; the double underscore, one from the prefix
// and one from the suffix, is part of the key.
std::string GroupKey(const TGroup& g) { return std::string(kPrefix) + g.Suffix; }
std::string RowKey(const TRow& r) { return std::string(kPrefix) + r.Suffix; }
std::string YesButtonName(const TGroup& g) { return std::string(kBareYes) + "_" + GroupKey(g); }
std::string NoButtonName(const TGroup& g) { return std::string(kBareNo) + "_" + GroupKey(g); }

// "(a) Cover amount" gives "newrow_aCoveramount": blanks, digits and punctuation drop out. Groups
// that word a question alike, such as the first rows of kIncome and kAccident, get the same name,
// so only RowKey tells such rows apart.
std::string RowName(std::string_view question) {
    std::string name = "newrow_";
    for (char c : question)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') name += c;
    return name;
}

std::string MRUSection(std::string_view rowKey) { return "PopupBoxRPAR2MRU_" + std::string(rowKey); }

std::vector<std::string> MRUItems(const TMemIniFile& ini, std::string_view rowKey) {
    std::vector<TEntry> entries = Entries(ini, MRUSection(rowKey));
    // The larger key is the later answer, so keys 3, 11 and 7 list as 11, 7, 3. Comparing numbers
    // rather than text keeps 11 above 7, and the stable sort leaves equal keys in the order they
    // were read.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& a, const TEntry& b) { return KeyNumber(a.Key) > KeyNumber(b.Key); });
    std::vector<std::string> items;
    for (const TEntry& e : entries) items.push_back(LeftChars(e.Value, 255));
    return items;
}

// Works on a snapshot of the section taken before anything is deleted or written. An empty answer,
// a repeated one and "Not applicable" return false with the history untouched.
bool AddMRUAnswer(TEncryptedIniFile& ini, std::string_view rowKey, std::string_view answer) {
    if (answer.empty()) return false;
    const std::string section = MRUSection(rowKey);
    const std::vector<TEntry> entries = Entries(ini.Document(), section);
    std::string joined;
    // The newline after each entry keeps a one-line answer from matching across the end of one
    // entry and the start of the next.
    for (const TEntry& e : entries) joined += e.Key + "=" + e.Value + "\n";
    const std::string upper = UpperCase(answer);
    // Both sides are in upper case, so with "24 months from inception" kept, the answer "24
    // Months" is not added.
    if (UpperCase(joined).find(upper) != std::string::npos || upper == "NOT APPLICABLE") return false;
    long long largest = LLONG_MIN, smallest = LLONG_MAX;
    std::string smallestKey;
    for (const TEntry& e : entries) {
        const long long k = KeyNumber(e.Key);
        largest = std::max(largest, k);
        if (k < smallest) smallest = k, smallestKey = e.Key;
    }
    bool changed = false;
    // Ten entries make room for one by losing the smallest key, so keys 4 to 13 become 5 to 13 and
    // the new answer takes 14.
    if (entries.size() > 9) {
        ini.DeleteKey(section, smallestKey);
        changed = true;
    }
    // Without entries the loop leaves largest at LLONG_MIN; setting it to 0 makes the first key 1.
    if (entries.empty()) largest = 0;
    // Keeps a written key from going above kNotANumberKey, the value that stands for unreadable
    // keys.
    if (largest < kNotANumberKey) {
        ini.WriteString(section, std::to_string(largest + 1), LeftChars(answer, 70));
        changed = true;
    }
    return changed;
}

}  // namespace vx::rarrows
