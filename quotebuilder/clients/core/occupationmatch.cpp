/*
 * Loads the occupations on offer and works out what a typed one means for the client editor.
 * LoadOccupationList builds each description with OccupationDescription, and MatchOccupationCode
 * later compares typed text with exactly that form. ApplyOccupation runs the chain: text to code,
 * code to classes, then label and education lock.
 */
#include "quotebuilder/clients/core/occupationmatch.h"

#include <exception>

#include "foundation/initialize.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"

namespace vx::clients {

std::string OccupationDescription(std::string_view english, std::string_view afrikaans) {
    std::string d(english);
    d += " | ";
    d += afrikaans;
    return d;
}

TOccListLoad LoadOccupationList() {
    TOccListLoad result;
    try {
        // Obtained inside the try, so a failure to get the query also ends up in Error instead of
        // reaching the caller.
        TQueryHandle q = pmframe::ProductModelQuery();
        // The product model's own country rule: a country's row replaces the row
        // without a country of the same occupation, so no code is offered twice.
        q->SetSQL("select a.occseqnce as Code, a.occtxteng as Eng, a.occtxtafr as Afr from fpdoccpf a where " +
                  pmframe::OccupationCountryRule("a") +
                  " order by ifnull(a.occtxteng, '') || ' | ' || ifnull(a.occtxtafr, ''), a.occseqnce");
        q->ParamByName("countrycode").SetAsString(CountryCodeText());
        q->Open();
        while (!q->Eof()) {
            TOccupationItem item;
            item.Code = static_cast<std::int32_t>(q->FieldByName("Code").AsInteger());
            item.Description = OccupationDescription(q->FieldByName("Eng").AsString(), q->FieldByName("Afr").AsString());
            result.List.push_back(std::move(item));
            q->Next();
        }
    } catch (const std::exception& e) {
        result.Error = std::string(kOccupationReadError) + e.what();
    }
    return result;
}

std::int32_t MatchOccupationCode(const TOccList& list, std::string_view text) {
    if (text.empty()) return -1;
    // Equal descriptions are sorted by code in the loaded list, so the first hit is the lowest
    // code.
    for (const TOccupationItem& item : list)
        if (item.Description == text) return item.Code;
    return -1;
}

std::string OccupationClassText(std::string_view occClass, std::string_view impClass, std::int32_t code) {
    const std::string o = Trim(occClass), i = Trim(impClass);
    // Blankness is judged on the trimmed copies, but the label shows the texts as passed. Code 0
    // is accepted.
    if (o.empty() || i.empty() || code < 0) return {};
    return "Occupation class: " + std::string(occClass) + "  Impairment class: " + std::string(impClass);
}

TEducationLock EducationLockFor(std::int32_t code) {
    switch (code) {
    case 513:
    case 562:
        return {true, 1};
    case 1006:
    case 1072:
        return {true, 3};
    default:
        return {};
    }
}

TOccClasses ClassesOf(std::int32_t code, const TWorkSplit& split) {
    // Travel goes before Admin here, unlike the field order of TWorkSplit. All four are doubles,
    // so the compiler would not notice a swap.
    const std::string classes =
        Trim(TPMDefinitionDSNImpl::GetAdjustedOccClassOf(code, split.Travel, split.Admin, split.Supervision, split.Labour));
    TOccClasses c;
    // The first character is the occupation class and the second the impairment class: "2A" gives
    // "2" and "A", while "2" leaves ImpClass empty.
    if (!classes.empty()) c.OccClass = classes.substr(0, 1);
    if (classes.size() > 1) c.ImpClass = classes.substr(1, 1);
    return c;
}

TOccupationApplied ApplyOccupation(const TOccList& list, std::string_view text, bool hideSplit) {
    TOccupationApplied a;
    a.Code = MatchOccupationCode(list, text);
    // Returning here leaves the class and education optionals unset, which tells the editor to
    // keep what it has.
    if (a.Code == -1) {
        a.ClearField = true;
        return a;
    }
    if (TPMStoredProcDSN::OccExtention(a.Code)) a.ShowWorkSplit = !hideSplit;
    const TOccClasses classes = ClassesOf(a.Code, TWorkSplit{});  // the boxes were just set to 0
    a.OccClass = classes.OccClass;
    a.ImpClass = classes.ImpClass;
    a.ClassLabel = OccupationClassText(*a.OccClass, *a.ImpClass, a.Code);
    // Set even for an occupation that locks nothing: a value with Locked false differs from an
    // unset one, which leaves education untouched.
    a.Education = EducationLockFor(a.Code);
    return a;
}

bool WorkSplitVisible(std::int32_t code, bool alsoLifeAssured) {
    // The stored procedure is not asked for a negative code or when the split is hidden anyway.
    return alsoLifeAssured && code >= 0 && TPMStoredProcDSN::OccExtention(code);
}

}  // namespace vx::clients
