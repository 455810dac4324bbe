/*
 * Builds the order by insertion, one child at a time, so each placement depends on the children
 * met before it.
 */
#include "app/controls/core/taborder.h"

namespace vx::controls {

std::vector<int> TabOrderByPosition(const std::vector<TTabPlace>& children) {
    std::vector<int> order;
    order.reserve(children.size());
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        const TTabPlace& c = children[static_cast<std::size_t>(i)];
        auto at = order.end();
        if (c.Named) {
            for (auto it = order.begin(); it != order.end(); ++it) {
                const TTabPlace& o = children[static_cast<std::size_t>(*it)];
                // Both comparisons are strict, so the search steps past an entry at the same place
                // and child order survives there.
                if (o.Y > c.Y || (o.Y == c.Y && o.X > c.X)) {
                    at = it;
                    break;
                }
            }
        }
        order.insert(at, i);
    }
    return order;
}

}  // namespace vx::controls
