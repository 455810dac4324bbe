// Typed access to the quote by property index: the read rules and the
// compare-store-notify rules of each value type.
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"

namespace vx {

namespace {

// An int16 or int32 column without a value compares as this on a write, so that
// writing it to an empty column leaves the column empty.
constexpr std::int64_t kEmptyIntegerMarker = 21930;  // 0x55AA

using quoteinternal::CellText;


// Text is judged by its first character alone: "Yes", "true" and "y" are true, while "No", "1" and
// " Yes" with a leading blank are false. Cells that hold no text go through the value's own
// conversion.
bool ReadBoolean(const TValue& v) {
    if (v.IsEmptyOrNull()) return false;
    if (const std::string* s = v.TextPtr()) {
        if (s->empty()) return false;
        char c = (*s)[0];
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    return v.AsBoolean();
}

// The column read as a decimal integer text, empty text counting as "0"; text that
// is not a whole number raises EConvertError.
std::int64_t ReadIntegerText(const TValue& v, bool* empty = nullptr) {
    // Cleared first, so that every path but the empty-text one reports a column with a value.
    if (empty) *empty = false;
    if (v.Kind() == TValueKind::Integer) return v.AsInteger();
    std::string text = CellText(v);
    if (text.empty()) {
        // The flag is the one thing that tells an empty column from a stored 0, as both return 0.
        // The integer writers depend on it to store a 0 into an empty column.
        if (empty) *empty = true;
        return 0;
    }
    std::int64_t n = 0;
    if (!TryStrToInt64(text, n)) throw EConvertError("'" + text + "' is not a valid integer value");
    return n;
}

std::int32_t ReadInt32(const TValue& v, bool* empty = nullptr) {
    std::int64_t n = ReadIntegerText(v, empty);
    // Checked before the narrowing, so 3000000000 raises instead of wrapping round to -1294967296.
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        throw EConvertError("'" + CellText(v) + "' is not a valid integer value");
    return static_cast<std::int32_t>(n);
}

double ReadFloat(const TValue& v) {
    if (const double* d = v.FloatPtr()) return *d;
    return v.IsEmptyOrNull() ? 0.0 : v.AsFloat();
}
TDateTime ReadDateTime(const TValue& v) { return v.IsEmptyOrNull() ? 0.0 : v.AsDateTime(); }
std::int16_t ReadInt16(const TValue& v) {
    return v.IsEmptyOrNull() ? 0 : static_cast<std::int16_t>(v.AsInteger());
}

// An exact comparison without tolerance: 0.1 + 0.2 differs from 0.3. NaN on either side counts as
// different, so writing NaN over NaN is still stored and marked as a change.
bool FloatsDiffer(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

bool IsTextField(const TDataSet& ds, int column) {
    TFieldType t = ds.Fields(column).DataType();
    return t == TFieldType::ftString || t == TFieldType::ftMemo;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Resolution

TKDesignerQuoteDataEntity::TColumnRef TKDesignerQuoteDataEntity::Resolve(const TQuotePropertyDescriptor* d) const {
    // A null dataset stands both for an unknown index and for a table that is not there. Readers
    // answer it with their type's default, and the writers leave before they touch the descriptor,
    // which may itself be null.
    if (!d) return {nullptr, -1};
    auto* e = tables_[static_cast<std::size_t>(d->Table)];
    if (!e) return {nullptr, -1};
    TDataSet* ds = &e->ClientDataSet();
    // The slot is the descriptor's distance from the start of kQuoteProperties, so d must point
    // into that array; a copy of a descriptor would give a meaningless slot.
    const std::size_t slot = static_cast<std::size_t>(d - kQuoteProperties.data());
    TResolvedColumn& cached = columns_[slot];
    // A table whose structure was built anew (a quote file bringing its own column
    // order, a rollback) no longer has the column where it was found.
    if (cached.structure != ds->StructureVersion()) {
        // The look-up by name runs once per column and structure version; later calls take the
        // cached number. A missing column raises before the cache is written, so -1 is never kept
        // as a found column.
        const int col = ds->FieldIndex(d->Column);
        if (col < 0) ds->FieldByName(d->Column);  // raises the dataset layer's field-not-found error
        cached = {ds->StructureVersion(), col};
    }
    const int col = cached.column;
    return {ds, col};
}

const TValue& TKDesignerQuoteDataEntity::Cell(const TColumnRef& ref) const { return ref.ds->Fields(ref.column).Value(); }

// Decides whether a write may go ahead. An empty table is accepted while a row is being edited or
// inserted, and a single-row table is accepted at any time. On false the setters return at once,
// with no store, no change mark and no notification.
bool TKDesignerQuoteDataEntity::BeginWrite(const TQuotePropertyDescriptor& d, TDataSet& ds) {
    const TDataSetState state = ds.State();
    if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert && ds.IsEmpty() &&
        !IsSingleRowQuoteTable(d.Table)) {
        // A row holding only this column would belong to no life, benefit or quote.
        LogMessage(Format("Quote property %s not written: table %s has no current row",
                          {d.Name, d.DatasetName()}));
        return false;
    }
    return true;
}

void TKDesignerQuoteDataEntity::StoreCell(TDataSet& ds, int column, const TValue& value) {
    // Counted before the post, because a smaller count afterwards is the sign that the row has
    // left the filter.
    const int visible = ds.RecordCount();
    ds.PostCell(column, value);
    // A write to a column of the filter (a benefit given to another life) takes the
    // row out of view: the table then stands on another row, or none, without a row
    // change, and the tables below would go on showing the old row's riders and qx
    // rows, so that the next rider write lands under the wrong benefit.
    if (ds.RecordCount() >= visible) return;
    // Example: of two visible benefits one is given to another life. The count drops from 2 to 1,
    // and the cascade runs for the benefit the table now stands on. Had it been the last one, the
    // count would be 0 and the tables below would be reset from the life role instead.
    if (Benefits && &ds == &Benefits->ClientDataSet()) {
        if (!ds.IsEmpty()) RunCascade(*Benefits);
        else ResetCascadeFromLifeRole();
    } else if (RiderBenefits && &ds == &RiderBenefits->ClientDataSet()) {
        // With no rider left in view the cascade starts one level up, at the current benefit;
        // without a benefit there is nothing to run it from.
        if (!ds.IsEmpty()) RunCascade(*RiderBenefits);
        else if (Benefits && !Benefits->ClientDataSet().IsEmpty()) RunCascade(*Benefits);
    }
}

// The setters call this after StoreCell has returned, so a write that is refused or raises leaves
// the flag and the counter as they were.
void TKDesignerQuoteDataEntity::MarkChanged() {
    bChanged = true;
    ++writeGeneration_;
}

// ---------------------------------------------------------------------------------
// Readers

std::string TKDesignerQuoteDataEntity::GetStringByIndex(int index) const {
    // The readers share this shape: find the descriptor, resolve it to a dataset and column,
    // convert the cell. An unknown index or an absent table gives an empty or zero value, but a
    // known property whose column is missing raises in Resolve.
    TColumnRef r = Resolve(FindQuoteProperty(index));
    return r.ds ? CellText(Cell(r)) : std::string();
}

double TKDesignerQuoteDataEntity::GetFloatByIndex(int index) const {
    TColumnRef r = Resolve(FindQuoteProperty(index));
    return r.ds ? ReadFloat(Cell(r)) : 0.0;
}

TDateTime TKDesignerQuoteDataEntity::GetDateTimeByIndex(int index) const {
    TColumnRef r = Resolve(FindQuoteProperty(index));
    return r.ds ? ReadDateTime(Cell(r)) : 0.0;
}

bool TKDesignerQuoteDataEntity::GetBooleanByIndex(int index) const {
    TColumnRef r = Resolve(FindQuoteProperty(index));
    return r.ds ? ReadBoolean(Cell(r)) : false;
}

std::int16_t TKDesignerQuoteDataEntity::GetSmallIntByIndex(int index) const {
    TColumnRef r = Resolve(FindQuoteProperty(index));
    return r.ds ? ReadInt16(Cell(r)) : std::int16_t{0};
}

std::int32_t TKDesignerQuoteDataEntity::GetIntegerByIndex(int index) const {
    TColumnRef r = Resolve(FindQuoteProperty(index));
    return r.ds ? ReadInt32(Cell(r)) : 0;
}

std::int64_t TKDesignerQuoteDataEntity::GetInt64ByIndex(int index) const {
    TColumnRef r = Resolve(FindQuoteProperty(index));
    return r.ds ? ReadIntegerText(Cell(r)) : 0;
}

std::uint64_t TKDesignerQuoteDataEntity::GetUInt64ByIndex(int index) const {
    TColumnRef r = Resolve(FindQuoteProperty(index));
    if (!r.ds) return 0;
    std::int64_t n = ReadIntegerText(Cell(r));
    // A negative number reads as 0 rather than wrapping to a huge unsigned value.
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

// ---------------------------------------------------------------------------------
// Writers

void TKDesignerQuoteDataEntity::SetStringByIndex(int index, const std::string& value) {
    // The order the setters share: resolve, compare, BeginWrite, StoreCell, MarkChanged, notify.
    // The comparison comes first so that writing back the same value neither posts the row nor
    // marks the quote as changed.
    const TQuotePropertyDescriptor* d = FindQuoteProperty(index);
    TColumnRef r = Resolve(d);
    if (!r.ds) return;
    if (CellText(Cell(r)) != value) {
        if (!BeginWrite(*d, *r.ds)) return;
        StoreCell(*r.ds, r.column, TValue(value));
        MarkChanged();
    }
    // Outside the comparison on purpose of the rule here: an equal value still notifies, and only
    // a refused write or an unresolved property stays silent.
    NotifyPropertyChanged(d->Name);
}

void TKDesignerQuoteDataEntity::SetFloatByIndex(int index, double value) {
    const TQuotePropertyDescriptor* d = FindQuoteProperty(index);
    TColumnRef r = Resolve(d);
    if (!r.ds) return;
    // An empty column reads as 0.0, so writing 0.0 to it is no change and leaves it empty. The
    // integer setters differ: there a 0 written to an empty column is stored.
    if (FloatsDiffer(ReadFloat(Cell(r)), value)) {
        if (!BeginWrite(*d, *r.ds)) return;
        StoreCell(*r.ds, r.column, TValue(value));
        MarkChanged();
    }
    NotifyPropertyChanged(d->Name);
}

void TKDesignerQuoteDataEntity::SetDateTimeByIndex(int index, TDateTime value) {
    const TQuotePropertyDescriptor* d = FindQuoteProperty(index);
    TColumnRef r = Resolve(d);
    if (!r.ds) return;
    // The same rule as for floats: an empty date reads as 0.0, and writing 0.0 leaves it empty.
    if (FloatsDiffer(ReadDateTime(Cell(r)), value)) {
        if (!BeginWrite(*d, *r.ds)) return;
        StoreCell(*r.ds, r.column, TValue::FromDateTime(value));
        MarkChanged();
    }
    NotifyPropertyChanged(d->Name);
}

void TKDesignerQuoteDataEntity::SetBooleanByIndex(int index, bool value) {
    const TQuotePropertyDescriptor* d = FindQuoteProperty(index);
    TColumnRef r = Resolve(d);
    if (!r.ds) return;
    // Compares meanings, not spellings: setting true on a cell that holds "Y" keeps the "Y", and
    // setting false on an empty cell keeps it empty.
    if (ReadBoolean(Cell(r)) == value) return;  // Booleans notify only when they change
    if (!BeginWrite(*d, *r.ds)) return;
    TValue stored(value);
    // A text column gets a word or letter that ReadBoolean maps back to the same value; a column
    // of another type stores the Boolean itself.
    if (IsTextField(*r.ds, r.column)) {
        // special_quote holds "Yes"/"No" everywhere else; "T" would stop the rules
        // that compare it with "Yes" from applying.
        if (d->Access == TQuotePropAccess::YesNoText) stored = TValue(value ? "Yes" : "No");
        else stored = TValue(value ? "T" : "F");
    }
    StoreCell(*r.ds, r.column, stored);
    MarkChanged();
    NotifyPropertyChanged(d->Name);
}

void TKDesignerQuoteDataEntity::SetSmallIntByIndex(int index, std::int16_t value) {
    const TQuotePropertyDescriptor* d = FindQuoteProperty(index);
    TColumnRef r = Resolve(d);
    if (!r.ds) return;
    const TValue& cell = Cell(r);
    // For an empty cell the marker takes the place of the current value, so a 0 differs from it
    // (21930 against 0) and is stored.
    std::int64_t current = cell.IsEmptyOrNull() ? kEmptyIntegerMarker : ReadInt16(cell);
    if (current != value) {
        if (!BeginWrite(*d, *r.ds)) return;
        StoreCell(*r.ds, r.column, TValue(static_cast<long long>(value)));
        MarkChanged();
    }
    NotifyPropertyChanged(d->Name);
}

void TKDesignerQuoteDataEntity::SetIntegerByIndex(int index, std::int32_t value) {
    const TQuotePropertyDescriptor* d = FindQuoteProperty(index);
    TColumnRef r = Resolve(d);
    if (!r.ds) return;
    bool empty = false;
    // Text in the column that is not a whole number, or one outside 32 bits, raises here, before
    // anything is stored.
    std::int64_t current = ReadInt32(Cell(r), &empty);
    if (empty) current = kEmptyIntegerMarker;
    if (current != value) {
        if (!BeginWrite(*d, *r.ds)) return;
        StoreCell(*r.ds, r.column, TValue(static_cast<long long>(value)));
        MarkChanged();
    }
    NotifyPropertyChanged(d->Name);
}

void TKDesignerQuoteDataEntity::SetInt64ByIndex(int index, std::int64_t value) {
    const TQuotePropertyDescriptor* d = FindQuoteProperty(index);
    TColumnRef r = Resolve(d);
    if (!r.ds) return;
    bool empty = false;
    std::int64_t current = ReadIntegerText(Cell(r), &empty);
    // Uses the flag instead of the marker, so every value written to an empty column is stored,
    // 21930 included.
    if (empty || current != value) {
        if (!BeginWrite(*d, *r.ds)) return;
        StoreCell(*r.ds, r.column, TValue(static_cast<long long>(value)));
        MarkChanged();
    }
    NotifyPropertyChanged(d->Name);
}

void TKDesignerQuoteDataEntity::SetUInt64ByIndex(int index, std::uint64_t value) {
    const TQuotePropertyDescriptor* d = FindQuoteProperty(index);
    TColumnRef r = Resolve(d);
    if (!r.ds) return;
    bool empty = false;
    std::int64_t current = ReadIntegerText(Cell(r), &empty);
    // The sign test must stand before the cast: a stored -1 would otherwise convert to
    // 18446744073709551615 and pass as equal to that value.
    if (empty || current < 0 || static_cast<std::uint64_t>(current) != value) {
        if (!BeginWrite(*d, *r.ds)) return;
        StoreCell(*r.ds, r.column, TValue(static_cast<long long>(value)));
        MarkChanged();
    }
    NotifyPropertyChanged(d->Name);
}

// Stores without comparing and without asking BeginWrite, and country 1 gets "No" whatever was
// passed. The write generation goes up but bChanged is left alone, so this write by itself does
// not mark the quote as changed; calling MarkChanged here would alter that.
void TKDesignerQuoteDataEntity::WritePolicyConforming(const std::string& value) {
    const TQuotePropertyDescriptor* d = FindQuoteProperty(TQuoteProp::PolicyConforming);
    TColumnRef r = Resolve(d);
    if (!r.ds) return;
    StoreCell(*r.ds, r.column, TValue(CountryState().CurrentCountry == 1 ? std::string("No") : value));
    ++writeGeneration_;
    NotifyPropertyChanged("PolicyConforming");
}

// ---------------------------------------------------------------------------------
// Properties without an index

bool TKDesignerQuoteDataEntity::GetOtherMaturityDateEntered() const {
    TColumnRef r = Resolve(FindQuoteProperty(TQuoteProp::OtherMaturityDate));
    if (!r.ds) return false;
    const TValue& v = Cell(r);
    // A cell of blanks counts as not entered, just like an empty one.
    return !v.IsEmptyOrNull() && !Trim(CellText(v)).empty();
}

// The benefit codes "RFTA", "RFTS" and "IMVS" show the total commission, the others the commission
// maximum.
std::string TKDesignerQuoteDataEntity::GetBenefitCommissionMaximumString() const {
    return IsCurrentBenefitInvestmentOrRA() ? GetStringByIndex(TQuoteProp::BenefitCommissionTotalComm)
                                            : GetStringByIndex(TQuoteProp::BenefitCommissionMaximum);
}

std::string TKDesignerQuoteDataEntity::GetLifeAssuredDateOfBirthAsString() const {
    TColumnRef r = Resolve(FindQuoteProperty(TQuoteProp::LifeAssuredDateOfBirth));
    if (!r.ds) return {};
    const TValue& v = Cell(r);
    // Without this test an empty cell would go on to the date conversion instead of giving an
    // empty text.
    if (v.IsEmptyOrNull()) return {};
    return DateToStr(v.AsDateTime());
}

std::string TKDesignerQuoteDataEntity::ReadLifeAssuredOvalisNewAppOption() const {
    // The country is tested first, so country 1 reads "0" even when there is no life table.
    if (CountryState().CurrentCountry == 1) return "0";
    if (!LifeAssureds) return {};
    return CellText(LifeAssureds->ClientDataSet().FieldByName("OVALIS_NEW_APP").Value());
}

void TKDesignerQuoteDataEntity::WriteLifeAssuredOvalisNewAppOption(const std::string& value) {
    if (!LifeAssureds) return;
    // Goes straight to the field, past StoreCell, MarkChanged and the notification, so bChanged
    // and the write generation do not move here.
    LifeAssureds->ClientDataSet().FieldByName("OVALIS_NEW_APP").SetAsString(CountryState().CurrentCountry == 1 ? "0" : value);
}

bool TKDesignerQuoteDataEntity::IsCurrentBenefitRARecurring() const { return BenefitDescription() == "RFTA"; }
bool TKDesignerQuoteDataEntity::IsCurrentBenefitRASingle() const { return BenefitDescription() == "RFTS"; }
bool TKDesignerQuoteDataEntity::IsInvestmentBenefit() const { return BenefitDescription() == "IMVS"; }
bool TKDesignerQuoteDataEntity::IsCurrentBenefitInvestmentOrRA() const {
    return IsCurrentBenefitRARecurring() || IsCurrentBenefitRASingle() || IsInvestmentBenefit();
}

// ---------------------------------------------------------------------------------
// Properties by name, for the binding

const TPropertyTable& TKDesignerQuoteDataEntity::ClassProperties() {
    using Q = TKDesignerQuoteDataEntity;
// Each entry ends in a comma because the property list is included right inside the initializer
// below. A writable property needs a setter named Set followed by its own name, or the expansion
// does not compile.
#define VX_QP_INFO_ReadWrite(name) Property<&Q::name, &Q::Set##name>(#name),
// These two access kinds differ from ReadWrite in what gets stored, not in how they are bound, so
// they share its getter and setter pair.
#define VX_QP_INFO_YesNoText VX_QP_INFO_ReadWrite
#define VX_QP_INFO_PolicyConforming VX_QP_INFO_ReadWrite
#define VX_QP_INFO_ReadOnly(name) Property<&Q::name>(#name),
// Pastes the access word onto the macro prefix, so a ReadOnly row becomes an entry with a getter
// alone. A new access kind in the list needs its own VX_QP_INFO_ macro here and an #undef below.
#define VX_QUOTE_PROPERTY(idx, name, type, table, column, access) VX_QP_INFO_##access(name)
    // Built on the first call and shared by every quote afterwards. Properties without an index
    // are listed by hand after the included ones, and the base class's table is passed in as the
    // second part.
    static const TPropertyTable table{
        {
#include "quotemodel/quoteproperties.def"
            Property<&Q::GetOtherMaturityDateEntered>("OtherMaturityDateEntered"),
            Property<&Q::LifeAssuredActiveDays, &Q::SetLifeAssuredActiveDays>("LifeAssuredActiveDays"),
            Property<&Q::GetBenefitCommissionMaximumString>("BenefitCommissionMaximumString"),
            Property<&Q::GetLifeAssuredDateOfBirthAsString>("LifeAssuredDateOfBirthAsString"),
            Property<&Q::ReadLifeAssuredOvalisNewAppOption, &Q::WriteLifeAssuredOvalisNewAppOption>(
                "LifeAssuredOvalisNewAppOption"),
            Property<&Q::IsFastTrack, &Q::SetIsFastTrack>("IsFastTrack"),
            Property<&Q::PolicyNumber, &Q::SetPolicyNumber>("PolicyNumber"),
            Property<&Q::RateDate>("RateDate"),
            Property<&Q::QuoteStatusLog>("QuoteStatusLog"),
            Property<&Q::LifeAssuredQuoteStatusLog>("LifeAssuredQuoteStatusLog"),
            Property<&Q::EmailRecipients, &Q::SetEmailRecipients>("EmailRecipients"),
            Property<&Q::EmailSender, &Q::SetEmailSender>("EmailSender"),
            Property<&Q::EmailSubject, &Q::SetEmailSubject>("EmailSubject"),
            Property<&Q::EmailBody, &Q::SetEmailBody>("EmailBody"),
            Property<&Q::ReportFooter, &Q::SetReportFooter>("ReportFooter"),
            Property<&Q::QuoteStatusMsg, &Q::SetQuoteStatusMsg>("QuoteStatusMsg"),
            Property<&Q::FileName, &Q::SetFileName>("FileName"),
            Property<&Q::VXPFilename, &Q::SetVXPFilename>("VXPFilename"),
            Property<&Q::StartPremium, &Q::SetStartPremium>("StartPremium"),
            Property<&Q::Changed, &Q::SetChanged>("Changed"),
            Property<&Q::BirtdayExceptionDateWarningDisplayed, &Q::SetBirtdayExceptionDateWarningDisplayed>(
                "BirtdayExceptionDateWarningDisplayed"),
        },
        &TBoundObject::ClassProperties()};
#undef VX_QP_INFO_ReadWrite
#undef VX_QP_INFO_YesNoText
#undef VX_QP_INFO_PolicyConforming
#undef VX_QP_INFO_ReadOnly
    return table;
}

}  // namespace vx
