// Medical requirements of a life, a benefit's tabled rate by age and the pricing rate
// of a return-of-premium rider.
#include <stdexcept>
#include <string>

#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"

namespace vx {

// Picks the one requirement sequence for a life from its exact attributes and two upper-bound
// bands, age and sum at risk. The number returned is the kind of key LookupMedicalRequirement
// searches by in RBSSEQNR.
std::int32_t TPMDatabaseLookups::LookupRequirementSequences(
    std::string_view CountryCode, std::string_view ProductRageCode, std::string_view Gender,
    std::int32_t AgeNextBirthday, std::string_view IsSmoker, std::string_view IsInteractive,
    std::string_view IsOptionPolicy, std::string_view RBRCategory, double SumAtRiskAmount, std::string_view Ovalis) {
    // Only the "COMBIN" category is capped: age 67 searches as 60 there and as 67 elsewhere. Since
    // a row needs rbr2anb >= :Age, an uncapped 67 could not match a band ending at 60.
    const std::int32_t age = AgeNextBirthday > 60 && RBRCategory == "COMBIN" ? 60 : AgeNextBirthday;
    // Anything other than blank or "N" after trimming counts as membership, not just "Y".
    const bool member = Trim(Ovalis) != "" && Trim(Ovalis) != "N";
    TQueryHandle q = pmframe::ProductModelQuery();
    // The lowest age band, then the lowest sum-at-risk band, that holds the life.
    q->SetSQL(std::string("select a.RBR2SEQNR from FRTBKREQPF a where a.rbr2cntryo = :Country "
                          "and a.rbr2rngcde = :Range and a.rbr2gender = :Gender and a.rbr2anb >= :Age "
                          "and a.rbr2issmok = :Smoker and a.rbr2isint = :Interactive and a.rbr2isopt = :Option "
                          "and a.rbr2catgry = :Category and a.rbr2sumrsk >= :SumAtRisk and ") +
              (member ? "a.RBR2OVALIS = 'Y'" : "ifnull(a.RBR2OVALIS, '') in ('N', '')") +
              " order by a.rbr2anb, a.rbr2sumrsk, a.rowid limit 1");
    q->ParamByName("Country").SetAsString(CountryCode);
    q->ParamByName("Range").SetAsString(ProductRageCode);
    q->ParamByName("Gender").SetAsString(Gender);
    q->ParamByName("Age").SetAsInteger(age);
    q->ParamByName("Smoker").SetAsString(IsSmoker);
    q->ParamByName("Interactive").SetAsString(IsInteractive);
    q->ParamByName("Option").SetAsString(IsOptionPolicy);
    q->ParamByName("Category").SetAsString(RBRCategory);
    q->ParamByName("SumAtRisk").SetAsFloat(SumAtRiskAmount);
    q->Open();
    const auto sequence = static_cast<std::int32_t>(pmframe::FirstInteger(*q, "RBR2SEQNR"));
    LogIfEnabled("LookupRequirementSequences=" + std::to_string(sequence));
    return sequence;
}

// Loads the requirement texts for a set of sequences into the caller's query, which is left open
// on return for the caller to read.
void TPMDatabaseLookups::LookupMedicalRequirement(std::span<const std::int32_t> RequirementSequence,
                                                  TQuery& QryMedReq) {
    // With no sequences the loop would build an empty statement, so this is refused before the
    // caller's query is touched.
    if (RequirementSequence.empty()) throw Exception("LookupMedicalRequirement: no requirement sequence given");
    QryMedReq.Close();
    PrepareQueryQ(QryMedReq);
    std::string sql;
    for (std::size_t i = 0; i < RequirementSequence.size(); ++i) {
        // Plain "union" drops identical rows, so a requirement listed under two sequences appears
        // once. No order is set for the combined rows.
        if (i) sql += " union ";
        sql += "select a.RBSRBKEY, a.RBSDSCENG, a.RBSDSCAFR from FRATBOOKPF a where a.RBSSEQNR = :Seq" +
               std::to_string(i);
    }
    QryMedReq.SetSQL(sql);
    // Names are rebuilt exactly as in the loop above: sequences 7 and 12 give Seq0 = 7 and Seq1 =
    // 12.
    for (std::size_t i = 0; i < RequirementSequence.size(); ++i)
        QryMedReq.ParamByName("Seq" + std::to_string(i)).SetAsInteger(RequirementSequence[i]);
    QryMedReq.Open();
}

// Takes table code, package and funding option from the benefit at zero-based index K, but gender
// and age from the life. The tabled value is returned undivided and is never interpolated between
// ages.
double TPMDatabaseLookups::LookupTableValue(std::span<const TBenefit> BenefitArray, std::string_view LifeGender,
                                            std::int32_t K, std::int32_t LifeANB) {
    // The sign is tested before the cast, because a negative K turns into a huge unsigned number.
    if (K < 0 || static_cast<std::size_t>(K) >= BenefitArray.size())
        throw std::out_of_range("LookupTableValue: no benefit at that index");
    const TBenefit& bnf = BenefitArray[K];
    TQueryHandle q = pmframe::ProductModelQuery();
    // Shared by both age subqueries; it refers to a and c of the outer query, so it works only
    // inside a statement that defines those aliases.
    const std::string sameRow =
        "from fpdfubprpf x where x.fubfubseq = a.prdfpsseq and x.fubrtedte = c.rdtrtedte and x.fubgender = :Gender";
    // Of the nearest tabled ages on either side, the one at or above comes first.
    q->SetSQL("select b.fubcrrrte as TableValue from fpdprdrlpf a, fpdfubprpf b, fpdrtdrupf c "
              "where a.prdfpsseq = b.fubfubseq and a.prdrtedte = c.rdtrtedte and c.rdtrtedte = b.fubrtedte "
              "and a.prdtabcde = :TableCode and a.prdpkgcde = :PackageCode and a.prdfunopt = :FundingOption "
              "and a.prdcntryo = :Country and b.fubgender = :Gender and (b.fubagenxb = (select max(x.fubagenxb) " +
              sameRow + " and x.fubagenxb <= :Age) or b.fubagenxb = (select min(x.fubagenxb) " + sameRow +
              " and x.fubagenxb >= :Age)) order by b.fubagenxb desc, b.rowid");
    q->ParamByName("TableCode").SetAsString(bnf.TableCode);
    q->ParamByName("PackageCode").SetAsInteger(bnf.PackageCode);
    q->ParamByName("FundingOption").SetAsString(bnf.FundingOption);
    q->ParamByName("Country").SetAsString(CountryCodeText());
    q->ParamByName("Gender").SetAsString(LifeGender);
    q->ParamByName("Age").SetAsInteger(LifeANB);
    q->Open();
    const double value = pmframe::FirstFloat(*q, "TableValue");
    pmframe::TraceValue("LookupTableValue", value);
    return value;
}

// Needs a rate for exactly this ANB; unlike LookupTableValue, it does not fall back to a
// neighbouring age.
double TPMDatabaseLookups::LookupROPRate(std::int32_t ANB, std::int32_t MainPackagecode, std::string_view TableCode,
                                         std::string_view MainFundingOption, std::string_view MainTableCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // The rider's product row under the main benefit's funding option and package; the
    // rate row by the main benefit's table code.
    q->SetSQL(
        "select a.ropprcrte as ROPRate from fpdroppdpf a, fpdprdrlpf b, fpdrtdrupf c "
        "where a.ropropseq = b.prdropseq and b.prdrtedte = c.rdtrtedte and a.roprtedte = c.rdtrtedte "
        "and a.ropagenxb = :ANB and b.prdtabcde = :TableCode and b.prdfunopt = :FundingOption "
        "and b.prdpkgcde = :PackageCode and b.prdcntryo = :Country and a.roptabcde = :MainTableCode "
        "order by a.rowid");
    q->ParamByName("ANB").SetAsInteger(ANB);
    // TableCode selects the product row and MainTableCode the rate row. Both are strings, so a
    // mix-up would show only as a wrong or missing rate.
    q->ParamByName("TableCode").SetAsString(TableCode);
    q->ParamByName("FundingOption").SetAsString(MainFundingOption);
    q->ParamByName("PackageCode").SetAsInteger(MainPackagecode);
    q->ParamByName("Country").SetAsString(CountryCodeText());
    q->ParamByName("MainTableCode").SetAsString(MainTableCode);
    q->Open();
    // Tabled as a percentage, returned as a fraction: 12 becomes 0.12.
    const double rate = pmframe::FirstFloat(*q, "ROPRate") / 100;
    pmframe::TraceValue("LookupROPRate", rate);
    return rate;
}

}  // namespace vx
