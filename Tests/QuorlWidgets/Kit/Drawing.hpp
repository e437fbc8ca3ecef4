#pragma once
// Drawing a view outside a widget, for tests that read its display list.

#include "QuorlWidgets/Kit/View.hpp"

namespace quorl::test {

/// What `view` draws in a frame of `size` at the origin.
inline kit::DisplayList drawn(const kit::View& view, kit::Size size,
                              const kit::EnvironmentValues& environment = {}) {
    kit::DisplayList list;
    list.size = size;
    kit::DrawContext context(environment, list);
    view.draw({0, 0, size.width, size.height}, context);
    return list;
}

/// What `view` draws in the frame of the size it chooses for `size`.
inline kit::DisplayList laidOut(const kit::View& view, kit::Size size,
                                const kit::EnvironmentValues& environment = {}) {
    return drawn(view, view.sizeThatFits(kit::ProposedSize::exactly(size), environment), environment);
}

}  // namespace quorl::test
