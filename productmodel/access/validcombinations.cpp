/*
 * Fills and searches the four lists of allowed benefit combinations. Adding and searching share
 * the list's one cursor: an added record becomes the current one, a successful search stops on its
 * match for the GetCurrentItem that follows, and a failed search leaves the cursor past the end.
 * From there main benefits and product links give their last record, while riders and rider links
 * raise, so callers should look at the search result first.
 */
#include "productmodel/access/validcombinations.h"

#include "platform/exceptions.h"

namespace vx {

template <typename TRecord>
TRecord TCursorList<TRecord>::ItemAtCursor(bool clampPastEnd) {
    // With 3 records a cursor of 5 becomes 2. In an empty list the cursor becomes -1, which the
    // range check below then turns into the exception.
    if (clampPastEnd && CurrentItem >= Count()) CurrentItem = Count() - 1;
    if (CurrentItem < 0 || CurrentItem >= Count()) throw EArgumentOutOfRangeException();
    return items_[static_cast<std::size_t>(CurrentItem)];
}

// The template's body is visible in this source file alone, so each record type is instantiated
// here; a new list type needs its own line or its GetCurrentItem won't link.
template class TCursorList<TMainBenefits>;
template class TCursorList<TRiderBenefits>;
template class TCursorList<TRiderToRider>;
template class TCursorList<TProductToProduct>;

void TArrayMainBenefits::AddItem(std::string MainTableCode, std::string MainBnfType, std::string MainDescr,
                                 std::string MainTempBnfType, std::string MainTempCode,
                                 std::string FundingOption, std::string Category, std::string CategoryDescr) {
    Append({std::move(MainTableCode), std::move(MainBnfType), std::move(MainDescr), std::move(MainTempBnfType),
            std::move(MainTempCode), std::move(FundingOption), std::move(Category), std::move(CategoryDescr)});
}

bool TArrayMainBenefits::AppearInValidMainBenefitsList(const std::string& MainTempCode,
                                                       const std::string& MainTempBnfType) {
    return Find([&](const TMainBenefits& r) {
        return r.MainTempCode == MainTempCode && r.MainTempBnfType == MainTempBnfType;
    });
}

TMainBenefits TArrayMainBenefits::GetCurrentItem() { return ItemAtCursor(true); }

void TArrayRiderBenefits::AddItem(std::string MainTableCode, std::string RiderTableCode, std::string RiderBnfType,
                                  std::string RiderDescr, std::string RiderTempBnfType, std::string RiderTempCode,
                                  std::string RiderCategory, std::string RiderCategoryDescr) {
    Append({std::move(MainTableCode), std::move(RiderTableCode), std::move(RiderBnfType), std::move(RiderDescr),
            std::move(RiderTempBnfType), std::move(RiderTempCode), std::move(RiderCategory),
            std::move(RiderCategoryDescr)});
}

// BnfType is compared with the template type, not with RiderBnfType, so callers must pass the
// template's type.
bool TArrayRiderBenefits::AppearInValidRiderBenefitsList(const std::string& TempCode, const std::string& BnfType) {
    return Find([&](const TRiderBenefits& r) {
        return r.RiderTempCode == TempCode && r.RiderTempBnfType == BnfType;
    });
}

TRiderBenefits TArrayRiderBenefits::GetCurrentItem() { return ItemAtCursor(false); }

void TArrayRiderToRider::AddItem(std::string RiderTempCode, std::string RiderCompulsoryIndicator) {
    Append({std::move(RiderTempCode), std::move(RiderCompulsoryIndicator)});
}

bool TArrayRiderToRider::AppearInRiderToRiderList(const std::string& TempCode) {
    return Find([&](const TRiderToRider& r) { return r.RiderTempCode == TempCode; });
}

TRiderToRider TArrayRiderToRider::GetCurrentItem() { return ItemAtCursor(false); }

void TArrayProductToProduct::AddItem(std::string ProductTempCode, std::string ProductCompulsoryIndicator) {
    Append({std::move(ProductTempCode), std::move(ProductCompulsoryIndicator)});
}

bool TArrayProductToProduct::AppearInProductToProductList(const std::string& TempCode) {
    return Find([&](const TProductToProduct& r) { return r.ProductTempCode == TempCode; });
}

// After a failed search this returns the last record, which is not a match.
TProductToProduct TArrayProductToProduct::GetCurrentItem() { return ItemAtCursor(true); }

}  // namespace vx
