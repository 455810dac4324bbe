#pragma once
// Values the product rules read once and keep for the run (the tariff date, VAT, the
// longevity rates). A kept value holds only for the country, the environment and the
// product-model database it was read under: when any of them changes it is read
// again, so no answer of one country or one database is served for another.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace vx {

// What a kept value was read under.
struct TKeptValueStamp {
    std::string CountryCode;
    std::string Environment;
    std::string Database;             // the file of derozi.db3
    std::uintptr_t Connection = 0;    // and its connection
    std::uint64_t Generation = 0;
    friend bool operator==(const TKeptValueStamp&, const TKeptValueStamp&) = default;
};

TKeptValueStamp CurrentKeptValueStamp();
// stamp == CurrentKeptValueStamp(), without making the current stamp (asked at every
// read of a kept value).
bool IsCurrentKeptValueStamp(const TKeptValueStamp& stamp);

// Forgets every kept value (after the product-model database is replaced in place).
void ForgetKeptProductValues();

template <typename T>
class TKeptValue {
public:
    // The value when it was kept under the current stamp.
    std::optional<T> Get() const {
        if (value_ && IsCurrentKeptValueStamp(stamp_)) return value_;
        return std::nullopt;
    }
    void Keep(T value) {
        stamp_ = CurrentKeptValueStamp();
        value_ = std::move(value);
    }
    void Forget() { value_.reset(); }

private:
    TKeptValueStamp stamp_;
    std::optional<T> value_;
};

// Answers kept by their question, all of them under one stamp: a change of the
// stamp forgets them all. Safe from any thread.
template <typename K, typename V>
class TKeptAnswers {
public:
    std::optional<V> Get(const K& key) {
        std::lock_guard<std::mutex> g(lock_);
        if (!IsCurrentKeptValueStamp(stamp_)) return std::nullopt;
        const auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void Keep(const K& key, V value) {
        TKeptValueStamp now = CurrentKeptValueStamp();
        std::lock_guard<std::mutex> g(lock_);
        if (!(stamp_ == now)) {
            values_.clear();
            stamp_ = std::move(now);
        }
        values_.insert_or_assign(key, std::move(value));
    }

private:
    std::mutex lock_;
    TKeptValueStamp stamp_;
    std::map<K, V> values_;
};

}  // namespace vx
