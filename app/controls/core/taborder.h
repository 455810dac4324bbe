#pragma once
// The tab order of a container's children by their place on screen.
#include <vector>

namespace vx::controls {

struct TTabPlace {
    bool Named = false;  // a child with a name is placed by position
    double X = 0;
    double Y = 0;
};

// The children (given in child order) in tab order, as indexes into children. A named
// child goes before the first entry collected so far that lies lower, or at the same
// height further right; entries at the same place keep child order. A child without a
// name goes to the end of what has been collected when it is met.
std::vector<int> TabOrderByPosition(const std::vector<TTabPlace>& children);

}  // namespace vx::controls
