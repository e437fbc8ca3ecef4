// Draws every widget in every family, scheme and rendering mode from
// realistic snapshots. With QUORL_GALLERY set to a folder, the pictures are
// written there to look at.

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlWidgets/Kit/Renderer.hpp"
#include "QuorlWidgets/SampleSnapshot.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/TempFolder.hpp"

namespace quorl::widgets {
namespace {

using namespace kit;

TEST(ContentGallery, EveryWidgetDrawsInEveryFamilySchemeAndMode) {
    const char* folder = std::getenv("QUORL_GALLERY");
    const std::pair<std::string, WidgetSnapshot> samples[] = {
        {"ansi", test::sampleSnapshot()},
        {"kinesis", test::sampleSnapshot("kinesis-advantage360-pro", "de", -7)},
        {"iso", test::sampleSnapshot("mac-laptop-iso", "uk", std::nullopt)}};
    for (const auto& [sample, snapshot] : samples) {
        int count = 0;
        test::forEachGalleryWidget(
            Entry{Instant{}, snapshot}, Locale{"en_US"},
            [&, name = sample](const std::string& kind, WidgetFamily family, ColorScheme scheme,
                               RenderingMode mode, const DisplayList& list) {
                ++count;
                EXPECT_GT(list.items.size(), 2u) << kind;
                if (!folder) return;
                const auto file = name + "-" + kind + "-" + std::string(rawValue(family)) + "-" +
                                  std::string(rawValue(scheme)) + "-" + std::string(rawValue(mode)) + ".png";
                FileSystem::real().createDirectories(folder);
                FileSystem::real().writeAtomically(std::filesystem::path(folder) / file,
                                                   render::png(list, 2));
            });
        EXPECT_EQ(count, 36);
    }
}

TEST(ContentGallery, TheHostsGalleryIsTheSameAsEachPictureDrawnAlone) {
    const std::vector<WidgetConfiguration> widgets = test::sampleBundle(
        Entry{Instant{}, test::sampleSnapshot("kinesis-advantage360-pro", "uk", 12)}, Locale{"en_US"});
    test::TempFolder folder;
    std::ostringstream out, errors;
    ASSERT_EQ(WidgetBundle::run(widgets, {"render-all", folder.path().string(), "--scale", "1"}, {}, out, errors),
              0)
        << errors.str();
    int pictures = 0;
    for (const auto& widget : widgets)
        for (auto family : widget.families)
            for (auto scheme : {ColorScheme::light, ColorScheme::dark})
                for (auto mode : {RenderingMode::fullColor, RenderingMode::accented, RenderingMode::vibrant}) {
                    const std::string name = widget.kind + "-" + std::string(rawValue(family)) + "-" +
                                             std::string(rawValue(scheme)) + "-" + std::string(rawValue(mode)) +
                                             ".png";
                    SCOPED_TRACE(name);
                    const RenderRequest request{family, scheme, mode, 1};
                    ++pictures;
                    EXPECT_EQ(test::readFile(folder.path() / name),
                              render::png(WidgetBundle::layout(widget, request, {}), 1));
                }
    EXPECT_NE(out.str().find(std::to_string(pictures) + " pictures"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace quorl::widgets
