// The command line of the widget host: gallery, timeline, render, render-all.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "QuorlCore/Counting/Words.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlWidgets/Kit/Renderer.hpp"
#include "QuorlWidgets/Kit/Widget.hpp"

namespace quorl::kit {

namespace {

constexpr std::string_view program = "QuorlWidgets";

/// A problem with the command line: exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> named;
};

Options parse(const std::vector<std::string>& arguments, std::initializer_list<std::string_view> allowed) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.rfind("--", 0) != 0) {
            options.positional.push_back(argument);
            continue;
        }
        std::string name = argument.substr(2), value;
        if (auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        } else {
            if (i + 1 >= arguments.size()) throw UsageError("option --" + name + " needs a value");
            value = arguments[++i];
        }
        bool known = false;
        for (auto a : allowed) known = known || a == name;
        if (!known) throw UsageError("unknown option --" + name);
        options.named[name] = value;
    }
    return options;
}

template <class E>
E word(const Options& options, const std::string& name, E fallback, std::string_view choices) {
    auto found = options.named.find(name);
    if (found == options.named.end()) return fallback;
    if (auto value = fromRawValue<E>(found->second)) return *value;
    throw UsageError("--" + name + " must be one of " + std::string(choices) + ", not \"" + found->second +
                     "\"");
}

double scaleOption(const Options& options) {
    auto found = options.named.find("scale");
    if (found == options.named.end()) return 2;
    double value = 0;
    const auto& text = found->second;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value > 0) || value > 8)
        throw UsageError("--scale must be a number above 0 and at most 8, not \"" + text + "\"");
    return value;
}

const WidgetConfiguration& widgetOf(const std::vector<WidgetConfiguration>& widgets,
                                    const std::string& kind) {
    for (const auto& widget : widgets)
        if (widget.kind == kind) return widget;
    std::string kinds;
    for (const auto& widget : widgets) kinds += (kinds.empty() ? "" : ", ") + widget.kind;
    throw UsageError("no widget of kind \"" + kind + "\" (kinds: " + kinds + ")");
}

WidgetFamily familyFor(const WidgetConfiguration& widget, const Options& options) {
    const WidgetFamily fallback =
        widget.families.empty() ? WidgetFamily::systemSmall : widget.families.front();
    const WidgetFamily family =
        word<WidgetFamily>(options, "family", fallback, "systemSmall, systemMedium, systemLarge");
    for (auto offered : widget.families)
        if (offered == family) return family;
    throw UsageError(widget.kind + " does not come in " + std::string(rawValue(family)));
}

std::string htmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    const auto& files = FileSystem::real();
    if (path.has_parent_path()) files.createDirectories(path.parent_path());
    files.writeAtomically(path, bytes);
}

json::Value galleryJSON(const std::vector<WidgetConfiguration>& widgets) {
    json::Value list = json::Value::array();
    for (const auto& widget : widgets) {
        json::Value families = json::Value::array();
        for (auto family : widget.families) families.push_back(std::string(rawValue(family)));
        list.push_back({{"kind", widget.kind},
                        {"name", widget.displayName},
                        {"description", widget.descriptionText},
                        {"families", families}});
    }
    return list;
}

int renderOne(const std::vector<WidgetConfiguration>& widgets, const Options& options,
              const EnvironmentValues& environment, std::ostream& out) {
    if (options.positional.size() != 1) throw UsageError("render takes one kind");
    const auto& widget = widgetOf(widgets, options.positional[0]);
    RenderRequest request;
    request.family = familyFor(widget, options);
    request.scheme = word<ColorScheme>(options, "scheme", ColorScheme::light, "light, dark");
    request.mode =
        word<RenderingMode>(options, "mode", RenderingMode::fullColor, "fullColor, accented, vibrant");
    request.scale = scaleOption(options);
    auto output = options.named.find("output");
    if (output == options.named.end()) throw UsageError("render needs --output FILE (.png, .svg or .json)");
    const std::filesystem::path path = output->second;
    const std::string extension = path.extension().string();
    if (extension != ".png" && extension != ".svg" && extension != ".json")
        throw UsageError("--output must end in .png, .svg or .json, not \"" + output->second + "\"");
    const DisplayList list = WidgetBundle::layout(widget, request, environment);
    const std::string bytes = extension == ".png" ? render::png(list, request.scale)
                              : extension == ".svg"
                                  ? render::svg(list)
                                  : json::write(list.toJSON(), {.pretty = true, .finalNewline = true});
    writeFile(path, bytes);
    out << path.string() << '\n';
    return 0;
}

/// One picture of the gallery: what to draw, and what drawing it gave.
struct GalleryPicture {
    const WidgetConfiguration* widget = nullptr;
    RenderRequest request;
    std::string name;
    Size size;
    std::string spoken;
    std::exception_ptr failure;
};

/// Draws each picture into `folder`, side by side on the machine's cores.
/// The pictures do not depend on one another, so each file is the same as
/// when they are drawn one after another. The first failure, in the order of
/// the pictures, is thrown once every thread is done.
void drawPictures(std::vector<GalleryPicture>& pictures, const std::filesystem::path& folder,
                  const EnvironmentValues& environment) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (std::size_t i = next++; i < pictures.size() && !failed; i = next++) {
            GalleryPicture& picture = pictures[i];
            try {
                const DisplayList list = WidgetBundle::layout(*picture.widget, picture.request, environment);
                FileSystem::real().writeAtomically(folder / picture.name,
                                                   render::png(list, picture.request.scale));
                picture.size = list.size;
                picture.spoken = list.accessibilityText();
            } catch (...) {
                picture.failure = std::current_exception();
                failed = true;
            }
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    FileSystem::real().createDirectories(folder);
    std::vector<std::jthread> threads;
    try {
        for (std::size_t t = 1; t < std::min(cores, pictures.size()); ++t) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those there are share the work.
    }
    work();
    threads.clear();
    for (const auto& picture : pictures)
        if (picture.failure) std::rethrow_exception(picture.failure);
}

int renderAll(const std::vector<WidgetConfiguration>& widgets, const Options& options,
              const EnvironmentValues& environment, std::string_view language, std::ostream& out) {
    if (options.positional.size() != 1) throw UsageError("render-all takes one folder");
    const std::filesystem::path folder = options.positional[0];
    const double scale = scaleOption(options);
    std::vector<GalleryPicture> pictures;
    for (const auto& widget : widgets)
        for (auto family : widget.families)
            for (auto mode : {RenderingMode::fullColor, RenderingMode::accented, RenderingMode::vibrant})
                for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
                    GalleryPicture& picture = pictures.emplace_back();
                    picture.widget = &widget;
                    picture.request = RenderRequest{family, scheme, mode, scale};
                    picture.name = widget.kind + "-" + std::string(rawValue(family)) + "-" +
                                   std::string(rawValue(scheme)) + "-" + std::string(rawValue(mode)) + ".png";
                }
    drawPictures(pictures, folder, environment);

    // The page speaks the language of the gallery words; its own few words
    // (the title, the families, the scheme and mode of each picture) are
    // English and say so.
    const std::string english = language == "en" ? "" : " lang=\"en\"";
    // Pictures keep their own size where the page has room and scale down to
    // its width where it has not.
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"" << htmlEscaped(language) << "\"><head><meta charset=\"utf-8\">"
         << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         << "<title" << english << ">Widget gallery</title>\n"
         << "<style>body{font-family:sans-serif;background:#d8d8dc;margin:24px}"
            "figure{display:inline-block;vertical-align:top;margin:8px;max-width:calc(100% - 16px)}"
            "img{max-width:100%;height:auto}"
            "figcaption{font-size:11px;max-width:380px;white-space:pre-wrap;overflow-wrap:anywhere}"
            "</style></head><body>\n";
    auto picture = pictures.begin();
    for (const auto& widget : widgets) {
        html << "<h2>" << htmlEscaped(widget.displayName) << " <small>" << htmlEscaped(widget.kind)
             << "</small></h2>\n<p>" << htmlEscaped(widget.descriptionText) << "</p>\n";
        for (auto family : widget.families) {
            html << "<h3" << english << ">" << rawValue(family) << "</h3>\n<div>\n";
            for (;
                 picture != pictures.end() && picture->widget == &widget && picture->request.family == family;
                 ++picture) {
                // The picture's one accessible name is its alt text; the
                // caption shows the same text to the eye only.
                const std::string spoken = htmlEscaped(picture->spoken);
                html << "<figure><img src=\"" << picture->name << "\" width=\"" << picture->size.width
                     << "\" height=\"" << picture->size.height << "\" alt=\"" << spoken
                     << "\"><figcaption><span" << english << ">" << rawValue(picture->request.scheme) << ", "
                     << rawValue(picture->request.mode) << "</span>\n<span aria-hidden=\"true\">" << spoken
                     << "</span></figcaption></figure>\n";
            }
            html << "</div>\n";
        }
    }
    html << "</body></html>\n";
    writeFile(folder / "index.html", html.str());
    out << pictures.size() << " pictures and " << (folder / "index.html").string() << '\n';
    return 0;
}

}  // namespace

std::string WidgetBundle::help(std::string_view name) {
    std::ostringstream text;
    text << "Usage: " << name << " COMMAND [OPTIONS]\n"
         << "\n"
         << "The widget host on the command line: it lists the widgets, prints their\n"
         << "timelines and draws them.\n"
         << "\n"
         << "Commands:\n"
         << "  gallery               the widgets as JSON: kind, name, description, families\n"
         << "  timeline KIND         the timeline of a widget as JSON: its entries and reload date\n"
         << "  render KIND           draw the widget's first entry into --output\n"
         << "  render-all FOLDER     draw every widget in every family, scheme and rendering mode\n"
         << "                        into FOLDER, with an index.html that shows them side by side\n"
         << "                        with their accessibility text\n"
         << "  help, --help          this text\n"
         << "\n"
         << "Options of timeline and render:\n"
         << "  --family NAME         systemSmall, systemMedium or systemLarge (the widget's first family)\n"
         << "Options of render:\n"
         << "  --scheme NAME         light or dark (light)\n"
         << "  --mode NAME           fullColor, accented or vibrant (fullColor)\n"
         << "  --scale N             pixels per point of a PNG, above 0 and at most 8 (2)\n"
         << "  --output FILE         FILE.png, FILE.svg, or FILE.json for the display list\n"
         << "Options of render-all:\n"
         << "  --scale N             pixels per point (2)\n"
         << "\n"
         << "Texts follow the user's locale ($LC_ALL, $LANG) and languages ($LANGUAGE).\n"
         << "Exit status: 0 done, 1 the run failed (a file could not be written, say), 2 bad arguments.\n";
    return text.str();
}

DisplayList WidgetBundle::layout(const WidgetConfiguration& widget, const RenderRequest& request,
                                 const EnvironmentValues& environment) {
    EnvironmentValues env = environment;
    env.colorScheme = request.scheme;
    env.renderingMode = request.mode;
    env.displayScale = request.scale;
    const TimelineContext context{request.family, familySize(request.family), false};
    return renderWidget(widget.firstEntry(context), request.family, env);
}

int WidgetBundle::run(const std::vector<WidgetConfiguration>& widgets,
                      const std::vector<std::string>& arguments, const EnvironmentValues& environment,
                      std::ostream& out, std::ostream& errors, std::string_view language) {
    try {
        if (arguments.empty()) throw UsageError("no command given");
        const std::string& command = arguments[0];
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        if (command == "--help" || command == "-h" || command == "help") {
            out << help(program);
            return 0;
        }
        if (command == "gallery") {
            const Options options = parse(rest, {});
            if (!options.positional.empty()) throw UsageError("gallery takes no arguments");
            out << json::write(galleryJSON(widgets), {.pretty = true, .finalNewline = true});
            return 0;
        }
        if (command == "timeline") {
            const Options options = parse(rest, {"family"});
            if (options.positional.size() != 1) throw UsageError("timeline takes one kind");
            const auto& widget = widgetOf(widgets, options.positional[0]);
            const WidgetFamily family = familyFor(widget, options);
            out << json::write(widget.timeline({family, familySize(family), false}),
                               {.pretty = true, .finalNewline = true});
            return 0;
        }
        if (command == "render")
            return renderOne(widgets, parse(rest, {"family", "scheme", "mode", "scale", "output"}),
                             environment, out);
        if (command == "render-all")
            return renderAll(widgets, parse(rest, {"scale"}), environment, language, out);
        throw UsageError("unknown command \"" + command + "\"");
    } catch (const UsageError& error) {
        errors << program << ": " << error.what() << "\nRun '" << program << " --help' for usage.\n";
        return 2;
    } catch (const std::exception& error) {
        // A file that cannot be written, a font that cannot be loaded, a
        // picture that cannot be encoded: the run fails, the process never aborts.
        errors << program << ": " << error.what() << '\n';
        return 1;
    } catch (...) {
        errors << program << ": the run failed with an unknown error\n";
        return 1;
    }
}

int WidgetBundle::runProcess(const std::vector<WidgetConfiguration>& widgets,
                             const std::vector<std::string>& arguments) {
    EnvironmentValues environment;
    environment.locale = Locale::current();
    // The gallery words are in the system's preferred language.
    return run(widgets, arguments, environment, std::cout, std::cerr,
               Words::resolve("system", Locale::preferredLanguages()));
}

}  // namespace quorl::kit
