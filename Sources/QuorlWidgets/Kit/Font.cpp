#include "QuorlWidgets/Kit/Font.hpp"

#include "QuorlWidgets/Kit/Metrics.hpp"

namespace quorl::kit {

Font Font::system(TextStyle style, FontDesign design) {
    Font font{style, design};
    if (style == TextStyle::headline) font.weight = FontWeight::semibold;
    return font;
}

Font Font::weighted(FontWeight value) const {
    Font copy = *this;
    copy.weight = value;
    return copy;
}

Font Font::withMonospacedDigit() const {
    Font copy = *this;
    copy.monospacedDigit = true;
    return copy;
}

double Font::pointSize() const {
    switch (style) {
        case TextStyle::largeTitle:
            return metrics::largeTitleSize;
        case TextStyle::title:
            return metrics::titleSize;
        case TextStyle::title2:
            return metrics::title2Size;
        case TextStyle::title3:
            return metrics::title3Size;
        case TextStyle::headline:
            return metrics::headlineSize;
        case TextStyle::body:
            return metrics::bodySize;
        case TextStyle::callout:
            return metrics::calloutSize;
        case TextStyle::subheadline:
            return metrics::subheadlineSize;
        case TextStyle::footnote:
            return metrics::footnoteSize;
        case TextStyle::caption:
            return metrics::captionSize;
        case TextStyle::caption2:
            return metrics::caption2Size;
    }
    return metrics::bodySize;
}

std::string_view Font::family() const {
    return design == FontDesign::rounded ? metrics::roundedFamily : metrics::systemFamily;
}

int Font::numericWeight() const {
    switch (weight) {
        case FontWeight::light:
            return 300;
        case FontWeight::regular:
            return 400;
        case FontWeight::medium:
            return 500;
        case FontWeight::semibold:
            return 600;
        case FontWeight::bold:
            return 700;
    }
    return 400;
}

std::string_view Font::styleName() const {
    switch (style) {
        case TextStyle::largeTitle:
            return "largeTitle";
        case TextStyle::title:
            return "title";
        case TextStyle::title2:
            return "title2";
        case TextStyle::title3:
            return "title3";
        case TextStyle::headline:
            return "headline";
        case TextStyle::body:
            return "body";
        case TextStyle::callout:
            return "callout";
        case TextStyle::subheadline:
            return "subheadline";
        case TextStyle::footnote:
            return "footnote";
        case TextStyle::caption:
            return "caption";
        case TextStyle::caption2:
            return "caption2";
    }
    return "body";
}

}  // namespace quorl::kit
