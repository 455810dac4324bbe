/*
 * Sorts product codes into the groups that pricing steers by, and does a few small sums that need
 * no quote. The group tests keep no state; the lists overlap, so one code can belong to several
 * groups: "FB" is both whole-life and funeral, "OW" both whole-life and return of premium.
 * GetBenefitCodeCategory and CalcFutureCover hand results back through reference parameters, and
 * the roundings all go through RoundToDecimals.
 */
#include "engine/enginecodes.h"

#include <cmath>

#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "platform/exceptions.h"

namespace vx::engine {

bool IsWholeLifeTermType(std::string_view t) {
    return IsInCodeList(t, {"HL", "HW", "DL", "RW", "FW", "LW", "AW", "FB", "OW", "LC", "SW", "SE"});
}

bool IsFuneralType(std::string_view t) { return IsInCodeList(t, {"FB", "FC", "FE"}); }

bool IsEducationProviderType(std::string_view t) { return t == "EP"; }

bool IsSinglePremiumOption(std::string_view f) { return IsInCodeList(f, {"SPLV", "SPCG"}); }

bool IsReturnOfPremiumType(std::string_view t) { return IsInCodeList(t, {"OW", "OT", "ROPW", "ROPT"}); }

bool IsFutureCoverCode(std::string_view t) {
    return IsInCodeList(t, {"GV", "GB", "GS", "GT", "FMMT", "FMDC", "FSMC", "FMAS", "FSAB", "FMAT", "FSMB"});
}

bool IsSecondDeathCode(std::string_view c) { return IsInCodeList(c, {"WDLT", "TDLT"}); }

bool IsTermCoverType(std::string_view t) {
    return IsInCodeList(t, {"DF", "DT", "HF", "HT", "TF", "LT", "LF", "OT", "RR", "LD", "ST", "SR", "SA"});
}

bool IsWaiverType(std::string_view t) { return IsInCodeList(t, {"WD", "DW", "WR"}); }

bool IsLumpSumRiskType(std::string_view t) {
    return IsInCodeList(t, {"HL", "TR", "TF", "DT", "DF", "HT", "HF", "HW", "DL", "RR", "AW",
                            "LW", "LF", "LT", "RW", "LD", "LC", "SW", "SE", "ST", "SR", "SA"});
}

bool IsReinstatementType(std::string_view t) { return IsInCodeList(t, {"RR", "RW", "RCIW", "RCIT"}); }

bool IsNoDiscountTableCode(std::string_view c) { return IsInCodeList(c, {"DMWP", "DMTP", "DMFP", "DAWP", "DALP"}); }

// The lists for 56, 61 and 66 share no code, so a table code has at most one of these ages.
bool IsCoverReductionFrom56Code(std::string_view c) {
    return IsInCodeList(c, {"DMFO", "DMTO", "BALO", "JMFA", "JALA", "BMFR", "BALR", "BMFJ", "BALJ", "BMFO", "DALO",
                            "JMFR", "JALR"});
}

bool IsCoverReductionFrom61Code(std::string_view c) {
    return IsInCodeList(c, {"DMFS", "DMTS", "BMTS", "BMFS", "BALS", "JMFH", "JALH", "BMFV", "BALV", "BMFK", "DALS",
                            "JMFL", "BMFW", "BALW", "BMFN", "BALN", "JALL", "BALK", "JMFV", "JMFW", "JALV", "JALW"});
}

bool IsCoverReductionFrom66Code(std::string_view c) {
    return IsInCodeList(c, {"JMFM", "BMFX", "BALX", "BMFQ", "BALQ", "JALM", "JMFX", "JALX"});
}

// These codes come from the 56 and 61 lists, the twenty-percent ones from the 61 and 66 lists; no
// code is in both percentage lists. Some codes with an age, such as "DMFO", are in neither.
bool IsTenPercentReductionCode(std::string_view c) {
    return IsInCodeList(c, {"JMFA", "JALA", "JMFL", "JALL", "BMFR", "BALR", "BMFW", "BALW", "BMFJ", "BALJ", "BMFN",
                            "BMFO", "BALO", "BALN", "JMFR", "JMFW", "JALR", "JALW"});
}

bool IsTwentyPercentReductionCode(std::string_view c) {
    return IsInCodeList(c, {"JMFH", "JALH", "JMFM", "JALM", "BMFV", "BALV", "BMFX", "BALX", "BALS", "BMFK", "BALK",
                            "BMFQ", "BMFS", "BALQ", "JMFV", "JMFX", "JALV", "JALX"});
}

double LifeRiskAgeFactor(std::int32_t Age, double Amount) {
    // The bands are tested from the youngest up, so each test needs only its upper bound: 1000
    // counts as 450 at age 45 and as 650 at 46.
    if (Age < 36) return Amount * 0.15;
    if (Age <= 45) return Amount * 0.45;
    if (Age <= 55) return Amount * 0.65;
    return Amount * 0.75;
}

std::int32_t GetBenefitCodeCategory(std::string_view BnfType, std::string& GroupCode) {
    if (IsInCodeList(BnfType, {"PH", "LI", "IL", "GP"})) {
        GroupCode = "DMIO";
        return 1;
    }
    if (IsInCodeList(BnfType, {"DL", "DF", "DT", "FW", "LD"})) {
        GroupCode = "BMFY";
        return 2;
    }
    if (IsInCodeList(BnfType, {"HL", "TR"})) {
        GroupCode = "WDLS";
        return 4;
    }
    // Emptied so that a string the caller uses again does not keep the group of an earlier type.
    GroupCode.clear();
    return 0;
}

namespace {

// Whole units, half away from zero on the decimal text. A value whose text has no
// fraction comes back from the rounding as it was, a hair off the whole number.
double RoundWhole(double value) { return std::round(RoundToDecimals(value, 0)); }

}  // namespace

void CalcFutureCover(std::string_view Request, std::int32_t Term, double& FCAmount, double& TotFCAmount) {
    const bool firstYear = Request == "FCOYEAR1";
    const bool total = Request == "TOTFCO";
    // Leaving before the term is checked means that an unknown request with a term of 0 does not
    // throw.
    if (!firstYear && !total) return;
    // Without a positive term there is no growth factor to divide by.
    if (Term < 1)
        throw EArgumentOutOfRangeException("CalcFutureCover: the term must be at least one year, not " +
                                           std::to_string(Term));
    // The sum of 1.075^k for k from 0 to Term - 1, which is the total when a first-year amount of
    // 1 grows each year: 1 for one year, 2.075 for two. A first-year 1000 over two years thus
    // totals 2075, and 2075 leads back to 1000.
    const double f = (std::pow(1.075, Term) - 1) / 0.075;
    if (firstYear) FCAmount = RoundWhole(TotFCAmount / f);
    if (total) TotFCAmount = RoundWhole(FCAmount * f);
}

double R2(double v) { return RoundToDecimals(v, 2); }
double R5(double v) { return RoundToDecimals(v, 5); }
double Round8(double v) { return RoundToDecimals(v, 8); }

std::int32_t CalendarYear(TDateTime Date) {
    int y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    return y;
}

}  // namespace vx::engine
