// The widget extension's entry point: hands the bundle to the widget host.

#include "QuorlWidgets/QuorlWidgets.hpp"

int main(int argc, char** argv) {
    return quorl::kit::WidgetBundle::main<quorl::widgets::QuorlWidgets>(argc, argv);
}
