// Decrement-rate vectors of the premium engine: base and AIDS rates interpolated by
// income index, and the income-protection base, FUPR and TIRP rates. One element per
// age from the first age of the range.
#include <cmath>
#include <functional>
#include <initializer_list>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmratesql.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

// Stored rates and income indices compare within this tolerance, never with "=".
constexpr const char* kTol = "1e-9";

// One row of a rate table as the pair walk needs it. A null index or rate has become 0 by the time
// it is here.
struct TRateRow {
    std::int64_t age = 0;
    double index = 0;
    double rate = 0;
};

// The pair walk: each age's one or two rows (bracket indices ascending) give the
// interpolated rate; the first row of the age goes to LowBaseQ and LowIndex. Two rows
// are only paired within one age, so a gap in the table never shifts the ages.
// Returns the number of ages filled; BaseQ must hold at least as many entries.
std::size_t PairWalk(const std::vector<TRateRow>& rows, double incomeIndex, TDoubleArray& BaseQ,
                     TDoubleArray& LowBaseQ, TDoubleArray& LowIndex, std::size_t limit) {
    // i counts ages and r counts rows. With rows for age 40 at indices 1 and 2, age 41 at 1, and
    // age 42 at 1 and 2, r moves by 2, 1 and 2, and three ages are filled. The rows must be sorted
    // by age and then index, with an index no more than once per age; a repeated one would be
    // taken for a further age.
    std::size_t i = 0;
    for (std::size_t r = 0; r < rows.size() && i < limit; ++i) {
        const TRateRow& low = rows[r];
        // Written at the same position as BaseQ, so the two low vectors need room for as many
        // entries as there are ages.
        LowBaseQ[i] = low.rate;
        LowIndex[i] = low.index;
        ++r;
        // r already points at the following row here, hence the bounds test before its age is
        // compared.
        if (r < rows.size() && rows[r].age == low.age && rows[r].index != low.index) {
            BaseQ[i] = TPMDatabaseLookups::Interpolate(low.index, rows[r].index, incomeIndex, low.rate, rows[r].rate);
            ++r;
        } else {
            // A lone row serves as both ends of the bracket. This happens when the income index is
            // itself tabled or lies outside the table.
            BaseQ[i] = TPMDatabaseLookups::Interpolate(low.index, low.index, incomeIndex, low.rate, low.rate);
        }
    }
    return i;
}

// The statement must name its columns Age, IncIndex and DecrementRate. The rows are copied out, so
// they outlive the query, and their order is that of the statement.
std::vector<TRateRow> ReadRows(TQuery& q) {
    std::vector<TRateRow> rows;
    for (q.First(); !q.Eof(); q.Next()) {
        TRateRow r;
        r.age = q.FieldByName("Age").AsInteger();
        const TField& index = q.FieldByName("IncIndex");
        r.index = index.IsNull() ? 0.0 : index.AsFloat();
        const TField& rate = q.FieldByName("DecrementRate");
        r.rate = rate.IsNull() ? 0.0 : rate.AsFloat();
        rows.push_back(r);
    }
    return rows;
}

std::vector<double> RateColumn(TQuery& q, std::string_view column) {
    std::vector<double> v;
    for (q.First(); !q.Eof(); q.Next()) {
        const TField& f = q.FieldByName(column);
        // A null rate becomes 0 and is not skipped, because the position in the vector stands for
        // the age and a missing element would shift those after it.
        v.push_back(f.IsNull() ? 0.0 : f.AsFloat());
    }
    return v;
}

// Decoded vectors kept beside the cache, so that a warm lookup does not parse its
// text again; valid while the cache has not changed since. Looked up by the key's
// text as it is, without a copy.
struct TVectorMemoHash {
    using is_transparent = void;
    // A std::string and a std::string_view of the same text have the same hash by the standard.
    // Together with the transparent std::equal_to<> of the map, that allows a search by view
    // without making a string.
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
// Holds the vectors of one cache generation at a time. Both methods take the lock themselves, so a
// caller must not hold it.
struct TVectorMemo {
    std::mutex lock;
    std::uint64_t generation = 0;
    // An entry has one vector per section, in the order of the section list of its lookup.
    std::unordered_map<std::string, std::vector<TDoubleArray>, TVectorMemoHash, std::equal_to<>> entries;

    // Fills the outputs given (null ones are skipped), keeping their room.
    bool Get(std::string_view key, std::initializer_list<TDoubleArray*> out) {
        std::lock_guard<std::mutex> g(lock);
        // After a change of the cache the entries are dropped at once, but the generation is left
        // as it was; the next Put brings it up to date. Until then further calls simply miss.
        if (generation != TDBCache::Generation()) {
            entries.clear();
            return false;
        }
        auto it = entries.find(key);
        // An entry with another number of vectors counts as a miss, so the indexing below stays
        // within it.
        if (it == entries.end() || it->second.size() != out.size()) return false;
        std::size_t i = 0;
        for (TDoubleArray* o : out) {
            // Copies into the caller's vector and reuses its capacity, so repeated lookups with
            // the same outputs need not allocate.
            if (o) o->assign(it->second[i].begin(), it->second[i].end());
            ++i;
        }
        return true;
    }
    void Put(std::string_view key, std::vector<TDoubleArray> values) {
        // With the cache off nothing is kept here either; otherwise the memo would go on answering
        // on its own.
        if (!TDBCache::Enabled()) return;
        std::lock_guard<std::mutex> g(lock);
        // The generation is taken after the caller has done its own cache stores, so a change
        // those stores may cause does not make the new entry stale.
        const std::uint64_t now = TDBCache::Generation();
        if (generation != now) {
            entries.clear();
            generation = now;
        }
        // The find comes first so that a key already present is replaced without building a string
        // for it.
        auto it = entries.find(key);
        if (it != entries.end()) it->second = std::move(values);
        else entries.emplace(std::string(key), std::move(values));
    }
};

TVectorMemo& VectorMemo() {
    static TVectorMemo* m = new TVectorMemo;  // used until the very end of the process
    return *m;
}

// The memo's key of a cache key: the first section, a separator and the key, in a
// text of this thread kept for it.
std::string_view VectorMemoKey(std::string_view section, std::string_view key) {
    thread_local std::string text;
    // The result is a view of this buffer and holds until the next call on the same thread. It has
    // to be used at once and never stored; Put makes its own copy of the key.
    text.assign(section);
    // The separator keeps the join unambiguous: section "ab" with key "c" differs from section "a"
    // with key "bc".
    text += '\x1f';
    text += key;
    return text;
}

// Vectors cached together under one key in several sections: a hit needs every one.
bool CachedVectors(const std::vector<std::string_view>& sections, std::string_view key,
                   std::initializer_list<TDoubleArray*> out) {
    if (key.empty()) return false;  // the cache is off
    // The first section stands for the whole group in the memo, so two lookups must not share
    // their first section.
    if (VectorMemo().Get(VectorMemoKey(sections.front(), key), out)) return true;
    // The vectors are collected here first, and the outputs are written once all sections have
    // been found. A miss halfway leaves the caller's vectors untouched.
    std::vector<TDoubleArray> read;
    for (std::string_view section : sections) {
        const auto hit = pmframe::CacheFind(section, key);
        if (!hit) return false;
        read.push_back(TDBCache::SplitFloats(*hit));
    }
    std::size_t i = 0;
    for (TDoubleArray* o : out) {
        // The outputs are matched to the sections by position, so there may be no more outputs
        // than sections. A null output is skipped but its section must still be found.
        if (o) *o = read[i];
        ++i;
    }
    // Comes after the copies to the outputs, since the move empties the collected vectors. The
    // next lookup with this key can then skip the text.
    VectorMemo().Put(VectorMemoKey(sections.front(), key), std::move(read));
    return true;
}

// Values and sections go together by position, and there must be at least one value for each
// section. The order must be the one CachedVectors is given, or a later hit would fill the wrong
// outputs.
void StoreVectors(const std::vector<std::string_view>& sections, const std::string& key,
                  const std::vector<const TDoubleArray*>& values) {
    if (key.empty()) return;
    std::vector<TDoubleArray> kept;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        pmframe::CacheStore(sections[i], key, TDBCache::JoinFloats(*values[i]));
        // A copy goes to the memo, because the values belong to the caller, who may change them
        // afterwards.
        kept.push_back(*values[i]);
    }
    VectorMemo().Put(VectorMemoKey(sections.front(), key), std::move(kept));
}

// The growth type "NONE" stands for rows without a growth type.
std::string GrowthType(std::string_view code, bool ignoreCase) {
    // With ignoreCase the text "None" also becomes empty; without it, "None" is passed on
    // unchanged and is matched as an ordinary growth type. The TIRP lookup ignores case, the base
    // and FUPR lookups do not.
    if (ignoreCase ? UpperCase(code) == "NONE" : code == "NONE") return std::string();
    return std::string(code);
}

// The one rate set of a lookup: the earliest rate date on or after the tariff among
// the rows of the product's sequence, so that a later set never mixes in.
struct TRateSet {
    std::int64_t sequence = 0;
    // Kept as the text the database gave and bound again as text, so the equality in the rate
    // statements compares the same form.
    std::string rateDate;
    // While this is false the other two members mean nothing, and the lookups skip their rate
    // queries.
    bool found = false;
};

// Table and column names become part of the statement, as they cannot be parameters, so they must
// be fixed names from the code. The product's values are bound.
TRateSet EffectiveRateSet(std::string_view table, std::string_view seqColumn, std::string_view dateColumn,
                          std::string_view productColumn, std::string_view TableCode, std::string_view FundingOption,
                          std::int32_t PackageCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    const std::string seq(seqColumn), date(dateColumn);
    // With sets dated 2010 and 2012 and a tariff date in 2011, the minimum over the later dates
    // gives the 2012 set. The inner select is tied to the sequence of the product row b.
    q->SetSQL("select b." + std::string(productColumn) + " as Seq, (select min(a." + date + ") from " +
              std::string(table) + " a, fpdrtdrupf c where a." + seq + " = b." + std::string(productColumn) +
              " and a." + date + " >= c.rdtrtedte) as RateDate from fpdprdrlpf b where " +
              pmratesql::ProductRowFilters("b") + " order by b.prdrtedte desc");
    // Supplies the parameters that ProductRowFilters put in the statement, so the two calls belong
    // together and the binding must follow SetSQL.
    pmratesql::BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->Open();
    TRateSet set;
    if (q->IsEmpty()) return set;
    q->First();
    // Just the newest product row is looked at. If it has no sequence, or no set is dated on or
    // after the tariff, the answer is "not found" and an older product row is not tried.
    if (q->FieldByName("Seq").IsNull() || q->FieldByName("RateDate").IsNull()) return set;
    set.sequence = q->FieldByName("Seq").AsInteger();
    set.rateDate = q->FieldByName("RateDate").AsString();
    set.found = true;
    return set;
}

}  // namespace

TDoubleArray TPMDatabaseLookups::LookupDecrementRates(std::int32_t ANB, std::int32_t OutTerm, std::int32_t PackageCode,
                                                      double IncomeIndex, std::string_view BenefitTableCode,
                                                      std::string_view Gender, std::string_view SmokingStatus,
                                                      std::string_view FundingOption, TDoubleArray& BaseQ,
                                                      TDoubleArray& LowBaseQ, TDoubleArray& LowIndex) {
    // The order must match the output lists given to CachedVectors and StoreVectors below.
    static const std::vector<std::string_view> sections = {
        "LookupDecrementRatesBaseQ", "LookupDecrementRatesLowBaseQ", "LookupDecrementRatesLowIndex"};
    {
        // The arguments and their order must be the same as for the key further down. If they
        // differed, the result would be stored under a text this search never asks for.
        const std::string& scratch = pmframe::ScratchCacheKey(ANB, OutTerm, PackageCode, IncomeIndex, BenefitTableCode,
                                                              Gender, SmokingStatus, FundingOption);
        if (CachedVectors(sections, scratch, {&BaseQ, &LowBaseQ, &LowIndex})) return BaseQ;
    }
    // A string of its own, made after a miss, which holds through the queries until the vectors
    // are stored.
    const std::string key = pmframe::CacheKey(ANB, OutTerm, PackageCode, IncomeIndex, BenefitTableCode, Gender,
                                              SmokingStatus, FundingOption);

    std::vector<TRateRow> rows;
    const TRateSet set =
        EffectiveRateSet("fpdbasdtpf", "basseqnce", "basrtedte", "prdbasdsq", BenefitTableCode, FundingOption,
                         PackageCode);
    // Without a rate set the rows stay empty, all three outputs become empty, and that empty
    // result is stored as well.
    if (set.found) {
        TQueryHandle q = pmframe::ProductModelQuery();
        // The bracket: the tabled indices either side of the income index at the first
        // age, then used for every age.
        const std::string same =
            "from fpdbasdtpf x where x.basseqnce = :Seq and x.basrtedte = :RateDate and x.basagenxb = :ANBStart "
            "and x.basgender = :Gender and x.bassmkind = :Smoker and x.basincidx ";
        // With indices 1, 2 and 3 tabled at the first age, an income index of 2.4 selects 2 and 3,
        // and 2 selects the single index 2. For 3.5 there is no index above, the minimum is null,
        // its comparison fails and index 3 remains alone. The sort by age and index is what
        // PairWalk relies on.
        q->SetSQL(std::string("select a.basagenxb as Age, a.basincidx as IncIndex, a.basdecrte as DecrementRate "
                              "from fpdbasdtpf a where a.basseqnce = :Seq and a.basrtedte = :RateDate "
                              "and a.basagenxb between :ANBStart and :ANBEnd and a.basgender = :Gender "
                              "and a.bassmkind = :Smoker and (abs(a.basincidx - (select max(x.basincidx) ") +
                  same + "<= :IncomeIndex + " + kTol + ")) < " + kTol + " or abs(a.basincidx - (select min(x.basincidx) " +
                  same + ">= :IncomeIndex - " + kTol + ")) < " + kTol + ") order by a.basagenxb, a.basincidx");
        q->ParamByName("Seq").SetAsInteger(set.sequence);
        q->ParamByName("RateDate").SetAsString(set.rateDate);
        q->ParamByName("ANBStart").SetAsInteger(ANB);
        // Widened before the addition so that it cannot overflow. Both ends count: age 30 with a
        // term of 10 asks for ages 30 to 40, eleven in all.
        q->ParamByName("ANBEnd").SetAsInteger(static_cast<std::int64_t>(ANB) + OutTerm);
        q->ParamByName("Gender").SetAsString(Gender);
        q->ParamByName("Smoker").SetAsString(SmokingStatus);
        q->ParamByName("IncomeIndex").SetAsFloat(IncomeIndex);
        q->Open();
        rows = ReadRows(*q);
    }
    // The number of rows is the most entries the walk can fill, as it uses at least one row per
    // age.
    BaseQ.assign(rows.size(), 0.0);
    LowBaseQ.assign(rows.size(), 0.0);
    LowIndex.assign(rows.size(), 0.0);
    // BaseQ is cut to the ages filled, while the two low vectors keep one entry per row with zeros
    // at the end. For 11 ages of two rows each, BaseQ has 11 entries and the others 22, so the
    // number of ages is to be taken from BaseQ.
    BaseQ.resize(PairWalk(rows, IncomeIndex, BaseQ, LowBaseQ, LowIndex, rows.size()));
    StoreVectors(sections, key, {&BaseQ, &LowBaseQ, &LowIndex});
    LogValues(std::string(BenefitTableCode) + " PHI Base decrement rates", BaseQ);
    LogValues(std::string(BenefitTableCode) + " Base decrement array:", BaseQ);
    return BaseQ;
}

TDoubleArray TPMDatabaseLookups::LookupADISDecrementRates(std::int32_t OutTerm, std::int32_t ANB,
                                                          std::int32_t CalenderYear, std::int32_t PackageCode,
                                                          double IncomeIndex, std::string_view BenefitTableCode,
                                                          std::string_view Gender, std::string_view FundingOption,
                                                          const TDoubleArray& NaturalQ, TDoubleArray& BaseQ,
                                                          TDoubleArray& LowBaseQ, TDoubleArray& LowIndex) {
    static const std::vector<std::string_view> sections = {
        "LookupADISDecrementRatesBaseQ", "LookupADISDecrementRatesLowBaseQ", "LookupADISDecrementRatesLowIndex"};
    {
        const std::string& scratch = pmframe::ScratchCacheKey(OutTerm, ANB, CalenderYear, PackageCode, IncomeIndex,
                                                              BenefitTableCode, Gender, FundingOption);
        if (CachedVectors(sections, scratch, {&BaseQ, &LowBaseQ, &LowIndex})) return BaseQ;
    }
    const std::string key = pmframe::CacheKey(OutTerm, ANB, CalenderYear, PackageCode, IncomeIndex, BenefitTableCode,
                                              Gender, FundingOption);

    // The length follows NaturalQ and not the rows found, so the result lines up with the caller's
    // natural rates age by age. Without any rows it stays all zeros.
    BaseQ.assign(NaturalQ.size(), 0.0);
    const std::int64_t anbEnd = static_cast<std::int64_t>(ANB) + OutTerm;
    std::vector<TRateRow> rows;
    const TRateSet set = EffectiveRateSet("fpdaidstpf", "aidseqnce", "aidrtedte", "prdaiddsq", BenefitTableCode,
                                          FundingOption, PackageCode);
    if (set.found) {
        // Binds the three parameters that every AIDS statement here shares; the year, age and
        // index parameters are left to the place that uses them.
        const auto bind = [&](TQuery& q) {
            q.ParamByName("Seq").SetAsInteger(set.sequence);
            q.ParamByName("RateDate").SetAsString(set.rateDate);
            q.ParamByName("Gender").SetAsString(Gender);
        };
        // Written for the alias x of the subqueries; the outer select repeats the same conditions
        // for its alias a.
        const std::string base = "x.aidseqnce = :Seq and x.aidrtedte = :RateDate and x.aidgender = :Gender";
        // The rows of one year condition, with the bracket taken at the bracket age in
        // the calculation year.
        const auto readRows = [&](const std::string& yearCondition, std::int64_t fromAge,
                                  const std::function<void(TQuery&)>& bindYear) {
            // The bracket is looked up in CalenderYear even though the rows may come from other
            // years. The same two indices then hold for the whole range read.
            const std::string same = "from fpdaidstpf x where " + base +
                                     " and x.aidagenxb = :BracketAge and x.aidclyear = :CalenderYear and x.aidincidx ";
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select a.aidagenxb as Age, a.aidincidx as IncIndex, a.aiddecrte as DecrementRate "
                      "from fpdaidstpf a where a.aidseqnce = :Seq and a.aidrtedte = :RateDate "
                      "and a.aidgender = :Gender and a.aidagenxb between :ANBStart and :ANBEnd and " +
                      yearCondition + " and (abs(a.aidincidx - (select max(x.aidincidx) " + same + "<= :IncomeIndex + " +
                      kTol + ")) < " + kTol + " or abs(a.aidincidx - (select min(x.aidincidx) " + same +
                      ">= :IncomeIndex - " + kTol + ")) < " + kTol + ") order by a.aidagenxb, a.aidincidx");
            bind(*q);
            q->ParamByName("ANBStart").SetAsInteger(fromAge);
            q->ParamByName("ANBEnd").SetAsInteger(anbEnd);
            // The bracket age is the first age of the range being read, so the second call takes
            // its bracket at a later age than the first.
            q->ParamByName("BracketAge").SetAsInteger(fromAge);
            q->ParamByName("CalenderYear").SetAsInteger(CalenderYear);
            q->ParamByName("IncomeIndex").SetAsFloat(IncomeIndex);
            // Called after the common parameters and before Open, so that a year condition can
            // bring a parameter of its own.
            bindYear(*q);
            q->Open();
            const std::vector<TRateRow> read = ReadRows(*q);
            // Appended, not replaced: the cohort's rows stay in front and the rows of the last
            // year follow with higher ages, which keeps the ages ascending for PairWalk.
            rows.insert(rows.end(), read.begin(), read.end());
        };
        // The cohort: the first age in 2002, one calendar year per year of age.
        readRows("(a.aidclyear - a.aidagenxb) = (2002 - :ANBStart)", ANB, [](TQuery&) {});

        // The last tabled year of the bracket's index at the first age.
        double bracket = 0;
        {
            // The highest index not above the income index is preferred; if the income index lies
            // below the whole table, the lowest index is taken. If neither exists the bracket
            // stays 0.
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select (select max(x.aidincidx) from fpdaidstpf x where " + base +
                      " and x.aidagenxb = :ANB and x.aidclyear = :CalenderYear and x.aidincidx <= :IncomeIndex + " +
                      kTol + ") as Below, (select min(x.aidincidx) from fpdaidstpf x where " + base +
                      " and x.aidagenxb = :ANB and x.aidclyear = :CalenderYear) as Lowest");
            bind(*q);
            q->ParamByName("ANB").SetAsInteger(ANB);
            q->ParamByName("CalenderYear").SetAsInteger(CalenderYear);
            q->ParamByName("IncomeIndex").SetAsFloat(IncomeIndex);
            q->Open();
            q->First();
            if (!q->FieldByName("Below").IsNull())
                bracket = q->FieldByName("Below").AsFloat();
            else if (!q->FieldByName("Lowest").IsNull())
                bracket = q->FieldByName("Lowest").AsFloat();
        }
        std::int64_t lastYear = 0;
        {
            // The last year is sought for that one index at the first age. Floating-point indices
            // are compared with the tolerance, as elsewhere.
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select max(x.aidclyear) as MaxYear from fpdaidstpf x where " + base +
                      " and x.aidagenxb = :ANB and abs(x.aidincidx - :Bracket) < " + kTol);
            bind(*q);
            q->ParamByName("ANB").SetAsInteger(ANB);
            q->ParamByName("Bracket").SetAsFloat(bracket);
            q->Open();
            lastYear = pmframe::FirstInteger(*q, "MaxYear");
        }
        // Ages past the table's last year take that year's rates.
        if (2002 + static_cast<std::int64_t>(OutTerm) >= lastYear && lastYear > 0) {
            // For age 40, term 10 and a last year of 2007, the cohort covers ages 40 to 45 in 2002
            // to 2007, and this gives 40 + 2007 - 2001 = 46, the first age past it. Ages 46 to 50
            // are then read from 2007. With a term of 5 the range would be 46 to 45 and select
            // nothing.
            const std::int64_t from = ANB + lastYear - 2001;
            readRows("a.aidclyear = :MaxYear", from,
                     [&](TQuery& q) { q.ParamByName("MaxYear").SetAsInteger(lastYear); });
        }
    }
    if (!rows.empty()) {
        LowBaseQ.assign(rows.size(), 0.0);
        LowIndex.assign(rows.size(), 0.0);
        // The limit is the length of BaseQ, so rows for ages beyond the natural rates are left
        // unused and the vector is never overrun.
        const std::size_t filled = PairWalk(rows, IncomeIndex, BaseQ, LowBaseQ, LowIndex, BaseQ.size());
        // Ages left over repeat the last rate found: with 11 entries and 8 filled, entries 8 to 10
        // take the value of entry 7. The test on i keeps the index i - 1 valid when nothing was
        // filled.
        for (std::size_t i = filled; i < BaseQ.size() && i > 0; ++i) BaseQ[i] = BaseQ[i - 1];
    }
    StoreVectors(sections, key, {&BaseQ, &LowBaseQ, &LowIndex});
    LogValues(std::string(BenefitTableCode) + "Aids decrement rates:", BaseQ);
    return BaseQ;
}

TDoubleArray TPMDatabaseLookups::LookupPHIBaseDecrementalRates(std::string_view MainGrowthTypeCode,
                                                               std::string_view BenefitTableCode,
                                                               std::string_view FundingOption,
                                                               std::int32_t PHIRetirementAge,
                                                               std::int32_t PHIWaitingPeriod, std::int32_t ANB,
                                                               std::int32_t PackageCode, std::int32_t BenefitTerm,
                                                               double PHIEscalationRate, TDoubleArray& BaseQ) {
    static const std::vector<std::string_view> sections = {"LookupPHIBaseDecrementalRates"};
    const std::string key = pmframe::CacheKey(MainGrowthTypeCode, BenefitTableCode, FundingOption, PHIRetirementAge,
                                              PHIWaitingPeriod, ANB, PackageCode, BenefitTerm, PHIEscalationRate);
    if (CachedVectors(sections, key, {&BaseQ})) return BaseQ;
    TQueryHandle q = pmframe::ProductModelQuery();
    // Takes rates dated exactly at the tariff, unlike EffectiveRateSet, which accepts a later
    // date. There is no income index here, so the tabled rate is used without interpolation. The
    // age itself is not selected; the sort by age is what gives an element its meaning.
    q->SetSQL("select a.pbodecrte as PHIBaseRate from fpdphibopf a, fpdprdrlpf b, fpdrtdrupf c "
              "where a.pbortedte = c.rdtrtedte and a.pboseqnce = b.prdphbosq "
              "and a.pboagenxb between :ANBStart and :ANBEnd and abs(a.pboescrte - :Escalation) < " +
              std::string(kTol) + " and a.pboretage = :RetirementAge and a.pbowaitpr = :WaitingPeriod "
              "and a.pbogrwtyp = :GrowthType and " + pmratesql::ProductRowFilters("b") +
              " order by a.pboagenxb, b.prdrtedte desc");
    pmratesql::BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
    q->ParamByName("ANBStart").SetAsInteger(ANB);
    q->ParamByName("ANBEnd").SetAsInteger(static_cast<std::int64_t>(ANB) + BenefitTerm);
    q->ParamByName("Escalation").SetAsFloat(PHIEscalationRate);
    q->ParamByName("RetirementAge").SetAsInteger(PHIRetirementAge);
    q->ParamByName("WaitingPeriod").SetAsInteger(PHIWaitingPeriod);
    // Rows without a growth type are matched by an empty text, so "NONE" must be translated before
    // it is bound.
    q->ParamByName("GrowthType").SetAsString(GrowthType(MainGrowthTypeCode, false));
    q->Open();
    BaseQ = RateColumn(*q, "PHIBaseRate");
    StoreVectors(sections, key, {&BaseQ});
    LogValues(std::string(BenefitTableCode) + " PHI Base decrement rates", BaseQ);
    return BaseQ;
}

// This lookup does not use the cache and queries at each call. LowIndex is passed by value: it is
// a working vector for PairWalk and its content does not reach the caller, whereas BaseQ and
// LowBaseQ do.
TDoubleArray TPMDatabaseLookups::LookupPHIFUPRDecementalRates(
    std::string_view BenefitTableCode, std::string_view MainGrowthTypeCode, std::string_view Gender,
    std::string_view FundingOption, std::string_view SmokingStatus, std::int32_t PackageCode, std::int32_t ANB,
    std::int32_t BenefitTerm, double PHIEscalationRate, double IncomeIndex, TDoubleArray& BaseQ,
    TDoubleArray& LowBaseQ, TDoubleArray LowIndex) {
    TQueryHandle q = pmframe::ProductModelQuery();
    const std::string conditions =
        "c.prdrtedte = b.rdtrtedte and b.rdtrtedte = x.fuprtedte and c.prdfupseq = x.fupfupseq "
        "and abs(x.fupescrte - :Escalation) < " +
        std::string(kTol) + " and x.fupgender = :Gender and x.fupgrwtyp = :GrowthType and x.fupsmksts = :Smoker and " +
        pmratesql::ProductRowFilters("c");
    // The bracket select joins the tariff and product tables itself. Its b and c are its own and
    // hide those of the outer select, so it applies the full set of conditions once more at the
    // first age.
    const std::string bracket = "from fpdfuprtpf x, fpdrtdrupf b, fpdprdrlpf c where " + conditions +
                                " and x.fupagenxb = :ANBStart and x.fupincidx ";
    // The outer select needs the same conditions on alias a, so every "x." in the copy becomes
    // "a.": x.fupgender turns into a.fupgender. This is a plain text replacement, so no other name
    // in the conditions, those of ProductRowFilters included, may end in x before a dot.
    std::string rows = conditions;
    for (std::size_t at = rows.find("x."); at != std::string::npos; at = rows.find("x.", at + 2)) rows[at] = 'a';
    q->SetSQL("select a.fupagenxb as Age, a.fupincidx as IncIndex, a.fupdecrte as DecrementRate "
              "from fpdfuprtpf a, fpdrtdrupf b, fpdprdrlpf c where " +
              rows + " and a.fupagenxb between :ANBStart and :ANBEnd and (abs(a.fupincidx - (select max(x.fupincidx) " +
              bracket + "<= :IncomeIndex + " + kTol + ")) < " + kTol + " or abs(a.fupincidx - (select min(x.fupincidx) " +
              bracket + ">= :IncomeIndex - " + kTol + ")) < " + kTol + ") order by a.fupagenxb, a.fupincidx");
    pmratesql::BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
    q->ParamByName("Escalation").SetAsFloat(PHIEscalationRate);
    q->ParamByName("Gender").SetAsString(Gender);
    q->ParamByName("GrowthType").SetAsString(GrowthType(MainGrowthTypeCode, false));
    q->ParamByName("Smoker").SetAsString(SmokingStatus);
    // Serves both as the start of the age range and as the age of the bracket; a repeated
    // parameter is bound once by name.
    q->ParamByName("ANBStart").SetAsInteger(ANB);
    q->ParamByName("ANBEnd").SetAsInteger(static_cast<std::int64_t>(ANB) + BenefitTerm);
    q->ParamByName("IncomeIndex").SetAsFloat(IncomeIndex);
    q->Open();
    const std::vector<TRateRow> read = ReadRows(*q);
    BaseQ.assign(read.size(), 0.0);
    LowBaseQ.assign(read.size(), 0.0);
    LowIndex.assign(read.size(), 0.0);
    // The walk runs before the resize takes effect, so it still sees one entry per row and the
    // vector then shrinks to the ages filled.
    BaseQ.resize(PairWalk(read, IncomeIndex, BaseQ, LowBaseQ, LowIndex, read.size()));
    LogValues(std::string(BenefitTableCode) + " LookupPHIFUPRDecementalRates:", BaseQ);
    return BaseQ;
}

TDoubleArray TPMDatabaseLookups::LookupPHITIRPDecrementRates(
    std::string_view FundingOption, std::string_view BenefitTableCode, std::string_view MainGrowthTypeCode,
    std::int32_t PackageCode, std::int32_t PHIWaitingPeriod, std::int32_t PHIRetirementAge,
    std::int32_t PHIPaymentTerm, std::int32_t ANB, std::int32_t BenefitTerm, double PHIEscalationRate,
    TDoubleArray& BaseQ, std::int32_t PaymentTerm) {
    (void)PaymentTerm;  // the rows are matched on PHIPaymentTerm alone
    static const std::vector<std::string_view> sections = {"LookupPHITIRPDecrementRates"};
    // Holds the values that are bound to the statement. PaymentTerm is absent because it has no
    // influence on the result.
    const std::string key =
        pmframe::CacheKey(FundingOption, BenefitTableCode, MainGrowthTypeCode, PackageCode, PHIWaitingPeriod,
                          PHIRetirementAge, PHIPaymentTerm, ANB, BenefitTerm, PHIEscalationRate);
    if (CachedVectors(sections, key, {&BaseQ})) return BaseQ;
    TQueryHandle q = pmframe::ProductModelQuery();
    // Product row and rates must both carry the tariff's rate date. The sort by age gives the
    // elements their order, since RateColumn reads the rate alone.
    q->SetSQL("select a.tirdecrte as DecrementRate from fpdtirrtpf a, fpdprdrlpf b, fpdrtdrupf c "
              "where b.prdrtedte = c.rdtrtedte and a.tirrtedte = c.rdtrtedte and " +
              pmratesql::ProductRowFilters("b") +
              " and a.tiragenxb between :ANBStart and :ANBEnd and abs(a.tirescrte - :Escalation) < " + kTol +
              " and a.tirpaytrm = :PaymentTerm and a.tirretage = :RetirementAge and a.tirtirseq = b.prdtrpseq "
              "and a.tirwaitpr = :WaitingPeriod and a.tirgrwtyp = :GrowthType order by a.tiragenxb");
    pmratesql::BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
    q->ParamByName("ANBStart").SetAsInteger(ANB);
    q->ParamByName("ANBEnd").SetAsInteger(static_cast<std::int64_t>(ANB) + BenefitTerm);
    q->ParamByName("Escalation").SetAsFloat(PHIEscalationRate);
    // The parameter bears the name of the unused argument but receives PHIPaymentTerm.
    q->ParamByName("PaymentTerm").SetAsInteger(PHIPaymentTerm);
    q->ParamByName("RetirementAge").SetAsInteger(PHIRetirementAge);
    q->ParamByName("WaitingPeriod").SetAsInteger(PHIWaitingPeriod);
    q->ParamByName("GrowthType").SetAsString(GrowthType(MainGrowthTypeCode, true));
    q->Open();
    BaseQ = RateColumn(*q, "DecrementRate");
    StoreVectors(sections, key, {&BaseQ});
    // The vector has one element per row, nulls included, so its size is the record count.
    LogIfEnabled("LookupPHITIRPDecrementRates(QueryQ.RecordCount) = " + std::to_string(BaseQ.size()));
    LogValues(std::string(BenefitTableCode) + " LookupPHITIRPDecrementRates:", BaseQ);
    return BaseQ;
}

TDoubleArray TPMDatabaseLookups::LookupPHIDiscountRates(std::int32_t ANB, std::int32_t BenefitTerm,
                                                        std::int32_t PackageCode, std::string_view BenefitTableCode,
                                                        std::string_view FundingOption, double IncomeIndex,
                                                        double Disload, const TDoubleArray& BaseQ,
                                                        TDoubleArray& NaturalQ) {
    // The ages are passed end first, then start: for age 30 and a term of 20 that is 50 and 30.
    const TDoubleArray discounts = TPMStoredProcDSN::GetPHIPermanentDiscounts(
        IncomeIndex, BenefitTableCode, ANB + BenefitTerm, ANB, FundingOption, PackageCode);
    // Clears NaturalQ before BaseQ is read, so the caller must pass two different vectors; with
    // the same one all rates would be 0.
    NaturalQ.assign(BaseQ.size(), 0.0);
    // An age without a discount takes none.
    for (std::size_t k = 0; k < BaseQ.size(); ++k) {
        const double discount = k < discounts.size() ? discounts[k] : 0.0;
        // The discount is a percentage and Disload a fraction: a rate of 0.01 with a discount of
        // 10 and a Disload of 0.25 gives 0.01 * 0.9 * 1.25 = 0.01125.
        NaturalQ[k] = BaseQ[k] * (1 - discount / 100) * (1 + Disload);
    }
    LogValues(std::string(BenefitTableCode) + " LookupPHIDiscountRates:", NaturalQ);
    return NaturalQ;
}

}  // namespace vx
