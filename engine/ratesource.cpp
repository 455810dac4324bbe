/*
 * Passes the engine's rate requests on to the data-access lookups, the MDIS routine and the
 * product definitions, and supplies the working vectors those need. The four methods that apply
 * accelerator, select or marital factors to a Base vector go through a memo first: they build a
 * key in per-thread text, and the memo adds the country and a digest of Base before it searches.
 * On a miss the lookup runs outside the memo's lock and its result is stored for later calls. The
 * memo is shared by all threads and drops its entries when the cache's generation changes.
 */
#include "engine/ratesource.h"

#include "engine/mdis.h"
#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/exceptions.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"

namespace vx::engine {

using L = TPMDatabaseLookups;

namespace {

// The factor vectors a lookup made of an input vector, kept beside the lookup-result
// cache while it stays the same: the cache's key for them holds a digest of the input,
// which costs more than the rest of the lookup. While the log keeps lines, only answers
// whose lookup ran while it kept them and logged nothing are used, so that the lookups'
// trace lines are all there whenever they are kept.
class TFactorMemo {
public:
    // key: the lookup's parts (TKey); into: a vector of the caller's that the answer
    // may take the room of (the input itself, given by value).
    template <class Compute>
    DArray Get(std::string& key, const DArray& input, Compute&& compute, DArray* into = nullptr) {
        // With the cache switched off nothing is searched or stored, and the key is left as the
        // caller built it.
        if (!TDBCache::Enabled()) return compute();
        // Read once, before the search, so that the test of a stored entry and the quiet mark of a
        // new one go by the same answer.
        const bool keeping = LogKeepsLines();
        // The country is not among the parts the callers give, so it is added here; without it an
        // answer found for one country could be handed out for another.
        key += '|';
        key += CountryCodeText();
        // Several inputs may share the other parts (the base and the AIDS rates of one
        // element): the input's bytes tell them apart, the exact compare below decides.
        std::uint64_t h = 1469598103934665603ull;
        // Mixes in one 64-bit pattern per value by xor and multiply. The unsigned product wraps on
        // overflow, which is well defined and part of the mixing.
        for (double v : input) {
            std::uint64_t bits;
            // Copying the bytes is the defined way to read a double's bit pattern; a pointer cast
            // would break the aliasing rules.
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        // The largest 64-bit number has 20 digits, so 24 characters suffice. to_chars writes no
        // closing zero, hence the append up to the end pointer it returns.
        char digits[24];
        key += '|';
        key.append(digits, std::to_chars(digits, digits + sizeof digits, h).ptr);
        {
            std::lock_guard<std::mutex> g(lock_);
            // Entries of an older generation are passed over here and cleared by the next store.
            if (generation_ == TDBCache::Generation()) {
                auto it = entries_.find(std::string_view(key));
                // The digest only narrows the search; the stored input has to equal this one value
                // by value. While the log keeps lines the entry must also be quiet: one stored
                // while it kept none has quiet false, so it is looked up again and replaced.
                if (it != entries_.end() && it->second.input == input && (!keeping || it->second.quiet)) {
                    if (!into) return it->second.result;
                    // For callers that pass their own Base as into, input and *into are the same
                    // vector. It may be overwritten only now, after the compare; its memory then
                    // moves on into the returned vector, which saves an allocation.
                    into->assign(it->second.result.begin(), it->second.result.end());
                    return std::move(*into);
                }
            }
        }
        // key refers to the thread's shared text, which the next TKey on this thread overwrites,
        // so the copy has to be made before compute runs.
        std::string keptKey = key;  // the computation may make keys of its own
        DArray kept = input;  // the lookups change their input vector in place
        // Counted per thread, so lines that other threads log meanwhile do not spoil the quiet
        // mark.
        const std::uint64_t linesBefore = LinesLoggedOnThisThread();
        // Runs without the lock: other threads need not wait for a slow lookup, and a lookup that
        // itself came back to the memo would not block on a mutex its own thread holds. Two
        // threads may thus compute the same answer; the later store replaces the earlier.
        DArray result = compute();
        const bool quiet = keeping && LinesLoggedOnThisThread() == linesBefore;
        std::lock_guard<std::mutex> g(lock_);
        const std::uint64_t now = TDBCache::Generation();
        // The table is emptied as a whole, either because the generation moved or because it
        // reached its limit; there is no removal of single entries.
        if (generation_ != now || entries_.size() >= kMaxEntries) {
            entries_.clear();
            generation_ = now;
        }
        // Assigning through the index also replaces an entry under the same key, such as one with
        // a different input but the same digest, or one that was not quiet. result is copied
        // because it is still to be returned.
        entries_[std::move(keptKey)] = {std::move(kept), result, quiet};
        return result;
    }

private:
    // is_transparent here, together with std::equal_to<> in the map, lets find take a string_view
    // without building a std::string.
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    // Bounds the memory: each entry holds two whole vectors besides its key.
    static constexpr std::size_t kMaxEntries = 4096;
    // Guards generation_ and entries_, which have to change together: generation_ tells which
    // state of the cache the entries belong to.
    std::mutex lock_;
    std::uint64_t generation_ = 0;
    // input is a copy taken before the lookup, so it holds the values as asked for, not as the
    // lookup left them.
    struct TEntry {
        DArray input, result;
        bool quiet;  // looked up while the log kept lines, and logged none
    };
    std::unordered_map<std::string, TEntry, THash, std::equal_to<>> entries_;
};

// The object is never deleted, so no destructor at exit can take it from code that still runs. The
// static pointer is set once, even when several threads arrive together.
TFactorMemo& FactorMemo() {
    static TFactorMemo* memo = new TFactorMemo;  // used until the very end of the process
    return *memo;
}

// The key parts of one lookup, "|" between them, written into this thread's key text
// (its room stays): valid until the next key is begun.
class TKey {
public:
    // assign drops the text of any earlier key, so two TKey objects on one thread share and
    // overwrite the same string. Finish with one before the next is begun.
    explicit TKey(std::string_view name) : text_(Scratch()) { text_.assign(name); }
    // The separator goes before each part, so a name "Select" with 5, 20 and "T1" reads
    // "Select|5|20|T1". It keeps 1 and 23 apart from 12 and 3.
    TKey& operator<<(std::string_view part) {
        text_ += '|';
        text_ += part;
        return *this;
    }
    // Sixteen characters hold any 32-bit number; the longest, -2147483648, takes 11.
    TKey& operator<<(std::int32_t part) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, part).ptr;
        text_ += '|';
        text_.append(digits, end);
        return *this;
    }
    // Handed out as a changeable reference, because Get appends the country and the digest to it
    // in place.
    std::string& Text() { return text_; }

private:
    static std::string& Scratch() {
        // One string per thread, so keys need no lock while they are built.
        thread_local std::string text;
        return text;
    }
    std::string& text_;
};

}  // namespace

DArray TRateSource::DecrementRates(std::int32_t Age, std::int32_t OutHigh, std::int32_t PackageCode,
                                   double IncomeIndex, std::string_view TableCode, std::string_view Gender,
                                   std::string_view SmokerStatus, std::string_view FundingOption) {
    // The lookup's working vectors keep their room from one call to the next.
    thread_local DArray base, low, lowIndex;
    // The result is returned by value; the three vectors are only working room and belong to this
    // thread.
    return L::LookupDecrementRates(Age, OutHigh, PackageCode, IncomeIndex, TableCode, Gender, SmokerStatus,
                                   FundingOption, base, low, lowIndex);
}

// Takes OutHigh before Age, unlike DecrementRates. Both are std::int32_t, so swapped arguments
// would compile.
DArray TRateSource::AidsDecrementRates(std::int32_t OutHigh, std::int32_t Age, std::int32_t CalendarYear,
                                       std::int32_t PackageCode, double IncomeIndex, std::string_view TableCode,
                                       std::string_view Gender, std::string_view FundingOption,
                                       const DArray& Natural) {
    // These are separate from the vectors of the same names in DecrementRates, so neither method
    // disturbs the other's.
    thread_local DArray base, low, lowIndex;
    return L::LookupADISDecrementRates(OutHigh, Age, CalendarYear, PackageCode, IncomeIndex, TableCode, Gender,
                                       FundingOption, Natural, base, low, lowIndex);
}

// Base comes by value because the lookup works on it in place. The caller's own vector is
// untouched unless it was moved in.
DArray TRateSource::AcceleratorFactor(std::string_view TableCode, std::string_view MainBnfType,
                                      std::string_view FundingOption, std::string_view DecType, std::int32_t Age,
                                      std::int32_t OutHigh, std::int32_t PackageCode, DArray Base) {
    TKey key("Accelerator");
    // Each argument besides Base has to be in the key; one left out would let calls that differ
    // only in it share an answer. Base itself enters through the digest.
    key << TableCode << MainBnfType << FundingOption << DecType << Age << OutHigh << PackageCode;
    // The lambda refers to the same Base that Get receives as input, which is why Get copies the
    // input before it calls the lambda.
    return FactorMemo().Get(
        key.Text(), Base,
        [&] {
            DArray factors;
            return L::LookupAcceleratorFactor(TableCode, MainBnfType, FundingOption, DecType, Age, OutHigh,
                                              PackageCode, Base, factors);
        },
        &Base);
}

DArray TRateSource::BaseSelectDiscount(std::string_view TableCode, std::string_view FundingOption, std::int32_t Age,
                                       std::int32_t OutHigh, std::int32_t PackageCode, std::int32_t SelectDuration,
                                       DArray Base) {
    // The name at the front keeps the methods apart: keys of "BaseSelect" and "Select" never
    // match, even with equal parts.
    TKey key("BaseSelect");
    key << TableCode << FundingOption << Age << OutHigh << PackageCode << SelectDuration;
    return FactorMemo().Get(
        key.Text(), Base,
        [&] {
            DArray discount;
            return L::LookupBaseSelectDiscount(TableCode, FundingOption, Age, OutHigh, PackageCode, SelectDuration,
                                               Base, discount);
        },
        &Base);
}

DArray TRateSource::MaritalDiscountFactors(std::int32_t Age, std::int32_t OutHigh, std::int32_t MaritalStatus,
                                           std::int32_t PackageCode, std::string_view Gender,
                                           std::string_view FundingOption, std::string_view TableCode,
                                           const DArray& Base) {
    TKey key("Marital");
    key << Age << OutHigh << MaritalStatus << PackageCode << Gender << FundingOption << TableCode;
    // Base is const here, so no vector is offered for reuse and a hit returns a fresh copy of the
    // stored result.
    return FactorMemo().Get(key.Text(), Base, [&] {
        DArray discount;
        return L::LookupMaritalDiscountFactors(Age, OutHigh, MaritalStatus, PackageCode, Gender, FundingOption,
                                               TableCode, Base, discount);
    });
}

DArray TRateSource::SelectDiscountFactors(std::int32_t SelectDuration, std::int32_t OutHigh, const DArray& Base,
                                          std::string_view TableCode) {
    TKey key("Select");
    // SelectDuration and OutHigh stand next to each other as numbers; their fixed order is what
    // tells 5 and 20 from 20 and 5.
    key << SelectDuration << OutHigh << TableCode;
    return FactorMemo().Get(key.Text(), Base, [&] {
        DArray discount;
        return L::LookupSelectDiscountFactors(SelectDuration, OutHigh, TableCode, Base, discount);
    });
}

double TRateSource::DisabilityLoading(std::string_view TableCode, std::string_view OccupationClass,
                                      std::string_view FundingOption, std::string_view DecType,
                                      std::int32_t PackageCode) {
    return L::LookupDisabilityLoading(TableCode, OccupationClass, FundingOption, DecType, PackageCode);
}

double TRateSource::DAFPricingFactor(std::string_view MainTableCode, std::string_view TableCode,
                                     std::string_view MainFundingOption, std::int32_t PackageCode,
                                     std::int32_t BenefitLevel) {
    return L::LookupDAFPricingFactor(MainTableCode, TableCode, MainFundingOption, PackageCode, BenefitLevel);
}

DArray TRateSource::MDISDiscount(std::string_view BnfType, std::string_view Gender, std::int32_t ANB,
                                 std::int32_t OutHigh, const DArray& Template) {
    // GetMDISDiscount delivers through its first parameter, so an empty vector is passed in and
    // then returned.
    DArray discounts;
    GetMDISDiscount(discounts, BnfType, Gender, ANB, OutHigh, Template);
    return discounts;
}

DArray TRateSource::PHIBaseDecrementalRates(std::string_view MainGrowthCode, std::string_view TableCode,
                                            std::string_view FundingOption, std::int32_t RetirementAge,
                                            std::int32_t WaitingPeriod, std::int32_t Age, std::int32_t PackageCode,
                                            std::int32_t TermHigh, double EscalationRate) {
    DArray base;
    return L::LookupPHIBaseDecrementalRates(MainGrowthCode, TableCode, FundingOption, RetirementAge, WaitingPeriod,
                                            Age, PackageCode, TermHigh, EscalationRate, base);
}

DArray TRateSource::PHIFUPRDecrementalRates(std::string_view TableCode, std::string_view MainGrowthCode,
                                            std::string_view Gender, std::string_view FundingOption,
                                            std::string_view SmokerStatus, std::int32_t PackageCode, std::int32_t Age,
                                            std::int32_t TermHigh, double EscalationRate, double IncomeIndex) {
    DArray base, low;
    return L::LookupPHIFUPRDecementalRates(TableCode, MainGrowthCode, Gender, FundingOption, SmokerStatus,
                                           PackageCode, Age, TermHigh, EscalationRate, IncomeIndex, base, low, {});
}

DArray TRateSource::PHITIRPDecrementRates(std::string_view FundingOption, std::string_view TableCode,
                                          std::string_view MainGrowthCode, std::int32_t PackageCode,
                                          std::int32_t WaitingPeriod, std::int32_t RetirementAge,
                                          std::int32_t PaymentTerm, std::int32_t Age, std::int32_t TermHigh,
                                          double EscalationRate) {
    DArray base;
    // PaymentTerm is passed twice, in its place among the ages and terms and again as the last
    // argument.
    return L::LookupPHITIRPDecrementRates(FundingOption, TableCode, MainGrowthCode, PackageCode, WaitingPeriod,
                                          RetirementAge, PaymentTerm, Age, TermHigh, EscalationRate, base,
                                          PaymentTerm);
}

void TRateSource::SmokingAndGenderFactors(std::string_view TableCode, std::string_view FundingOption,
                                          std::int32_t PackageCode, double& SmokingFactor, double& GenderAdjust) {
    // The two results are written straight into the caller's variables; in the lookup they stand
    // before PackageCode, not after it as here.
    L::LookupSmokingAndGenderFactors(TableCode, FundingOption, SmokingFactor, GenderAdjust, PackageCode);
}

DArray TRateSource::PHIDiscountRates(std::int32_t Age, std::int32_t TermHigh, std::int32_t PackageCode,
                                     std::string_view TableCode, std::string_view FundingOption, double IncomeIndex,
                                     double Disload, const DArray& Base) {
    // Filled for the lookup's use only and dropped on return; the caller gets just the returned
    // vector.
    DArray natural;
    return L::LookupPHIDiscountRates(Age, TermHigh, PackageCode, TableCode, FundingOption, IncomeIndex, Disload, Base,
                                     natural);
}

double TRateSource::YearlyAdjustFactor() { return L::LookupYearlyAdjustFactor(); }

double TRateSource::CompulsoryGrowth(std::string_view FundingOption) { return L::LookupCompulsoryGrowth(FundingOption); }

double TRateSource::InterestRate(std::span<const TBenefit> Benefits, std::int32_t K, std::int32_t MainIndex,
                                 std::int32_t ANB, std::int32_t CPICount) {
    return L::LookupInterestRate(Benefits, K, MainIndex, ANB, CPICount);
}

double TRateSource::TableValue(std::span<const TBenefit> Benefits, std::string_view Gender, std::int32_t K,
                               std::int32_t ANB) {
    return L::LookupTableValue(Benefits, Gender, K, ANB);
}

double TRateSource::V1() { return L::LookupV1(); }
double TRateSource::V2() { return L::LookupV2(); }

void TRateSource::ELowEHighE1L(double PostClaimGrowth, double& ELow, double& EHigh, double& E1, double& Lv) {
    L::LookupELow_EHigh_E1_l(PostClaimGrowth, ELow, EHigh, E1, Lv);
}

DArray TRateSource::FCODiscountRates(double IncomeIndex, std::int32_t Age, std::int32_t N, std::int32_t PackageCode,
                                     std::string_view TableCode) {
    return L::LookupFCODiscountRates(IncomeIndex, Age, N, PackageCode, TableCode);
}

double TRateSource::FutureCoverPercentage(std::int32_t Age, std::int32_t N, std::int32_t PackageCode,
                                          std::string_view TableCode) {
    return L::LookupFutureCoverPercentage(Age, N, PackageCode, TableCode);
}

double TRateSource::SmokerAdjustmentFactor(std::int32_t Age, std::int32_t PackageCode, std::string_view SmokerStatus,
                                           std::string_view TableCode) {
    return L::LookupSmokerAdjustmentFactor(Age, PackageCode, SmokerStatus, TableCode);
}

double TRateSource::GenderAdjustmentFactor(std::int32_t Age, std::int32_t PackageCode, std::string_view Gender,
                                           std::string_view TableCode) {
    return L::LookupGenderAdjustmetFactor(Age, PackageCode, Gender, TableCode);
}

double TRateSource::OccupationalAdjustmentFactor(std::string_view OccupationClass, std::string_view TableCode,
                                                 std::int32_t PackageCode) {
    return L::LookupOccupationalAdjustmentFactor(OccupationClass, TableCode, PackageCode);
}

// This and the next method ask the product definitions, not the lookups behind L. The sequence
// returned here has the type the next one takes as Sequence.
std::int32_t TRateSource::LifeStageSequence(std::int32_t PackageCode, std::string_view TableCode,
                                            std::string_view FundingOption) {
    return TPMDefinitionDSNImpl::GetSequenceNumberForLifeStages(PackageCode, TableCode, FundingOption);
}

bool TRateSource::LifeStagePricingGrowth(std::int32_t PackageCode, std::string_view GuaranteeOption,
                                         std::string_view TableCode, std::int32_t ANB, std::int32_t Sequence,
                                         double& PricingGrowth) {
    // The definitions give back two growth rates; actual is received because the call needs a
    // place for it and is then dropped, so only PricingGrowth reaches the caller.
    double actual = 0;
    return TPMDefinitionDSNImpl::GetLifeStageGrowthRates(PackageCode, GuaranteeOption, TableCode, ANB, Sequence,
                                                         PricingGrowth, actual);
}

TRateSource& ProductModelRates() {
    // Created on the first call and the same object for each caller. The class has no data members
    // of its own, so sharing it between threads shares no state through it.
    static TRateSource source;
    return source;
}

}  // namespace vx::engine
