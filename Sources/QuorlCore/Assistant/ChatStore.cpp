#include "QuorlCore/Assistant/ChatStore.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

namespace quorl {
namespace fs = std::filesystem;
namespace {

fs::path chatFolder(const Store& store) {
    return store.root() / "assistant";
}

const FileSystem& filesOf(const Store& store) {
    return *store.services().files;
}

void removeIgnoringErrors(const Store& store, const fs::path& path) {
    try {
        if (filesOf(store).exists(path)) filesOf(store).remove(path);
    } catch (const FileError&) {
        // A copy left behind is read after the written one, never in its place.
    }
}

std::string shelfStem(const Store& store, Instant at) {
    const Calendar calendar = store.calendar();
    const DateParts parts = calendar.components(at);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld %02lld%02lld%02lld",
                  static_cast<long long>(parts.year), static_cast<long long>(parts.month),
                  static_cast<long long>(parts.day), static_cast<long long>(parts.hour),
                  static_cast<long long>(parts.minute), static_cast<long long>(parts.second));
    return buffer;
}

bool isChatName(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    auto extension = name.substr(dot + 1);
    return extension == "org" || extension == "md";
}

}  // namespace

fs::path chatURL(const Store& store) {
    return chatFolder(store) / ("chat." + std::string(store.format().fileExtension()));
}

ChatFile readChat(const Store& store) {
    for (auto extension : {store.format().fileExtension(), store.format().other().fileExtension()}) {
        try {
            return ChatFile::fromText(
                filesOf(store).readText(chatFolder(store) / ("chat." + std::string(extension))));
        } catch (const FileError&) {
            continue;
        }
    }
    return ChatFile{};
}

void writeChat(const Store& store, const ChatFile& chat) {
    filesOf(store).createDirectories(chatFolder(store));
    filesOf(store).writeAtomically(chatURL(store), chat.text(store.format()));
    removeIgnoringErrors(store,
                         chatFolder(store) / ("chat." + std::string(store.format().other().fileExtension())));
}

std::optional<fs::path> shelveChat(const Store& store, Instant at) {
    const ChatFile chat = readChat(store);
    if (chat.turns.empty()) return std::nullopt;
    const fs::path history = chatFolder(store) / "history";
    filesOf(store).createDirectories(history);
    const std::string stem = shelfStem(store, at);
    const std::string extension(store.format().fileExtension());
    auto taken = [&](const std::string& name) {
        return filesOf(store).exists(history / (name + ".org")) ||
               filesOf(store).exists(history / (name + ".md"));
    };
    std::string name = stem;
    for (int suffix = 2; taken(name); ++suffix) {
        if (suffix > 99)
            throw FileError("write", history / (stem + "." + extension),
                            std::make_error_code(std::errc::file_exists));
        name = stem + (suffix < 10 ? "_0" : "_") + std::to_string(suffix);
    }
    const fs::path target = history / (name + "." + extension);
    filesOf(store).writeAtomically(target, chat.text(store.format()));
    removeIgnoringErrors(store, chatFolder(store) / "chat.org");
    removeIgnoringErrors(store, chatFolder(store) / "chat.md");
    return target;
}

std::vector<fs::path> chatHistory(const Store& store) {
    const fs::path history = chatFolder(store) / "history";
    std::vector<std::string> names;
    try {
        names = filesOf(store).entries(history);
    } catch (const FileError&) {
        return {};
    }
    std::erase_if(names, [](const std::string& name) { return !isChatName(name); });
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<fs::path> paths;
    paths.reserve(names.size());
    for (const auto& name : names) paths.push_back(history / name);
    return paths;
}

}  // namespace quorl
