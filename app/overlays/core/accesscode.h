#pragma once
// The access code of the main window's extra configuration options: a setting (nine
// characters: upper-case letters, digits and one symbol) with one default. Only a salted
// digest of it is kept; an entry is compared by digest in constant time, and neither
// the code nor an entry is ever logged. Safe to use from any thread.
#include <string>
#include <string_view>

namespace vx::overlays {

// Replaces the access code (an empty code restores the default).
void SetExtraConfigAccessCode(std::string_view code);

// True when the entry, trimmed, is empty: such an entry is refused before any check.
bool AccessCodeEntryIsBlank(std::string_view entry);

// True when the entry as typed, converted to upper case, is the access code. Blanks are
// not trimmed, so an entry with a leading or trailing blank never matches.
bool AccessCodeMatches(std::string_view entry);

// Overwrites an entry that is no longer needed, so no copy of it lingers in memory.
void ForgetEntry(std::string& entry);

}  // namespace vx::overlays
