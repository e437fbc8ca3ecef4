#include "QuorlWidgets/Kit/EnvironmentValues.hpp"

namespace quorl::kit {

FontSpec EnvironmentValues::fontSpec() const {
    FontSpec spec;
    spec.family = std::string(font.family());
    spec.weight = font.numericWeight();
    spec.size = font.pointSize();
    spec.tabular = font.monospacedDigit || monospacedDigit;
    return spec;
}

}  // namespace quorl::kit
