#pragma once
// The valid-combination lists of a quote: main benefits for the current life, riders
// for the current main benefit, rider-to-rider and product-to-product links. Each is
// an ordered list of records with an integer cursor. Comparisons are exact.
#include <string>
#include <vector>

namespace vx {

struct TMainBenefits {
    std::string MainTableCode;
    std::string MainBnfType;
    std::string MainDescr;
    std::string MainTempBnfType;
    std::string MainTempCode;
    std::string FundingOption;
    std::string Category;
    std::string CategoryDescr;
};

struct TRiderBenefits {
    std::string MainTableCode;
    std::string RiderTableCode;
    std::string RiderBnfType;
    std::string RiderDescr;
    std::string RiderTempBnfType;
    std::string RiderTempCode;
    std::string RiderCategory;
    std::string RiderCategoryDescr;
};

struct TRiderToRider {
    std::string RiderTempCode;
    std::string RiderCompulsoryIndicator;  // "C" or "V"
};

struct TProductToProduct {
    std::string ProductTempCode;
    std::string ProductCompulsoryIndicator;
};

// The cursor of every list. The cursor may stand past the end (Eof); Eof is a
// signed comparison, so a cursor of -1 is not at the end. (Named Eof because EOF
// is a macro of the C library.)
template <typename TRecord>
class TCursorList {
public:
    int CurrentItem = 0;

    int Count() const { return static_cast<int>(items_.size()); }
    void ClearArray() {
        items_.clear();
        CurrentItem = 0;
    }
    void MoveFirst() { CurrentItem = 0; }
    void MoveNext() { ++CurrentItem; }
    bool Eof() const { return CurrentItem >= Count(); }

protected:
    void Append(TRecord r) {
        items_.push_back(std::move(r));
        CurrentItem = Count() - 1;
    }
    // The record at the cursor; with clampPastEnd a cursor at or past the end moves
    // to the last item first. Raises EArgumentOutOfRangeException outside the list.
    TRecord ItemAtCursor(bool clampPastEnd);
    template <typename Match>
    bool Find(Match match) {
        MoveFirst();
        while (!Eof()) {
            if (match(items_[static_cast<std::size_t>(CurrentItem)])) return true;
            MoveNext();
        }
        return false;
    }
    std::vector<TRecord> items_;
};

class TArrayMainBenefits : public TCursorList<TMainBenefits> {
public:
    const std::vector<TMainBenefits>& MainBnf() const { return items_; }
    void AddItem(std::string MainTableCode, std::string MainBnfType, std::string MainDescr,
                 std::string MainTempBnfType, std::string MainTempCode, std::string FundingOption,
                 std::string Category, std::string CategoryDescr);
    // Moves the cursor to the first item with both template code and type.
    bool AppearInValidMainBenefitsList(const std::string& MainTempCode, const std::string& MainTempBnfType);
    // A copy of the current item; past the end the cursor moves to the last one.
    TMainBenefits GetCurrentItem();
};

class TArrayRiderBenefits : public TCursorList<TRiderBenefits> {
public:
    const std::vector<TRiderBenefits>& RiderBnf() const { return items_; }
    void AddItem(std::string MainTableCode, std::string RiderTableCode, std::string RiderBnfType,
                 std::string RiderDescr, std::string RiderTempBnfType, std::string RiderTempCode,
                 std::string RiderCategory, std::string RiderCategoryDescr);
    bool AppearInValidRiderBenefitsList(const std::string& TempCode, const std::string& BnfType);
    // A copy of the current item; raises past the end.
    TRiderBenefits GetCurrentItem();
};

class TArrayRiderToRider : public TCursorList<TRiderToRider> {
public:
    const std::vector<TRiderToRider>& RdrToRdr() const { return items_; }
    void AddItem(std::string RiderTempCode, std::string RiderCompulsoryIndicator);
    bool AppearInRiderToRiderList(const std::string& TempCode);
    // A copy of the current item; raises past the end.
    TRiderToRider GetCurrentItem();
};

class TArrayProductToProduct : public TCursorList<TProductToProduct> {
public:
    const std::vector<TProductToProduct>& PrdToPrd() const { return items_; }
    void AddItem(std::string ProductTempCode, std::string ProductCompulsoryIndicator);
    bool AppearInProductToProductList(const std::string& TempCode);
    // A copy of the current item; past the end the cursor moves to the last one.
    TProductToProduct GetCurrentItem();
};

}  // namespace vx
