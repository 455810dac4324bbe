// Insurable interests, their packages and descriptions, relationship codes, industry
// texts and the product's order of tax statuses.
#include <string>

#include "foundation/logger.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/memtable.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// Only a capital E in first place counts as English: "E" and "English" pass, "english" and an
// empty text do not, and the callers below then take the Afrikaans description.
bool IsEnglish(std::string_view language) { return !language.empty() && language.front() == 'E'; }

// The first insurable-interest row that matches one column; none when there is no row.
TQueryHandle InsurableInterestRow(std::string_view column, std::string_view value) {
    // The column name becomes part of the SQL text, because a bound parameter cannot stand for a
    // column, so callers pass fixed names; the value itself is bound. Several rows may match, and
    // the ordering settles which of them comes first.
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.codcode as Code, a.codcdeid1 as Interest, a.codcdeid2 as Package, a.codcdeid3 as Subcode, "
              "a.codcdedsc as DescrEng, a.codaltds1 as DescrAfr from fcodepf a where a.codcdetyp = 'INSG' and a." +
              std::string(column) + " = :value order by a.codcode, a.codcdeid3, a.codcdeid2, a.codcdeid1");
    q->ParamByName("value").SetAsString(value);
    q->Open();
    return q;
}

}  // namespace

std::string TPMDefinitionDSNImpl::GetInsurableInterestCode(std::string_view AProCode) {
    return pmframe::FirstText(*InsurableInterestRow("codcdeid3", AProCode), "Interest");
}

std::int32_t TPMDefinitionDSNImpl::GetInsurableInterestSubcode(std::string_view AProCode) {
    // The text is matched against codcode here, not against the subcode as in
    // GetInsurableInterestCode; 0 tells the caller that no row was found.
    TQueryHandle q = InsurableInterestRow("codcode", AProCode);
    if (q->IsEmpty()) return 0;
    q->First();
    return StrToInt(Trim(q->FieldByName("Subcode").AsString()));
}

std::int32_t TPMDefinitionDSNImpl::GetInsurableInterestCodeFromPackage(std::int32_t AProCode) {
    // The search is by package but the answer is the subcode. When several interests share a
    // package, the one with the lowest code wins, then the lowest subcode.
    TQueryHandle q = InsurableInterestRow("codcdeid2", std::to_string(AProCode));
    if (q->IsEmpty()) return 0;
    q->First();
    return StrToInt(Trim(q->FieldByName("Subcode").AsString()));
}

std::string TPMDefinitionDSNImpl::GetInsurableInterestDescription(std::string_view AProCode,
                                                                  std::string_view ALanguage) {
    return pmframe::FirstText(*InsurableInterestRow("codcdeid3", AProCode),
                              IsEnglish(ALanguage) ? "DescrEng" : "DescrAfr");
}

std::int32_t TPMDefinitionDSNImpl::PackageCodeLookup(std::int32_t AInterestSubcode) {
    TQueryHandle q = InsurableInterestRow("codcdeid3", std::to_string(AInterestSubcode));
    // Where the lookups above answer 0, a missing row raises PM0917 with the subcode, so the
    // caller cannot take it for a package number.
    if (q->IsEmpty())
        throw EDERoziException::CreateFmt("PM0917", {AInterestSubcode});
    q->First();
    return StrToInt(Trim(q->FieldByName("Package").AsString()));
}

std::string TPMDefinitionDSNImpl::PackageCodeDescrLookup(std::int32_t AInterestSubcode) {
    return Trim(pmframe::FirstText(*InsurableInterestRow("codcdeid3", std::to_string(AInterestSubcode)), "DescrEng"));
}

std::string TPMDefinitionDSNImpl::GetPackageDescription(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string plan = Trim(DAOFQuote.PlanCode());
    if (!plan.empty()) {
        // A filled plan code is read as an interest subcode, and for an option policy it decides
        // the text, in English. An empty plan or any other plan falls through to the package
        // description in the language of the settings.
        const std::int32_t subcode = StrToInt(plan);
        if (IsOptionPolicy(subcode)) return PackageCodeDescrLookup(subcode);
    }
    return GetPackageDescr(DAOFQuote.PackageCode(), ProgramSettings().ApplicationSettings.Settings.Language);
}

bool TPMDefinitionDSNImpl::IsPersonalOrEstateDuty(std::int32_t AInterestSubcode) {
    TQueryHandle q = InsurableInterestRow("codcdeid3", std::to_string(AInterestSubcode));
    return !q->IsEmpty() && pmframe::FirstText(*q, "Code") == "PE01";
}

std::string TPMDefinitionDSNImpl::GetRelationshipDescription(std::string_view ARelationshipCode,
                                                             std::string_view ALanguage) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // No type is asked for, so the code is matched across all types of fcodepf and the first type
    // in order supplies the text.
    q->SetSQL("select a.codcdedsc as DescrEng, a.codaltds1 as DescrAfr from fcodepf a where a.codcode = :code "
              "order by a.codcdetyp, a.codcdeid3");
    q->ParamByName("code").SetAsString(ARelationshipCode);
    q->Open();
    return pmframe::FirstText(*q, IsEnglish(ALanguage) ? "DescrEng" : "DescrAfr");
}

void TPMDefinitionDSNImpl::GetFuneralBenefitRelationship(TMemTable& ARelationshipData,
                                                         std::string_view ARelationshipType) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.codcode as Code, a.codcdedsc as Descr from fcodepf a where a.codcdetyp = :type "
              "order by a.codcode");
    q->ParamByName("type").SetAsString(ARelationshipType);
    q->Open();
    // Returning here leaves the caller's table as it was, earlier rows included; only a type that
    // has rows replaces them.
    if (q->IsEmpty()) return;
    if (!ARelationshipData.Active()) ARelationshipData.Open();
    ARelationshipData.EmptyDataSet();
    for (q->First(); !q->Eof(); q->Next()) {
        ARelationshipData.Append();
        ARelationshipData.FieldByName("BNFTCode").SetAsString(q->FieldByName("Code").AsString());
        ARelationshipData.FieldByName("BNFTDesc").SetAsString(q->FieldByName("Descr").AsString());
        ARelationshipData.Post();
    }
}

std::string TPMDefinitionDSNImpl::GetIndustryDescr(std::string_view IndustryCode, std::string_view Language) {
    return TPMStoredProcDSN::GetRptDescrResult(0, 0, 1, 0, 0, Language, "", "", "", "", "", "", IndustryCode);
}

// Walks the product's order and picks out the statuses that were passed in, so the result follows
// that order and drops any code the product does not have. With the order D, N, T and the input T,
// N, N the result is N, T.
std::unique_ptr<TStringList> TPMDefinitionDSNImpl::SortTaxStatus(const TStringList& TaxStatusIn) {
    std::vector<std::string> order;
    try {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select a.gcdgencde as Code from fpdgencdpf a where a.gcdcdetyp = 'TAX' and a.gcdsource = 'DSN' "
                  "order by a.gcdgvalue, a.gcdgencde");
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) order.push_back(q->FieldByName("Code").AsString());
    } catch (const std::exception& e) {
        // The codes read before the failure are still used, so the statuses that come later in the
        // order are then left out of the result.
        LogMessage(std::string("SortTaxStatus: the tax order was read only in part: ") + e.what());
    }
    auto sorted = std::make_unique<TStringList>();
    for (const std::string& code : order)
        for (const std::string& in : TaxStatusIn.Items())
            if (in == code) {
                bool listed = false;
                // The break below already copes with a code repeated in the input; this check
                // copes with a code that stands twice in the product's order.
                for (const std::string& s : sorted->Items()) listed = listed || s == code;
                if (!listed) sorted->Add(code);
                break;
            }
    return sorted;
}

}  // namespace vx
