/*
 * Checks a process-wide cache of text answers, filed by country, section and key, with DBCache.ini
 * in the log folder as its copy on disk. Initialize loads or deletes that file and turns the cache
 * on or off, the Set and Get calls work in memory, and SaveDBCache or Finalize writes the file.
 * Several tests therefore run the same checks twice: in memory, and again after a save and
 * Initialize(false, true), which starts afresh from the file. The text 55AA is the marker of a
 * miss.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <tuple>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "platform/exceptions.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using vx::testing::TTempDir;

class DBCacheTest : public ::testing::Test {
protected:
    // The log folder is set before Initialize, which looks for the file there. The first argument
    // of Initialize deletes an old file, the second turns the cache on. The decimal comma fixes
    // the number texts that the tests expect.
    void SetUp() override {
        Folders().sLogPath = dir_.string();
        CountryState().CurrentCountry = 0;
        FormatSettings().DecimalSeparator = ',';
        FormatSettings().ThousandSeparator = ' ';
        TDBCache::Initialize(true, true);
    }
    void TearDown() override {
        // Finalize writes the file, so it runs here, while the temporary folder still exists; the
        // members are destroyed after TearDown.
        TDBCache::Finalize();
    }
    // A miss is shown together with the text the call left in v, so one comparison checks both the
    // return value and the output.
    static std::string Get(std::string_view section, std::string_view key) {
        std::string v;
        return TDBCache::GetDBCacheValue(section, key, v) ? v : "<miss:" + v + ">";
    }
    TTempDir temp_;
    const fs::path& dir_ = temp_.Path();
    vx::testing::TScopedState<TFolders, TCountryState, TFormatSettings> state_{Folders(), CountryState(),
                                                                             FormatSettings()};
};

TEST_F(DBCacheTest, KeysFromParts) {
    EXPECT_EQ(TDBCache::BuildUniqueValue({"01", "M", "RSA"}), "01_M_RSA");
    EXPECT_EQ(TDBCache::BuildUniqueValue({"one"}), "one");
    EXPECT_EQ(TDBCache::BuildUniqueValue({}), "");
    EXPECT_EQ(TDBCache::BuildUniqueValue(std::vector<std::string>{"a", "", "b"}), "a__b");
    // Parts holding the separator never give another parts' key.
    const struct {
        std::vector<std::string> one, other;
    } apart[] = {
        {{"a_b", "c"}, {"a", "b_c"}},
        {{"a\\", "b"}, {"a_b"}},      // an escape character at the end of a part
        {{"a\\_b"}, {"a", "b"}},
        {{"a\\", "_b"}, {"a_", "\\b"}},
        {{"_"}, {"", ""}},
        {{"\\"}, {"\\\\"}},
    };
    // A plain join would give a_b_c for both lists of the first pair and a lone underscore for
    // both lists of the fifth, so underscores inside a part have to be escaped.
    for (const auto& c : apart)
        EXPECT_NE(TDBCache::BuildUniqueValue(c.one), TDBCache::BuildUniqueValue(c.other))
            << TDBCache::BuildUniqueValue(c.one);
    TDBCache::Initialize(true, false);
    EXPECT_EQ(TDBCache::BuildUniqueValue({"01", "M", "RSA"}), "");
}

TEST_F(DBCacheTest, MissesAndTheMissMarker) {
    EXPECT_EQ(Get("Lookup", "never"), "<miss:55AA>");
    // A stored marker reads as a miss, so an answer that really is 55AA is not served from the
    // cache; the next write replaces it.
    TDBCache::SetDBCacheValue("Lookup", "k", "55AA");
    EXPECT_EQ(Get("Lookup", "k"), "<miss:55AA>");
    TDBCache::SetDBCacheValue("Lookup", "k", "12,5");
    EXPECT_EQ(Get("Lookup", "k"), "12,5");
    EXPECT_EQ(Get("LOOKUP", "k"), "12,5");  // lookup names ignore case
    EXPECT_EQ(Get("Lookup", "K"), "<miss:55AA>");  // keys keep it
    EXPECT_EQ(Get("Other", "k"), "<miss:55AA>");
    TDBCache::SetDBCacheValue("Lookup", "k", "13");  // replaced
    EXPECT_EQ(Get("Lookup", "k"), "13");
}

TEST_F(DBCacheTest, EveryValueAndKeyReadsBackAsWritten) {
    // Texts that a plain INI file tends to spoil: blanks at the ends get lost, =, [ and ; have a
    // meaning, and a line break ends the entry. %41% and %zz look like percent codes and must stay
    // as they are. 55AA with a blank behind it is no marker and must be a hit.
    const std::string texts[] = {"",          " lead",       "trail ", "  ",      "a=b",     "x|y_z!",
                                 "%41%",      "one\r\ntwo",  "[sec]",  ";note",   "\tt\t",   "\xC3\xBC ber",
                                 "=",         "55AA ",       "v",      "%zz",     "a\\_b"};
    int n = 0;
    for (const std::string& t : texts) TDBCache::SetDBCacheValue("Values", "k" + std::to_string(n++), t);
    n = 0;
    for (const std::string& t : texts) {
        const std::string key = "k" + std::to_string(n++);
        EXPECT_EQ(Get("Values", key), t) << key;
        TDBCache::SetDBCacheValue("Keys", t, "for " + t);
    }
    // A second pass after all keys are written: two texts that fell together as keys would show
    // here, because the later write would have replaced the earlier answer.
    for (const std::string& t : texts) EXPECT_EQ(Get("Keys", t), "for " + t) << "[" << t << "]";
    TDBCache::SetDBCacheValue("[odd=section]", "k", "v1");
    EXPECT_EQ(Get("[odd=section]", "k"), "v1");

    // And the same after a save and a fresh load from the file.
    ASSERT_TRUE(TDBCache::SaveDBCache());
    TDBCache::Initialize(false, true);
    n = 0;
    for (const std::string& t : texts) {
        EXPECT_EQ(Get("Values", "k" + std::to_string(n++)), t);
        EXPECT_EQ(Get("Keys", t), "for " + t) << "[" << t << "]";
    }
    EXPECT_EQ(Get("[odd=section]", "k"), "v1");
}

TEST_F(DBCacheTest, Lists) {
    TStringList l;
    l.Add("3");
    l.Add("6");
    TDBCache::SetDBCacheStringList("WaitingPeriods", "key", l);
    EXPECT_EQ(Get("WaitingPeriods", "key"), "3_6");
    TStringList back;
    ASSERT_TRUE(TDBCache::GetDBCacheStringList("WaitingPeriods", "key", back));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0], "3");
    EXPECT_EQ(back[1], "6");

    TDBCache::SetDBCacheStringList("WaitingPeriods", "empty", TStringList());
    // The stale line shows that the call empties the list before filling it. A stored empty list
    // is a hit with no lines, unlike the missing key further down.
    back.Add("stale");
    EXPECT_TRUE(TDBCache::GetDBCacheStringList("WaitingPeriods", "empty", back));
    EXPECT_EQ(back.Count(), 0);

    // Lines that hold the separator or an escape come back whole.
    TStringList odd;
    for (const char* s : {"a_b", "%5F", "", "x y"}) odd.Add(s);
    TDBCache::SetDBCacheStringList("WaitingPeriods", "odd", odd);
    ASSERT_TRUE(TDBCache::GetDBCacheStringList("WaitingPeriods", "odd", back));
    EXPECT_EQ(back.Items(), odd.Items());

    EXPECT_FALSE(TDBCache::GetDBCacheStringList("WaitingPeriods", "missing", back));
    EXPECT_EQ(back.Count(), 0);
    TDBCache::SetDBCacheValue("WaitingPeriods", "marker", "55AA");
    // A miss also empties the list, so lines of an earlier call cannot pass for an answer.
    EXPECT_FALSE(TDBCache::GetDBCacheStringList("WaitingPeriods", "marker", back));
    EXPECT_EQ(back.Count(), 0);
}

TEST_F(DBCacheTest, FileIsWritten0600) {
    TDBCache::SetDBCacheValue("Lookup", "k", "1");
    ASSERT_TRUE(TDBCache::SaveDBCache());
    // The mask leaves the nine permission bits, which must be read and write for the owner and
    // nothing else.
    EXPECT_EQ(fs::status(TDBCache::FileName()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DBCacheTest, OffSwitch) {
    TDBCache::Initialize(true, false);
    TDBCache::SetDBCacheValue("Lookup", "k", "1");
    EXPECT_EQ(Get("Lookup", "k"), "<miss:55AA>");
    TStringList back;
    EXPECT_FALSE(TDBCache::GetDBCacheStringList("Lookup", "k", back));
    // Here the marker arrives as a line of the list, whereas a miss with the cache on leaves the
    // list empty. Callers must go by the return value, not by the count.
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0], "55AA");
}

TEST_F(DBCacheTest, ACountrySwitchNeverServesTheOtherCountry) {
    // The key names no country. The cache goes by CurrentCountry at the time of the call, so one
    // key has one answer per country, and the first is back after the second switch.
    const std::string key = TDBCache::BuildUniqueValue({"OCC", "12"});
    TDBCache::SetDBCacheValue("GetOccLoadingSPResult", key, "1,25");
    CountryState().CurrentCountry = 1;
    EXPECT_EQ(Get("GetOccLoadingSPResult", key), "<miss:55AA>");
    TDBCache::SetDBCacheValue("GetOccLoadingSPResult", key, "1,5");
    EXPECT_EQ(Get("GetOccLoadingSPResult", key), "1,5");
    CountryState().CurrentCountry = 0;
    EXPECT_EQ(Get("GetOccLoadingSPResult", key), "1,25");
}

TEST_F(DBCacheTest, RestartKeepsOrDeletesTheFile) {
    TDBCache::SetDBCacheValue("Lookup", "k", "first run");
    TDBCache::Finalize();  // shutdown writes the file
    ASSERT_TRUE(fs::exists(dir_ / "DBCache.ini"));

    TDBCache::Initialize(false, true);  // deletion off: answers of the last run
    EXPECT_EQ(Get("Lookup", "k"), "first run");
    TDBCache::Finalize();

    TDBCache::Initialize(false, false);  // cache off: the file stays but is not asked
    EXPECT_EQ(Get("Lookup", "k"), "<miss:55AA>");
    TDBCache::Finalize();  // still written, with what it holds
    // The stored answer is still there, so the run with the cache off did not overwrite the file
    // with an empty one.
    TDBCache::Initialize(false, true);
    EXPECT_EQ(Get("Lookup", "k"), "first run");

    TDBCache::Initialize(true, true);  // deletion on (the default)
    EXPECT_FALSE(fs::exists(dir_ / "DBCache.ini"));
    EXPECT_EQ(Get("Lookup", "k"), "<miss:55AA>");
}

TEST_F(DBCacheTest, SaveWritesTheWholeDocumentAtOnce) {
    TDBCache::SetDBCacheValue("A", "k1", "one");
    TDBCache::SetDBCacheValue("B", "k2", "two");
    ASSERT_TRUE(TDBCache::SaveDBCache());
    TMemIniFile file((dir_ / "DBCache.ini").string());
    EXPECT_EQ(file.ReadSections().size(), 2u);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(DBCacheTest, NumbersReadBackAsTheSameDouble) {
    struct Case {
        double value;
        const char* text;  // nullptr: only the read-back is checked
    };
    // The expected texts use the decimal comma and no more digits than an exact read-back needs.
    // The last two entries are the smallest positive and the largest double.
    const Case cases[] = {
        {7.5, "7,5"}, {0, "0"}, {-12.25, "-12,25"}, {1e15, "1E15"}, {0.00004, "4E-5"}, {100, "100"},
        {0.1 + 0.2, "0,30000000000000004"},  // 15 digits would read back as 0.3
        {1.0 / 3, nullptr}, {-2.0 / 3 * 1e-7, nullptr}, {123456789.123456789, nullptr}, {5e-324, nullptr},
        {1.7976931348623157e308, nullptr},
    };
    for (const Case& c : cases) {
        const std::string t = TDBCache::FloatValue(c.value);
        if (c.text) {
            EXPECT_EQ(t, c.text);
        }
        EXPECT_EQ(TDBCache::ValueToFloat(t), c.value) << t;
        // Through the cache and its file.
        TDBCache::SetDBCacheValue("LookupKRate", t, t);
    }
    ASSERT_TRUE(TDBCache::SaveDBCache());
    TDBCache::Initialize(false, true);
    for (const Case& c : cases) {
        const std::string t = TDBCache::FloatValue(c.value);
        std::string v;
        ASSERT_TRUE(TDBCache::GetDBCacheValue("LookupKRate", t, v)) << t;
        EXPECT_EQ(TDBCache::ValueToFloat(v), c.value) << v;
    }
    EXPECT_EQ(TDBCache::ValueToFloat("7.5"), 7.5);  // the other separator is read too
    // Text that is no number raises an error instead of reading as 0, which would pass for a real
    // answer.
    EXPECT_THROW(TDBCache::ValueToFloat("abc"), EConvertError);
    EXPECT_THROW(TDBCache::ValueToFloat(""), EConvertError);
}

TEST_F(DBCacheTest, FieldsAndVectors) {
    EXPECT_EQ(TDBCache::JoinFields({"Level", "12,5", "3"}), "Level|12,5|3");
    EXPECT_EQ(TDBCache::JoinFloats({0, 0, 0}), "0|0|0");
    EXPECT_EQ(TDBCache::JoinFloats({}), "");
    EXPECT_TRUE(TDBCache::SplitFloats("").empty());
    EXPECT_EQ(TDBCache::SplitFloats("0,5|1|-2,25"), (std::vector<double>{0.5, 1, -2.25}));
    // One bad number fails the whole split; no shortened vector comes back.
    EXPECT_THROW(TDBCache::SplitFloats("0,5|x"), EConvertError);

    // Joined plainly, two empty fields and the one field | would both be a single bar; escaping
    // keeps them apart. A field that ends in a bar or is a lone backslash tests the escape
    // character next to a separator.
    const std::vector<std::vector<std::string>> records = {
        {"a", "b"}, {"", ""}, {"x|y", "\\", "a\\|b"}, {"", "tail|"}, {"|"}, {"one"}, {}};
    for (const auto& r : records) {
        const std::string v = TDBCache::JoinFields(r);
        TDBCache::SetDBCacheValue("Fields", v, v);
        std::string back;
        ASSERT_TRUE(TDBCache::GetDBCacheValue("Fields", v, back));
        EXPECT_EQ(TDBCache::SplitFields(back), r) << v;
    }
    const std::vector<double> q = {0.001234, 1.0 / 7, 0, 2.5e-9};
    EXPECT_EQ(TDBCache::SplitFloats(TDBCache::JoinFloats(q)), q);
}

// The list forms of the rider and link lookups: "!"-delimited lines of "|"-joined
// fields, and comma text of code=indicator pairs.
TEST_F(DBCacheTest, DelimitedAndCommaTextListsReadBackWhole) {
    TStringList riders;
    riders.Delimiter = '!';
    // Two formats are nested: fields joined with bars make a line, and the list joins lines with
    // exclamation marks. The last field of this line holds quotes and an exclamation mark, so the
    // outer format must quote the line or it would break in two.
    riders.Add(TDBCache::JoinFields({"RD01", "RDB", "Rider disability", "RDB", "R1", "C1", "Cover \"A\"!"}));
    riders.Add(TDBCache::JoinFields({"RD|02", "", "Ouer se voordeel", "", "R2", "", ""}));
    TDBCache::SetDBCacheValue("ValidRBenefits", "k", riders.DelimitedText());
    std::string v;
    ASSERT_TRUE(TDBCache::GetDBCacheValue("ValidRBenefits", "k", v));
    TStringList back;
    back.Delimiter = '!';
    back.SetDelimitedText(v);
    ASSERT_EQ(back.Items(), riders.Items());
    EXPECT_EQ(TDBCache::SplitFields(back[1])[0], "RD|02");
    EXPECT_EQ(TDBCache::SplitFields(back[0])[6], "Cover \"A\"!");

    TStringList pairs;
    pairs.Add("WPRM=C");
    // The blank would split this item in comma text if it were not quoted.
    pairs.Add("ADB 1=V");
    TDBCache::SetDBCacheValue("GetRiderToRider", "k", pairs.CommaText());
    ASSERT_TRUE(TDBCache::GetDBCacheValue("GetRiderToRider", "k", v));
    TStringList pairsBack;
    pairsBack.SetCommaText(v);
    EXPECT_EQ(pairsBack.Items(), pairs.Items());
    TDBCache::SetDBCacheValue("GetRiderToRider", "empty", TStringList().CommaText());
    ASSERT_TRUE(TDBCache::GetDBCacheValue("GetRiderToRider", "empty", v));
    pairsBack.SetCommaText(v);
    EXPECT_EQ(pairsBack.Count(), 0);
}

// A product-model database replaced while running: its old answers must not come back,
// neither from memory nor from the file written at shutdown.
TEST_F(DBCacheTest, ClearForgetsEveryEntry) {
    TDBCache::SetDBCacheValue("A", "k", "old");
    TDBCache::SetDBCacheValue("B", "k", "old");
    // Clearing empties memory and leaves the cache in use: the next write is kept, and Finalize
    // writes a file with that one entry, so B stays a miss after the restart.
    TDBCache::ClearDBCache();
    EXPECT_EQ(Get("A", "k"), "<miss:55AA>");
    TDBCache::SetDBCacheValue("A", "k", "new");
    TDBCache::Finalize();
    TDBCache::Initialize(false, true);
    EXPECT_EQ(Get("A", "k"), "new");
    EXPECT_EQ(Get("B", "k"), "<miss:55AA>");
}

// Random names, keys, values and lists, per country, against a model; then the same
// after a save and a load. Names compare without case, keys exactly.
TEST_F(DBCacheTest, RandomEntriesReadBackExactlyAlsoAfterReload) {
    const std::vector<std::string> chars = {"_", "|", "!", "\\", "=", "[", "]", ";", "%", "%41", "a", "B",
                                            " ", "\t", "5", "A", "55AA", "é", "\"", ","};
    std::mt19937 rng(55);
    std::uniform_int_distribution<std::size_t> pick(0, chars.size() - 1), len(0, 6), lines(0, 4);
    auto text = [&] {
        std::string s;
        for (std::size_t n = len(rng); n > 0; --n) s += chars[pick(rng)];
        return s;
    };
    auto lower = [](std::string s) {
        // tolower is undefined for negative values, which a plain char may give for the bytes of
        // é.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    using Key = std::tuple<int, std::string, std::string>;  // country, lower name, key
    std::map<Key, std::tuple<std::string, std::string, std::string>> values;  // name, key, value
    std::map<Key, std::tuple<std::string, std::string, std::vector<std::string>>> lists;
    for (int n = 0; n < 3000; ++n) {
        CountryState().CurrentCountry = static_cast<std::uint8_t>(n % 2);
        // The first letters keep value sections and list sections apart; without them a list could
        // overwrite a value that the model still expects.
        const std::string name = "V" + text(), key = text(), value = text();
        TDBCache::SetDBCacheValue(name, key, value);
        values[{CountryState().CurrentCountry, lower(name), key}] = {name, key, value};

        TStringList list;
        for (std::size_t k = lines(rng); k > 0; --k) list.Add(text());
        const std::string listName = "L" + text();
        TDBCache::SetDBCacheStringList(listName, key, list);
        // The joined text is trimmed at both ends; an empty text is an empty list.
        std::string joined;
        // ~ joins the model's lines because no piece contains it.
        for (int i = 0; i < list.Count(); ++i) joined += (i ? "~" : "") + list[i];
        joined = Trim(joined);
        std::vector<std::string> expected;
        // Splits the trimmed text again. The lines " " and "a" join to " ~a", which is trimmed to
        // "~a", so the expected lines are an empty one and "a". A list of one empty line is
        // expected back with no lines at all.
        for (std::size_t start = 0; !joined.empty();) {
            const std::size_t end = joined.find('~', start);
            // At the last line end is npos, and the oversized count is cut to the end of the
            // string.
            expected.push_back(joined.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        lists[{CountryState().CurrentCountry, lower(listName), key}] = {listName, key, expected};
    }
    auto check = [&](const char* when) {
        for (const auto& [k, e] : values) {
            CountryState().CurrentCountry = static_cast<std::uint8_t>(std::get<0>(k));
            const auto& [name, key, value] = e;
            EXPECT_EQ(Get(lower(name), key), value == "55AA" ? "<miss:55AA>" : value)
                << when << " [" << name << "] [" << key << "]";
        }
        for (const auto& [k, e] : lists) {
            CountryState().CurrentCountry = static_cast<std::uint8_t>(std::get<0>(k));
            const auto& [name, key, expected] = e;
            TStringList got;
            const bool miss = expected.size() == 1 && expected[0] == "55AA";
            EXPECT_EQ(TDBCache::GetDBCacheStringList(name, key, got), !miss) << when << " [" << key << "]";
            EXPECT_EQ(got.Items(), miss ? std::vector<std::string>() : expected)
                << when << " [" << name << "] [" << key << "]";
        }
    };
    check("in memory");
    ASSERT_TRUE(TDBCache::SaveDBCache());
    TDBCache::Initialize(false, true);
    check("after reload");
}

// Two lookups whose arguments differ only in case are two questions with two answers,
// in memory and after the file is written and read again; a hit is the stored text
// itself, shared.
TEST_F(DBCacheTest, KeysThatDifferOnlyInCaseKeepTheirOwnAnswers) {
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"WDLS_M", "1"}, {"wdls_M", "2"}, {"WDLS_m", "3"}, {"Wdls_m", "55AA"}};
    // The four keys are equal without case; a cache that folded case would keep one answer for
    // all. The last holds the marker and must miss although the other three hit.
    for (const auto& c : cases) TDBCache::SetDBCacheValue("Rate", c.key, c.value);
    TStringList list;
    list.Add("line");
    TDBCache::SetDBCacheStringList("List", "Ab", list);
    auto check = [&](const char* when) {
        for (const auto& c : cases)
            EXPECT_EQ(Get("RATE", c.key), std::string(c.value) == "55AA" ? "<miss:55AA>" : c.value) << when << " " << c.key;
        TStringList got;
        EXPECT_TRUE(TDBCache::GetDBCacheStringList("List", "Ab", got)) << when;
        EXPECT_FALSE(TDBCache::GetDBCacheStringList("List", "AB", got)) << when;
    };
    check("in memory");
    const auto hit = TDBCache::FindDBCacheValue("Rate", "WDLS_M");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit, TDBCache::FindDBCacheValue("rate", "WDLS_M"));  // the same stored text
    EXPECT_FALSE(TDBCache::FindDBCacheValue("Rate", "Wdls_m"));     // the miss marker
    ASSERT_TRUE(TDBCache::SaveDBCache());
    TDBCache::Initialize(false, true);
    check("after reload");
}

}  // namespace
}  // namespace vx
