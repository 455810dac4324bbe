// One-column writers and clearers of the current benefit and the quote row, the
// readable descriptions, the benefit list of the current life, and the switch of
// the row-change cascades. Column writes: no change mark, no notification.
#include <initializer_list>
#include <string_view>

#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"

namespace vx {

using quoteinternal::CellText;
using quoteinternal::TQuietScope;
using quoteinternal::WriteColumn;

namespace {

// Editing a table without a visible row would append an orphan row: such a write
// does nothing.
bool HasRow(const TBaseDataEntity* e) { return e && !e->ClientDataSet().IsEmpty(); }

// Clears the columns in a single Edit and Post, so they change together: if a clear or the Post
// throws, Cancel drops the pending edit and the exception goes on to the caller. The caller must
// have checked HasRow first, because Edit is called here without looking.
void ClearTableColumns(TMemTable& ds, std::initializer_list<std::string_view> columns) {
    ds.Edit();
    try {
        for (std::string_view c : columns) ds.FieldByName(c).Clear();
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
}

// The Set methods below pass through here. With no Benefits table or no visible row the value is
// dropped silently, so a caller that must know whether it was stored has to read it back.
void WriteBenefitColumn(TKDesignerQuoteDataEntity& q, std::string_view column, const TValue& value) {
    if (HasRow(q.Table(TQuoteTable::Benefits))) WriteColumn(q.Table(TQuoteTable::Benefits)->ClientDataSet(), column, value);
}

void ClearColumnOf(TBaseDataEntity* e, std::string_view column) {
    if (HasRow(e)) ClearTableColumns(e->ClientDataSet(), {column});
}

constexpr std::string_view kBenefitExtraDesc = "BENEFIT_EXTRA_DESC";
constexpr std::string_view kRiderExtraDesc = "RIDER_BENEFIT_EXTRA_DESC";

// Gives an empty text in three cases that the caller cannot tell apart: no visible row, no such
// column, and an empty cell. Reading does not add the column; only WriteExtraDescription does
// that.
std::string ReadExtraDescription(const TBaseDataEntity* e, std::string_view column) {
    if (!HasRow(e)) return {};
    const TMemTable& ds = e->ClientDataSet();
    if (ds.FieldIndex(column) < 0) return {};
    return CellText(ds.FieldByName(column).Value());
}

void WriteExtraDescription(TBaseDataEntity* e, std::string_view column, const std::string& value) {
    if (!e) return;
    TMemTable& ds = e->ClientDataSet();
    if (ds.FieldIndex(column) < 0) {
        // Every row of every life stays, and so do the filter and the current row.
        TQuietScope quiet(e);
        TFieldDef def;
        def.Name = std::string(column);
        def.DataType = TFieldType::ftString;
        def.Size = 64;
        ds.AddColumnKeepingRows(def);
    }
    // The row check follows the column step on purpose of order: a call on an empty table still
    // adds the column and then stores no value. WriteColumn needs the column to exist by now.
    if (!HasRow(e)) return;
    WriteColumn(ds, column, TValue(value));
}

}  // namespace

// Writes this one column only. The columns that depend on the funding type keep their old values
// until ClearFundingTypeDependantFields is called separately.
void TKDesignerQuoteDataEntity::SetBenefitFundingOptionWith(const std::string& Code) {
    WriteBenefitColumn(*this, "funding_option", TValue(Code));
}
void TKDesignerQuoteDataEntity::SetBenefitGuaranteeOptionWith(const std::string& Code) {
    WriteBenefitColumn(*this, "guarantee_option", TValue(Code));
}
void TKDesignerQuoteDataEntity::SetBenefitGrowthTypeWith(const std::string& Code) {
    WriteBenefitColumn(*this, "growth_type", TValue(Code));
}
void TKDesignerQuoteDataEntity::ClearBenefitStepTerm() { ClearColumnOf(Benefits.get(), "step_term"); }
void TKDesignerQuoteDataEntity::ClearBenefitCommutationAllowed() {
    ClearColumnOf(Benefits.get(), "COMMUTATION_ALLOWED");
}
void TKDesignerQuoteDataEntity::ClearBenefitUpdateTotalOption() {
    ClearColumnOf(Benefits.get(), "update_total_option");
}
void TKDesignerQuoteDataEntity::ClearBenefitGrowthPercentage() { ClearColumnOf(Benefits.get(), "growth_percentage"); }
void TKDesignerQuoteDataEntity::ClearBenefitAccessToCash() { ClearColumnOf(Benefits.get(), "access_to_cash"); }
void TKDesignerQuoteDataEntity::ClearBenefitMaturityValue() {
    ClearColumnOf(Benefits.get(), "GUARANTEED_MATURITY_VALUE");
}
void TKDesignerQuoteDataEntity::ClearBenefitMonthlyPremium() { ClearColumnOf(Benefits.get(), "monthly_premium"); }

// Empties six columns of the current benefit in one edit, so the row is not posted with only some
// of them cleared. The funding option itself stays.
void TKDesignerQuoteDataEntity::ClearFundingTypeDependantFields() {
    if (!HasRow(Benefits.get())) return;
    ClearTableColumns(Benefits->ClientDataSet(), {"guarantee_option", "access_to_cash", "growth_option", "growth_type",
                                             "growth_percentage", "NEED_LONGEVITY"});
}

void TKDesignerQuoteDataEntity::ClearRetirementBoosterMaturityDate() {
    ClearColumnOf(LMRQuote.get(), "OTHER_MATURITY_DATE");
}
// The age is cleared on the current life, while the matching maturity date above is cleared on the
// quote row, so the two calls act on different tables.
void TKDesignerQuoteDataEntity::ClearRetirementBoosterRetirementAge() {
    ClearColumnOf(LifeAssureds.get(), "RETIREMENT_BOOSTER_AGE");
}
void TKDesignerQuoteDataEntity::ClearPolicyConfirming() { ClearColumnOf(LMRQuote.get(), "policy_conforming"); }

std::string TKDesignerQuoteDataEntity::BenefitReadibleDescription() const {
    return ReadExtraDescription(Benefits.get(), kBenefitExtraDesc);
}
void TKDesignerQuoteDataEntity::SetBenefitReadibleDescription(const std::string& value) {
    WriteExtraDescription(Benefits.get(), kBenefitExtraDesc, value);
}
std::string TKDesignerQuoteDataEntity::RiderBenefitReadibleDescription() const {
    return ReadExtraDescription(RiderBenefits.get(), kRiderExtraDesc);
}
void TKDesignerQuoteDataEntity::SetRiderBenefitReadibleDescription(const std::string& value) {
    WriteExtraDescription(RiderBenefits.get(), kRiderExtraDesc, value);
}

// Builds one entry per visible benefit as code=description, for example DL=WDLL. The list is
// emptied before the row check, so a life without benefits gives an empty list and not the
// previous content.
void TKDesignerQuoteDataEntity::GetAllBenefits(TStringList& BenefitList) {
    BenefitList.Clear();
    if (!HasRow(Benefits.get())) return;
    TMemTable& ds = Benefits->ClientDataSet();
    // Only this table moves, and it comes back to its row: the tables below need not follow.
    TQuietScope quiet(Benefits.get());
    // The row number must be taken before First moves the cursor, and it is put back while the
    // quiet scope is still open.
    const int recNo = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next())
        BenefitList.Add(CellText(ds.FieldByName("temporary_code").Value()) + "=" +
                        CellText(ds.FieldByName("description").Value()));
    ds.SetRecNo(recNo);
}

// A plain switch with no count and no memory of earlier flags: a single EnableAllDatasetCallbacks
// undoes any number of calls to this one, and it also turns on tables that were silenced
// beforehand.
void TKDesignerQuoteDataEntity::DisableAllDatasetCallbacks() {
    for (auto* t : tables_)
        if (t) t->SetIgnoreAfterScrollCallback(true);
}

void TKDesignerQuoteDataEntity::EnableAllDatasetCallbacks() {
    for (auto* t : tables_)
        if (t) t->SetIgnoreAfterScrollCallback(false);
}

}  // namespace vx
