#include "QuorlWidgets/Widgets.hpp"

namespace quorl::widgets {

kit::View todayContent(const Entry&) {
    return Waiting();
}
kit::View hoursContent(const Entry&) {
    return Waiting();
}
kit::View heatmapContent(const Entry&) {
    return Waiting();
}
kit::View weekContent(const Entry&) {
    return Waiting();
}

}  // namespace quorl::widgets
