#pragma once
// The question groups of the replacement advice record's part 4 (a Yes/No header over
// its rows, each row an edit keyed by its store key), and the history of answers each
// row offers: the ten latest answers to the same question, kept across quotes in an
// encrypted INI file.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/encryptedini.h"

namespace vx::rarrows {

struct TRow {
    const char* Suffix;
    const char* Question;
    // L: offers the answer history; N: has the "Not applicable" button; W: a wider label.
    bool L, N, W;
};
struct TGroup {
    const char* Suffix;
    const char* Title;
    // Groups 4.9 to 4.12 stand on page B.
    bool PageB;
    std::span<const TRow> Rows;
};
std::span<const TGroup> Groups();
inline constexpr const char* kPrefix = "RPAR2_pol_diff_";
// "RPAR2_pol_diff_" and the suffix (every suffix begins with "_").
std::string GroupKey(const TGroup& g);
std::string RowKey(const TRow& r);
// The group's radio buttons' store names (below the life's sequence number).
std::string YesButtonName(const TGroup& g);
std::string NoButtonName(const TGroup& g);
// The bare names the group rule also records its buttons under.
inline constexpr const char* kBareYes = "RPAR2_S4_TemplateLayoutRBYes";
inline constexpr const char* kBareNo = "RPAR2_S4_TemplateLayoutRBNo";
// The name a row's clone takes: "newrow_" and the letters and "_" of its question.
std::string RowName(std::string_view question);

inline constexpr const char* kNotApplicable = "Not applicable";

// ---- answer history

inline constexpr const char* kMRUFileName = "rpar2mru.ini";
// The section of a row: the list button's style name, "_" and the row key.
std::string MRUSection(std::string_view rowKey);
// The row's answers for its list, newest first: blank values dropped, each at most 255
// characters.
std::vector<std::string> MRUItems(const TMemIniFile& ini, std::string_view rowKey);
// A row's answer on leaving it: kept unless it is contained in an answer already kept
// (case-insensitively) or is "Not applicable"; beyond ten the oldest goes. True when
// the history changed.
bool AddMRUAnswer(TEncryptedIniFile& ini, std::string_view rowKey, std::string_view answer);

}  // namespace vx::rarrows
