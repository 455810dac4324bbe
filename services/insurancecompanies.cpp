/*
 * Looks up insurers in one fixed table, by position or by exact name. The list filled for a form
 * and the two index lookups go through the same array in the same order, so an entry's place in
 * the table is the index the lookups take. An unknown position or name gives an empty string
 * rather than an exception.
 */
#include <array>

#include "services/newdazere.h"

namespace vx {

namespace {

// Both members point to string literals, which last for the whole run, so nothing has to be freed.
struct TInsurer {
    const char* name;
    const char* code;
};

// By index, as the forms store it: the order is part of the quote-file format.
constexpr std::array<TInsurer, 54> kInsurers{{
    {"Alexander Forbes", "ALEX"},
    {"All Life", "ALIF"},
    {"Altrisk", "ARSK"},
    {"Assupol", "ASSU"},
    {"DUDA", "DUDA"},
    {"AIG Life South Africa", "AIGL"},
    {"AVBOB", "ABOB"},
    {"BetterLife", "BETT"},
    {"Brightrock", "BRCK"},
    {"Cadiz", "CADZ"},
    {"Channel Life", "CHAN"},
    {"Clientele Life", "CLNT"},
    {"Compass Insurance Company Limited", "CMPA"},
    {"Direct Axis", "DIRA"},
    {"Discovery Life", "DISC"},
    {"FedGroup", "FEDG"},
    {"Tillerbrook", "TLBK"},
    {"Future Proof Ltd UK", "FTPR"},
    {"FMI", "FMII"},
    {"ROZ Life", "FNBL"},
    {"FRANK.net", "FRNK"},
    {"HALVERTON", "HLVT"},
    {"Hollard", "HOLL"},
    {"Instant Life", "INSL"},
    {"KGA Life", "KGAL"},
    {"Liberty Life", "LIBY"},
    {"Lion of Africa Life Assurance", "LION"},
    {"Lombard Life Ltd", "LOMB"},
    {"Brellow", "BRLW"},
    {"Corvane", "CRVN"},
    {"MS Life", "MSLI"},
    {"Nedgroup Life", "NEDG"},
    {"Old Mutual", "OLDM"},
    {"Ooba", "OOBA"},
    {"OUTsurance Life", "OUTS"},
    {"Platinum Life", "PLAT"},
    {"Prime Meridian Direct", "PMD"},
    {"Prosperity Insurance", "PROS"},
    {"PPS", "PPS"},
    {"PSG", "PSG"},
    {"Regent Life", "REGT"},
    {"Resolution Life", "RESL"},
    {"RMB Structured Insurance", "RMBI"},
    {"Sanlam", "SANL"},
    {"Sanlam Sky", "SSKY"},
    {"Standard Bank Life Insurance", "STDL"},
    {"SA Home Loans", "SAHL"},
    {"STANGEN", "STAN"},
    {"T & E FinOps (Pty) Ltd", "TEFI"},
    {"The Unlimited", "ULTD"},
    {"Viva Life", "VIVA"},
    {"VODACOM INSURANCE COMPANY (RF) LIMITED", "VODA"},
    {"ZESTLIFE", "ZEST"},
    {"1Life Direct", "1LIF"},
}};

// Bounds check for both index lookups: 0 to 53 give an entry, -1 and 54 give nullptr. The sign is
// tested before the cast to std::size_t, which would turn a negative index into a huge position.
const TInsurer* At(int index) {
    return index >= 0 && index < static_cast<int>(kInsurers.size()) ? &kInsurers[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

}  // namespace

void TInsuranceCompanies::GetInsuranceCompanies(TStringList& target) {
    // Cleared first, so that the names are added from position 0 on and old entries do not shift
    // them.
    target.Clear();
    for (const TInsurer& i : kInsurers) target.Add(i.name);
}

std::string TInsuranceCompanies::GetInsuranceCompanyCode(int index) {
    const TInsurer* i = At(index);
    return i ? i->code : std::string();
}

std::string TInsuranceCompanies::GetInsuranceCompanyName(int index) {
    const TInsurer* i = At(index);
    return i ? i->name : std::string();
}

std::string TInsuranceCompanies::GetInsuranceCompanyCode(const std::string& name) {
    // The whole name has to match, letter case included; a linear search is enough for a table
    // this short.
    for (const TInsurer& i : kInsurers)
        if (name == i.name) return i.code;
    return {};
}

}  // namespace vx
