#include "QuorlCore/Assistant/ChatStore.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace fs = std::filesystem;
namespace {

/// The largest chat that is read: 64 MiB. A long chat of a thousand turns
/// is a few megabytes; a file far past that is an unreadable copy rather
/// than an allocation of its size.
constexpr std::size_t chatLimit = std::size_t{64} << 20;

fs::path chatFolder(const Store& store) {
    return store.root() / "assistant";
}

/// The current chat's copies: chat.<format's extension>, then the other format's.
FileCopies chatCopies(const Store& store) {
    return FileCopies(store.files(), *store.services().cloud, chatFolder(store), "chat", store.format(),
                      FileCopies::Legacy::ignored, chatLimit);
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

/// The newest chat of the history folder `history` by name, which is the
/// time it was shelved; none when the folder holds none or is not there. A
/// listing that fails for a reason of the process is thrown; one that fails
/// otherwise finds none.
std::optional<fs::path> newestShelved(const FileSystem& files, const fs::path& history) {
    std::vector<std::string> names;
    try {
        names = files.entries(history);
    } catch (const FileError& error) {
        if (isProcessError(error.code())) throw;
        return std::nullopt;
    }
    std::optional<std::string> newest;
    for (std::string& name : names) {
        if (isChatName(name) && (!newest || name > *newest)) newest = std::move(name);
    }
    if (!newest) return std::nullopt;
    return history / *newest;
}

}  // namespace

fs::path chatURL(const Store& store) {
    return chatCopies(store).own();
}

ChatFile readChat(const Store& store) {
    const FileCopies::Reading reading = chatCopies(store).read();
    // A chat shown without the turns of a copy that is there but did not
    // read would lose them when written back.
    if (!reading.unreadable.empty()) throw reading.unreadable.front();
    if (reading.notReadNow) throw *reading.notReadNow;
    return reading.text ? ChatFile::fromText(*reading.text) : ChatFile{};
}

void writeChat(const Store& store, const ChatFile& chat) {
    // A chat that would not read back as itself is refused before anything is touched.
    chat.requireWritable();
    const std::string text = chat.text(store.format());
    const FileCopies copies = chatCopies(store);
    // The copy is written with bytes that are not UTF-8 as U+FFFD: that is what must fit.
    const std::size_t written =
        text::isValidUTF8(text) ? text.size() : text::encode(text::codePoints(text)).size();
    if (written > chatLimit)
        throw FileError("write", copies.own(), std::make_error_code(std::errc::file_too_large));
    const FileCopies::Reading reading = copies.read();
    // The chat was read past a copy the cloud has not delivered: writing would lose its turns.
    reading.textToRewrite();
    // A copy left behind is read after the written one, never in its place.
    store.files().replace(copies, reading, text, FileCopies::CleanUp::ignoreFailure);
}

std::optional<fs::path> shelveChat(const Store& store, Instant at) {
    const FileCopies copies = chatCopies(store);
    const FileCopies::Reading reading = copies.read();
    const ChatFile chat = reading.text ? ChatFile::fromText(*reading.text) : ChatFile{};
    if (chat.turns.empty()) return std::nullopt;
    const FolderFileSystem& files = store.files();
    const fs::path history = chatFolder(store) / "history";
    const std::string text = chat.text(store.format());
    if (const std::optional<fs::path> newest = newestShelved(files, history); newest) {
        std::string bytes;
        try {
            files.readBytes(*newest, bytes, chatLimit);
        } catch (const FileError& error) {
            if (isProcessError(error.code())) throw;
            bytes.clear();
        }
        // Written since the chat was, with its very text: shelved already by a
        // shelve that stopped before the chat went, which only goes now, so
        // that the history keeps it once. (The same chat written again after
        // it was shelved is newer, and shelved again.)
        const auto shelvedAt = files.modificationTime(*newest);
        const auto writtenAt = files.modificationTime(reading.url);
        if (bytes == text && shelvedAt && writtenAt && *shelvedAt >= *writtenAt) {
            files.requireNoLink(copies, reading);
            copies.setAside(reading, [] {});
            copies.removeAll();
            return newest;
        }
    }
    const std::string stem = shelfStem(store, at);
    const std::string extension(store.format().fileExtension());
    auto taken = [&](const std::string& name) {
        return files.exists(history / (name + ".org")) || files.exists(history / (name + ".md"));
    };
    std::string name = stem;
    for (int suffix = 2; taken(name); ++suffix) {
        if (suffix > 99)
            throw FileError("write", history / (stem + "." + extension),
                            std::make_error_code(std::errc::file_exists));
        name = stem + (suffix < 10 ? "_0" : "_") + std::to_string(suffix);
    }
    const fs::path target = history / (name + "." + extension);
    // A chat folder, history folder or copy reached through a link is refused before anything moves.
    files.requireNoLink(copies, reading);
    files.requireNoLink(target);
    // A newer copy that could not be read is kept, set aside, not removed with the rest.
    copies.setAside(reading, [&] {
        files.createDirectories(history);
        files.writeAtomically(target, text);
    });
    copies.removeAll();
    return target;
}

std::vector<fs::path> chatHistory(const Store& store) {
    const fs::path history = chatFolder(store) / "history";
    std::vector<std::string> names;
    try {
        names = store.files().entries(history);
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
