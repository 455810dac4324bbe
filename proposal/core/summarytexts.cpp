/*
 * Decides the order in which the summary tables list a quote's benefits and words the cells they
 * show. BuildBenefitOrder walks the quote and records the numbers of each listed benefit. The text
 * methods take no position; they read the quote's current life, benefit and rider, so a caller has
 * to select those first. Wording comes from two sources, the translator for fixed phrases and the
 * product-model lookups for descriptions, and an empty string means the cell has nothing to show.
 */
#include "proposal/core/summarytexts.h"

#include "foundation/initialize.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"
#include "proposal/core/languagetranslator.h"
#include "quotemodel/quotedataentity.h"

namespace vx::summary {
namespace {

// The two codes that BuildBenefitOrder holds back from its main walk and lists in the closing one.
bool IsLastDeath(const std::string& code) { return code == "WDLT" || code == "TDLT"; }

// Records whatever benefit the quote stands on, so both the life role and the benefit must be
// current.
void Append(TKDesignerQuoteDataEntity& q, std::vector<TBenefitOrderEntry>& order) {
    order.push_back({q.LifeAssuredSeqNo(), q.BenefitSubLifeAssuredSeqNo(), q.BenefitSeqNo()});
}

}  // namespace

void BuildBenefitOrder(TKDesignerQuoteDataEntity& Quote, std::vector<TBenefitOrderEntry>& Order) {
    TQuotePositionGuard places(Quote, true);
    TMemTable& roles = Quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = Quote.Table(TQuoteTable::Benefits)->ClientDataSet();
    bool funeralsListed = false;
    for (roles.First(); !roles.Eof(); roles.Next()) {
        // The benefits table shows the rows of the current life role only, so each walk over it
        // covers one life.
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            if (Quote.BenefitType() == "L") continue;
            const std::string code = Quote.BenefitDescription();
            if (IsLastDeath(code)) continue;
            if (code != "WDFB") {
                Append(Quote, Order);
                continue;
            }
            if (funeralsListed) continue;
            // Set at the first funeral benefit met, so the later ones are skipped as already
            // listed. With WDLS and WDFB on life 1, and WDFB and WDLS on life 2, the order is life
            // 1 WDLS, life 1 WDFB, life 2 WDFB, life 2 WDLS.
            funeralsListed = true;
            // The inner loops move the same two tables as the outer ones and run them to their
            // end. This guard goes out of scope before the outer Next, which then continues from
            // the funeral benefit that started the block; without it the outer walk would stop
            // here.
            TQuotePositionGuard walk(Quote, true);
            for (roles.First(); !roles.Eof(); roles.Next())
                for (benefits.First(); !benefits.Eof(); benefits.Next())
                    if (Quote.BenefitType() != "L" && Quote.BenefitDescription() == "WDFB") Append(Quote, Order);
        }
    }
    for (roles.First(); !roles.Eof(); roles.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (Quote.BenefitType() != "L" && IsLastDeath(Quote.BenefitDescription())) Append(Quote, Order);
}

std::string MoneyText(double Amount, int Decimals) {
    // Any value of Decimals other than 0 gives two decimals.
    return CurrencySymbolText() + Format(Decimals == 0 ? "%.0n" : "%.2n", {Amount});
}

// The test is for exactly 0, before rounding: 0.004 still shows as "R0".
std::string FormatCover(double Amount) { return Amount == 0 ? std::string() : MoneyText(Amount, 0); }

std::string FormatPremium(double Amount) { return MoneyText(Amount, 2); }

std::string NumberText(double Value) { return FloatToStr(Value); }

std::string TSummaryTexts::Translate(std::string_view Key) const {
    return translator_.GetTranslatedText(Key, language_);
}

std::string TSummaryTexts::TitleOfLife(const std::string& LifeSeqNo) const {
    const std::string code = quote_.GetLifeAssuredTitleCode(LifeSeqNo);
    int title = 0;
    // A blank or non-numeric title code gives no title. The callers add their separating blank
    // regardless, so such a header starts with a space.
    if (Trim(code).empty() || !TryStrToInt(Trim(code), title)) return {};
    return TPMDefinitionDSNImpl::GetTitleAbrDescr(title, language_);
}

std::string TSummaryTexts::LifeHeaderKey() const {
    // A benefit naming a second life gets a longer key than the first life's own, which lets it
    // have a separate header. LifeHeaderText makes the same test, so key and text change together.
    return quote_.ShowSubLifeName() ? quote_.LifeAssuredSeqNo() + quote_.BenefitSubLifeAssuredSeqNo()
                                    : quote_.LifeAssuredSeqNo();
}

std::string TSummaryTexts::LifeHeaderText() const {
    const std::string life = quote_.LifeAssuredSeqNo();
    if (quote_.ShowSubLifeName()) {
        const std::string sub = quote_.BenefitSubLifeAssuredSeqNo();
        return TitleOfLife(life) + " " + quote_.GetLifeAssuredDescription() + " & " + TitleOfLife(sub) + " " +
               quote_.GetSecondLifeAssuredDescription();
    }
    return TitleOfLife(life) + " " + quote_.GetLifeAssuredDescriptionFromCode(life, 0);
}

std::string TSummaryTexts::FuneralLifeText(const std::string& Description) const {
    const std::string life = quote_.LifeAssuredSeqNo();
    return Description + ": " + TitleOfLife(life) + " " + quote_.GetLifeAssuredDescriptionFromCode(life, 0);
}

std::string TSummaryTexts::BenefitDescriptionText(const std::string& Code, std::string_view Level) const {
    std::string bnf, type;
    // One lookup fills both the description and the term wording; this method keeps the first,
    // BenefitTermText the second.
    TPMDefinitionDSNImpl::GetBenefitDescription(quote_, language_, Code, Level, bnf, type);
    return bnf;
}

std::string TSummaryTexts::MainBenefitDescription() const {
    const std::string code = quote_.BenefitDescription();
    std::string text = BenefitDescriptionText(code, "M");
    if (code == "BUPS") text += Translate("BUSSINES_PROTECTOR_SELF_EMPLOYED");
    if (code == "BUPP") text += Translate("BUSSINES_PROTECTOR_PROFESSIONAL");
    if (code == "WDFB") text = FuneralLifeText(text);
    return text;
}

std::string TSummaryTexts::BenefitTermText(const std::string& Code, std::string_view Level) const {
    if (quote_.BenefitTermTypeTemp() == "TR") {
        if (quote_.BenefitIsWholeLifeIP()) return Translate("WHOLE_LIFE_TERM");
        // The term is added to the age next birthday: 40 and a term of 10 give "To age 50".
        return Translate("TO_AGE") + std::to_string(quote_.BenefitTerm() + quote_.LifeAssuredAgeNextBirthday());
    }
    std::string bnf, type;
    TPMDefinitionDSNImpl::GetBenefitDescription(quote_, language_, Code, Level, bnf, type);
    return type;
}

std::string TSummaryTexts::RiderTermText(const std::string& Code) const {
    std::string bnf, type, changed;
    // The lookup runs before the term type is tested because its last result, changed, decides
    // whether an FT or TF rider is shown by age.
    TPMDefinitionDSNImpl::GetBenefitDescription(quote_, language_, Code, "S", quote_.RiderBenefitTemporaryCode(), bnf,
                                                type, changed);
    const std::string temp = quote_.RiderTermTypeTemp();
    if (temp == "TR" || ((temp == "FT" || temp == "TF") && changed == "Y")) {
        // The type has to match what the expiry lookup returns, since std::min takes two values of
        // one type.
        std::int32_t age = quote_.LifeAssuredAgeNextBirthday() + quote_.RiderTerm();
        static const char* const kCapped[] = {"WDLL", "WDLI", "WBOL", "WBOI", "WROL", "WROI", "WFOL", "WFOI"};
        for (const char* c : kCapped)
            if (Code == c) {
                // For the listed codes the age may not pass the product's highest expiry age: 40
                // plus a term of 30 is 70, and a limit of 65 makes it 65. Other codes skip the
                // lookup.
                age = std::min(age, TPMDatabaseLookups::LookupMaxExpiryANB(Code, quote_.BenefitFundingOption(),
                                                                           quote_.LifeAssuredGender(),
                                                                           quote_.PackageCode()));
                break;
            }
        return Translate("TO_AGE") + std::to_string(age);
    }
    return type;
}

std::string TSummaryTexts::FundingOptionText(const std::string& Option) const {
    if (Option.empty()) return {};
    std::string text = TPMDefinitionDSNImpl::GetFundingOptionDescr(Option, language_);
    const double perc = quote_.BenefitFundingOptionPercentage();
    // STLS and AGLS are shown without their percentage, even when one is set.
    if (perc > 0 && !SameText(Option, "STLS") && !SameText(Option, "AGLS")) text += " " + NumberText(perc) + "%";
    if (text == "Stepped") text += " " + std::to_string(quote_.BenefitStepTerm()) + Translate("YEAR");
    return text;
}

std::string TSummaryTexts::VoluntaryGrowthText() const {
    const std::string option = quote_.BenefitGrowthOption();
    const std::string type = quote_.BenefitGrowthType();
    const double growth = quote_.BenefitGrowthPercentage();
    if (option == "NON") return Translate("NONE");
    if (option == "PRE") {
        const double funding = quote_.BenefitFundingOptionPercentage();
        // Only the growth above the funding percentage is voluntary: 10 with funding of 4 shows
        // 6%, while 4 with 4 shows nothing.
        if (type == "PFIX" && growth > 0 && growth > funding)
            return Translate("PREMIUM") + NumberText(growth - funding) + "%";
        if (type == "PVPI") return Translate("PREMIUM_CPI");
        return {};
    }
    if (option == "COV") {
        // Here the whole growth percentage is shown; funding is not taken off as it is for PRE.
        if (type == "DFIX" && growth > 0) return Translate("BENEFIT") + NumberText(growth) + "%";
        if (type == "DVPI") return Translate("BENEFIT_CPI");
        if (type == "DRDE") return Translate("BENEFIT_RDI");
    }
    return {};
}

std::string TSummaryTexts::GuaranteeTermText(const std::string& ColumnText) const {
    double value = 0;
    // The column text only decides whether a guarantee is shown: blank or a negative number hides
    // it, while "0" or text that is no number lets it through. The figure itself comes from the
    // quote.
    if (Trim(ColumnText).empty() || (TryStrToFloat(Trim(ColumnText), value) && value < 0)) return {};
    std::string text = std::to_string(quote_.BenefitGuaranteeTerm());
    const std::string option = quote_.BenefitGuaranteeOption();
    if (option == "SHRT") text += " (S)";
    else if (option == "LONG") text += " (L)";
    else if (option == "CAPP") text += " (C)";
    try {
        bool show = false, qualify = false;
        // English is asked for whatever the display language, because the next line looks for an
        // English word. The two flags are filled by the call but not used here.
        const std::string extender = TPMDefinitionDSNImpl::GetExtenderDescription(quote_, "English", show, qualify);
        // Compares the first nine characters, the length of "Qualifies"; a shorter or empty
        // sentence simply does not match. A short guarantee of 10 that qualifies reads "10 (S)
        // GTE".
        if (extender.compare(0, 9, "Qualifies") == 0) text += " GTE";
    } catch (const std::exception&) {
        // The sentence is an extra; the guarantee stands without it.
    }
    return text;
}

}  // namespace vx::summary
