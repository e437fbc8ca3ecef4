// Draws every widget in every family, scheme and rendering mode from a
// realistic snapshot. With QUORL_GALLERY set to a folder, the pictures are
// written there to look at.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlWidgets/Kit/Renderer.hpp"
#include "QuorlWidgets/QuorlWidgets.hpp"
#include "QuorlWidgets/SampleSnapshot.hpp"

namespace quorl::widgets {
namespace {

using namespace kit;

TEST(ContentGallery, EveryWidgetDrawsInEveryFamilySchemeAndMode) {
    const char* folder = std::getenv("QUORL_GALLERY");
    struct Sample {
        std::string name;
        WidgetSnapshot snapshot;
    };
    const Sample samples[] = {{"ansi", test::sampleSnapshot()},
                              {"kinesis", test::sampleSnapshot("kinesis-advantage360-pro", "de", -7)},
                              {"iso", test::sampleSnapshot("mac-laptop-iso", "uk", std::nullopt)}};
    const std::pair<std::string, std::vector<WidgetFamily>> kinds[] = {
        {"today", {WidgetFamily::systemSmall}},
        {"hours", {WidgetFamily::systemMedium}},
        {"heatmap", {WidgetFamily::systemMedium, WidgetFamily::systemLarge}},
        {"week", {WidgetFamily::systemSmall, WidgetFamily::systemMedium}}};
    auto content = [](const std::string& kind, const Entry& entry) {
        if (kind == "today") return todayContent(entry);
        if (kind == "hours") return hoursContent(entry, Locale{"en_US"});
        if (kind == "heatmap") return heatmapContent(entry);
        return weekContent(entry);
    };
    for (const auto& sample : samples) {
        const Entry entry{Instant{}, sample.snapshot};
        for (const auto& [kind, families] : kinds) {
            for (auto family : families) {
                for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
                    for (auto mode :
                         {RenderingMode::fullColor, RenderingMode::accented, RenderingMode::vibrant}) {
                        EnvironmentValues environment;
                        environment.colorScheme = scheme;
                        environment.renderingMode = mode;
                        const DisplayList list =
                            renderWidget(wrapContent(content(kind, entry)), family, environment);
                        EXPECT_GT(list.items.size(), 2u) << kind;
                        if (folder) {
                            const auto name = sample.name + "-" + kind + "-" + std::string(rawValue(family)) +
                                              "-" + std::string(rawValue(scheme)) + "-" +
                                              std::string(rawValue(mode)) + ".png";
                            FileSystem::real().createDirectories(folder);
                            FileSystem::real().writeAtomically(std::filesystem::path(folder) / name,
                                                               render::png(list, 2));
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace quorl::widgets
