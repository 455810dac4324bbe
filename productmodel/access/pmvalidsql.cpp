/*
 * Chooses and writes the select statements for the main benefit, benefit, rider and waiver lists.
 * A variant function turns flags, and for some lists the occupation number, into a letter, or '\0'
 * when none fits; the matching SQL function joins shared condition fragments for that letter. A
 * letter has meaning only for its own list: 'C' brings in the occupation tables for main benefits
 * but the contract age limits for riders. Some fragments name aliases such as b, c or d directly,
 * so the statements must give those letters to the same tables. Input values stay named parameters
 * for the caller to bind.
 */
#include "productmodel/access/pmvalidsql.h"

#include "productmodel/access/pmframe.h"

namespace vx::pmvalid {

namespace {

std::string Descr(const std::string& alias, bool english) {
    return alias + (english ? ".pddprdsce" : ".pddprdsca");
}
std::string CategoryText(const std::string& alias, bool english) {
    return alias + (english ? ".gcdtxteng" : ".gcdtxtafr");
}

// The product row of alias x at the current tariff and still sold.
std::string CurrentAndSold(const std::string& x) {
    // Must come straight after "where", being the one condition fragment without a leading " and
    // ". It needs fpdrtdrupf under alias b.
    return x + ".prdrtedte = b.rdtrtedte and " + x + ".prdrtedte < " + x + ".prdnubend";
}

std::string Levels(const std::string& x) {
    return " and ((" + x + ".prdbnflvl = :bnflvl) or (" + x + ".prdbnflvl = :bnflvl2))";
}

// With the generator flag "Yes" the waiver types are left out, with "No" nothing;
// any other flag selects no row.
std::string Generator(const std::string& x, const std::string& flag) {
    return " and ((:" + flag + " = 'Yes' and " + x + ".prdbnftyp not in ('WD', 'DW')) or :" + flag + " = 'No')";
}

// The tax-status code anywhere in the row's list of statuses.
std::string Tax(const std::string& x) { return " and " + x + ".prdplhsts like '%' || :Tax || '%'"; }

// For a row already held by CurrentAndSold the extra test adds nothing, since pmrrtedte equals
// prdrtedte. For the rider row f, which that check does not cover, it is what compares the date
// with prdnubend; RiderSQL leaves it out in form 'O'.
std::string PaymentRule(const std::string& x, const std::string& h, bool untilNoNewBusiness) {
    std::string s = " and " + x + ".prdppaysq = " + h + ".pmrseqnce and " + x + ".prdrtedte = " + h + ".pmrrtedte";
    if (untilNoNewBusiness) s += " and " + h + ".pmrrtedte < " + x + ".prdnubend";
    return s;
}

// A rule that allows neither monthly nor annual premiums passes for any frequency
// only where bothNoPasses.
std::string Frequency(const std::string& h, bool bothNoPasses) {
    // With Frequency 'M', a rule marked N for monthly and Y for annual fails in either mode. One
    // marked N for both passes only with bothNoPasses, which the two benefit lists set and the
    // rider and waiver lists do not.
    std::string s = " and ((:Frequency = 'M' and " + h + ".pmrmthprm = 'Y') or (:Frequency = 'A' and " + h +
                    ".pmrannprm = 'Y')";
    if (bothNoPasses) s += " or (" + h + ".pmrmthprm = 'N' and " + h + ".pmrannprm = 'N')";
    return s + ")";
}

std::string PolicyConforming() {
    // Tests tabbnftrm of the template row d, not the product's own type. A flag other than "Yes"
    // or "No" selects no row.
    return " and ((:PolicyConforming = 'Yes' and d.tabbnftrm not in "
           "('GV', 'HT', 'UA', 'LW', 'LF', 'LT', 'HF', 'HW', 'AW')) or :PolicyConforming = 'No')";
}

std::string Category(const std::string& k) {
    return " and " + k + ".gcdsource = 'DSN' and " + k + ".gcdcdetyp = 'BNFC' and " + k + ".gcdgencde = d.tabbnfcat";
}

std::string AgeRule(const std::string& x) {
    // Both ends count: with limits 18 and 60, age 60 passes and 61 does not. A gender other than
    // 'M' or 'F' matches neither half.
    return " and " + x +
           ".prdagersq = c.ageseqnce and ((:Gender = 'M' and :AgeNB between c.ageminmal and c.agemaxmal) "
           "or (:Gender = 'F' and :AgeNB between c.ageminfem and c.agemaxfem))";
}

// Investment benefits (SU) from the lowest investment age, others but HL from the
// lowest contract age, both until a year before the tabled maximum expiry age; HL
// from the lowest contract age until 20 years before the highest.
std::string ContractAge(const std::string& x) {
    // The top age is one below the tabled limit: with agemaxexm 65 a man passes up to 64. %MIN%
    // marks the place of a parameter name, once for each gender.
    const std::string byExpiry = "((:Gender = 'M' and :AgeNB between :%MIN% and c.agemaxexm - 1) "
                                 "or (:Gender = 'F' and :AgeNB between :%MIN% and c.agemaxexf - 1))";
    auto withMin = [&](const std::string& min) {
        std::string s = byExpiry;
        for (std::size_t at; (at = s.find("%MIN%")) != std::string::npos;) s.replace(at, 5, min);
        return s;
    };
    // SU also satisfies the <> 'HL' branch, so the lower of the two minimum ages counts for it. HL
    // ignores the tabled limits: a MaxContractAge of 70 would let it pass up to 50 for either
    // gender.
    return " and " + x + ".prdagersq = c.ageseqnce and ((" + x + ".prdbnftyp = 'SU' and " +
           withMin("MinInvContractAge") + ") or (" + x + ".prdbnftyp <> 'HL' and " + withMin("MinContractAge") +
           ") or (" + x +
           ".prdbnftyp = 'HL' and (:Gender = 'M' or :Gender = 'F') "
           "and :AgeNB between :MinContractAge and :MaxContractAge - 20))";
}

// The occupation (by the occupation country rule) and its benefit groups: f the
// occupation, e the group table, g the group's table codes, x the product row.
std::string Occupation(const std::string& f, const std::string& e, const std::string& g, const std::string& x,
                       bool investmentsWithoutGroupInPackage0) {
    // A group row with otbseqnce 0 applies to any occupation. The text ends in " and ", so one of
    // the branches below must complete it.
    std::string s = " and " + f + ".occseqnce = :Occ and " + pmframe::OccupationCountryRule(f) + " and ((" + f +
                    ".occbngseq = " + e + ".otbseqnce) or (" + e + ".otbseqnce = 0)) and " + e + ".otbbgrpcd = " + g +
                    ".obgbgrpcd and ";
    // In package 0, SU and UA pass without their table code being in the group. They then pair
    // with each code of the group, and select distinct removes the repeats.
    if (investmentsWithoutGroupInPackage0)
        s += "(" + x + ".prdtabcde = " + g + ".obgtabcde or (:PackageCode = 0 and " + x +
             ".prdbnftyp = 'SU') or (:PackageCode = 0 and " + x + ".prdbnftyp = 'UA'))";
    else
        s += x + ".prdtabcde = " + g + ".obgtabcde";
    return s;
}

// The rider product types of the default structure: DW only under a main benefit that
// is not itself a disability benefit.
std::string DefaultStructureRiderTypes() {
    // The aliases are fixed: f must be the rider row and a the main benefit row. Under a DF main
    // benefit, DW is left out while RW still passes.
    return " and (f.prdbnftyp in ('HW', 'DT', 'HT', 'RR', 'RW', 'OT', 'OW') "
           "or (f.prdbnftyp = 'DW' and a.prdbnftyp not in ('DF', 'DT', 'DL')))";
}

}  // namespace

// The order of the tests matters: Occ 0 with SPQuote "Yes" gives 'B', because the occupation is
// tested before the quote flag.
char MainBenefitVariant(std::string_view DFSIndicator, std::string_view DBSGenerator, std::int32_t Occ,
                        std::string_view SPQuote) {
    if (DFSIndicator == "Yes" && DBSGenerator == "No") return 'A';
    if (Occ < 1) return 'B';
    if (SPQuote == "No") return 'C';
    if (SPQuote == "Yes") return 'D';
    return '\0';
}

// SPQuote comes first, so 'A' and 'B' are reached only when it is neither "Yes" nor "No". Occ 0
// with "Yes" gives 'D' here, where MainBenefitVariant gives 'B'. A negative Occ does not lead to
// 'B'.
char BenefitListVariant(std::string_view SPQuote, std::string_view DefaultStructure, std::string_view BSGenerator,
                        std::int32_t Occ) {
    if (SPQuote == "No") return 'C';
    if (SPQuote == "Yes") return 'D';
    if (DefaultStructure == "Yes" && BSGenerator == "No") return 'A';
    if (Occ == 0) return 'B';
    return '\0';
}

char RiderVariant(std::string_view DFSIndicator, std::string_view DBSGenerator, std::string_view SPQuote,
                  std::int32_t Occ) {
    if (DFSIndicator == "Yes" && DBSGenerator == "No") return 'S';
    if (SPQuote == "No") return 'O';
    if (SPQuote == "Yes") return 'C';
    // Reached only when SPQuote is neither "Yes" nor "No"; Occ 0 with "No" has already returned
    // 'O'.
    if (Occ < 1) return 'N';
    return '\0';
}

char WaiverVariant(std::string_view DFSIndicator, std::string_view DBSGenerator, std::string_view SPQuote) {
    if (DFSIndicator == "Yes" && DBSGenerator == "No") return 'S';
    if (SPQuote == "No") return 'O';
    if (SPQuote == "Yes") return 'C';
    return '\0';
}

std::string MainBenefitSQL(char v, bool english) {
    // In form 'C' alias i belongs to the occupation group codes, so the category table moves to j.
    const std::string k = v == 'C' ? "j" : "i";
    std::string s = "select distinct d.tabtblcde as TempCode, " + Descr("g", english) +
                    " as descr, d.tabbnftype as TempBnfType, d.tabtabcde as TableCode, d.tabbnftrm as BnfType, "
                    "a.prdfunopt as FundOption, " +
                    k + ".gcdgencde as Category, " + CategoryText(k, english) +
                    " as CategoryDescr "
                    "from FPDPRDRLPF a, FPDRTDRUPF b, fpdtabsppf d, fpddescpf g, fpdpmtrupf h, fpdgencdpf " +
                    k;
    // A table is listed only in the forms whose conditions join it; without a join it would pair
    // each result row with all of its own rows.
    if (v != 'A') s += ", fpdagerupf c";
    if (v == 'C') s += ", fpdocctbpf e, fpdoccpf f, fpdoccbgpf i";
    s += " where " + CurrentAndSold("a") + " and a.prdpkgcde = :PackageCode and a.prdcntryo = :COUNTRYCODE" +
         Levels("a");
    if (v == 'A')
        s += " and ((a.prdbnftyp = 'HL' and a.prdtabcde <> 'WDLT') or a.prdbnftyp in ('HW', 'DW', 'DF', 'HF', 'PH'))";
    else
        s += Generator("a", "DBSGenerator");
    s += Tax("a") + PaymentRule("a", "h", true) + Frequency("h", true);
    // Without an occupation, package 0 offers only SU and UA; other packages are not limited by
    // this test.
    if (v == 'B')
        s += " and ((:PackageCode = 0 and a.prdbnftyp = 'SU') or (:PackageCode = 0 and a.prdbnftyp = 'UA') "
             "or (:PackageCode <> 0))";
    s += " and d.tabtabcde = a.prdtabcde" + PolicyConforming() +
         " and a.prdedscsq = g.pddseqnum and g.pdddscind = 'E'" + Category(k);
    if (v == 'B' || v == 'C') s += AgeRule("a");
    if (v == 'C') s += Occupation("f", "e", "i", "a", true);
    if (v == 'D') s += ContractAge("a");
    return s + " order by d.fpdtabord, g.pddprdsce";
}

std::string BenefitListSQL(char v, bool english) {
    std::string s = "select distinct d.tabtblcde as code, " + Descr("g", english) +
                    " as descr from FPDPRDRLPF a, FPDRTDRUPF b, fpdtabsppf d, fpddescpf g, fpdpmtrupf h";
    if (v != 'A') s += ", fpdagerupf c";
    if (v == 'C') s += ", fpdocctbpf e, fpdoccpf f, fpdoccbgpf i";
    s += " where " + CurrentAndSold("a") + " and a.prdpkgcde = :PackageCode and a.prdcntryo = :countrycode" +
         Levels("a");
    // The allowed types depend on the level of the product row: DF passes only at level M, DT only
    // at other levels.
    if (v == 'A')
        s += " and ((a.prdbnflvl = 'M' and ((a.prdbnftyp = 'HL' and a.prdtabcde <> 'WDLT') "
             "or a.prdbnftyp in ('HW', 'DW', 'DF', 'HF', 'PH'))) "
             "or (a.prdbnflvl <> 'M' and a.prdbnftyp in ('HW', 'DW', 'DT', 'OT', 'OW', 'HT', 'RR', 'RW')))";
    if (v == 'B') s += " and a.prdbnftyp = 'SU'";
    if (v != 'A') s += Generator("a", "BSGenerator");
    s += Tax("a") + PaymentRule("a", "h", true) + Frequency("h", true);
    if (v == 'B' || v == 'C') s += AgeRule("a");
    if (v == 'C') s += Occupation("f", "e", "i", "a", false);
    if (v == 'D') s += ContractAge("a");
    s += " and d.tabtabcde = a.prdtabcde and a.prdedscsq = g.pddseqnum and g.pdddscind = 'E'";
    // In these forms the description must carry the product's own prdrtedte; form 'A' finds it by
    // sequence number alone.
    if (v != 'A') s += " and a.prdrtedte = g.pddrtedte";
    return s + " order by d.fpdtabord, g.pddprdsce";
}

std::string RiderSQL(char v, bool english) {
    // Form 'O' uses k for the occupation group codes, so the category table becomes l.
    const std::string k = v == 'O' ? "l" : "k";
    std::string s = "select distinct d.tabtblcde as TempRiderCode, " + Descr("i", english) +
                    " as Descr, e.prrcompin as CompulsoryIndicator, d.tabbnftype as TempRiderBnfType, "
                    "d.tabtabcde as RiderCode, d.tabbnftrm as RiderBnfType, d.tabtapage as TaperingAge, " +
                    k + ".gcdgencde as Category, " + CategoryText(k, english) +
                    " as CategoryDescr "
                    "from fpdprdrlpf a, fpdrtdrupf b, fpdtabsppf d, fpdprtorpf e, fpdprdrlpf f, fpddescpf i, "
                    "fpdpmtrupf j, fpdgencdpf " +
                    k;
    if (v == 'O' || v == 'C') s += ", fpdagerupf c";
    if (v == 'O') s += ", fpdoccpf g, fpdocctbpf h, fpdoccbgpf k";
    // Row a is the main benefit. Its prdprdrid leads through e to the table codes of its riders,
    // and f is the product row of such a rider. CurrentAndSold covers a only; the level, tax,
    // payment and age conditions apply to f.
    s += " where " + CurrentAndSold("a") +
         " and a.prdtabcde = :TableCode and a.prdfunopt = :FundingOption and a.prdpkgcde = :PackageCode "
         "and a.prdcntryo = :COUNTRYCODE "
         "and e.prrseqnce = a.prdprdrid and e.prrtabcde = d.tabtabcde and d.tabtabcde = f.prdtabcde" +
         Levels("f");
    if (v == 'S')
        s += DefaultStructureRiderTypes();
    else
        s += Generator("f", "DBSGenerator");
    s += Tax("f") + PaymentRule("f", "j", v != 'O') + " and f.prdcntryo = :COUNTRYCODE" + Frequency("j", false);
    if (v == 'O') s += AgeRule("f") + Occupation("g", "h", "k", "f", false);
    if (v == 'C') s += ContractAge("f");
    s += " and f.prdedscsq = i.pddseqnum and i.pdddscind = 'E'" + Category(k);
    return s + " order by d.fpdtabord, i.pddprdsce";
}

std::string WaiverSQL(char v, bool english) {
    std::string s = "select distinct d.tabtblcde as TempRiderCode, " + Descr("g", english) + " as Descr, ";
    if (v != 'C') s += "e.prrcompin as CompulsoryIndicator, ";
    s += "d.tabbnftype as TempRiderBnfType, d.tabtabcde as RiderCode, d.tabbnftrm as RiderBnfType, "
         "d.tabcatseq as RiderCategory, i.gcdgencde as Category, " +
         CategoryText("i", english) + " as CategoryDescr ";
    // Form 'C' reads waivers straight from the product rows, with no main benefit behind them.
    // Table e is therefore absent, and with it the compulsory indicator.
    if (v == 'C') {
        s += "from FPDPRDRLPF a, FPDRTDRUPF b, fpdtabsppf d, fpddescpf g, fpdpmtrupf h, fpdgencdpf i where " +
             CurrentAndSold("a") + " and a.prdcntryo = :COUNTRYCODE" + Levels("a") + Generator("a", "DBSGenerator") +
             PaymentRule("a", "h", true) +
             " and d.tabtabcde = a.prdtabcde and a.prdedscsq = g.pddseqnum and g.pdddscind = 'E'";
    } else {
        // The waiver f is reached through main benefit a and table e as in RiderSQL, but here
        // package and tax status must match on both rows.
        s += "from fpdprdrlpf a, fpdrtdrupf b, fpdtabsppf d, fpdprtorpf e, fpdprdrlpf f, fpddescpf g, fpdpmtrupf h, "
             "fpdgencdpf i where " +
             CurrentAndSold("a") +
             " and a.prdtabcde = :TableCode and a.prdfunopt = :FundingOption and a.prdpkgcde = :PackageCode "
             "and a.prdcntryo = :COUNTRYCODE and f.prdpkgcde = :PackageCode and f.prdcntryo = :COUNTRYCODE" +
             Tax("a") + Tax("f") +
             " and e.prrseqnce = a.prdprdrid and e.prrtabcde = d.tabtabcde and d.tabtabcde = f.prdtabcde" +
             Levels("f") + (v == 'S' ? DefaultStructureRiderTypes() : Generator("f", "DBSGenerator")) +
             PaymentRule("f", "h", true) + " and f.prdedscsq = g.pddseqnum and g.pdddscind = 'E'";
    }
    // Shared by both shapes of the statement, so each must list fpdpmtrupf as h and the category
    // table as i.
    s += Frequency("h", false) + " and i.gcdsource = 'DSN' and i.gcdcdetyp = 'BNFC' and d.tabbnfcat = i.gcdgencde";
    return s + " order by d.fpdtabord, g.pddprdsce";
}

}  // namespace vx::pmvalid
