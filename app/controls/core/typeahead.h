#pragma once
// Picking an item of a closed or open drop-down list by typing its first letters.
#include <string>
#include <vector>

namespace vx::controls {

// The item that the letters typed so far pick: the first item, from the top, whose text
// begins with them (case ignored), so that "M" and "Mr" pick "Mr" before "Mrs", and
// "Mrs" picks "Mrs". One letter typed again and again ("MM") steps through the items that
// begin with it, after the current one, round to the top. -1 when no item begins with
// the letters.
int TypeAheadItem(const std::vector<std::string>& items, const std::string& typed, int current);

}  // namespace vx::controls
