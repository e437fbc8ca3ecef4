// Day files: reading a day over all parts, and writing and recording into
// this Mac's copy of it.

#include "QuorlCore/Folder/Store.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace fs = std::filesystem;

namespace {

// A day file that reading would take for an unreadable copy is never written.
// The copy holds bytes that are not UTF-8 as U+FFFD: that is what must fit.
void requireReadable(const FileCopies& copies, std::string_view text) {
    const std::size_t written =
        text::isValidUTF8(text) ? text.size() : text::encode(text::codePoints(text)).size();
    if (written > FileCopies::dataFileLimit)
        throw FileError("write", copies.own(), std::make_error_code(std::errc::file_too_large));
}

}  // namespace

DayFile Store::fold(const std::vector<Store>& parts, const Day& day) {
    if (parts.size() == 1) return parts.front().read(day);
    DayFile result;
    const std::string stem = day.description();
    // A copy that is the same file as one read from an earlier part (a link
    // into another Mac's folder) is that part's day already.
    std::vector<FileSystem::Identity> read;
    for (const Store& part : parts) {
        const Reading reading = part.readFirst("days", stem);
        if (!reading.text) continue;
        if (auto identity = part.files().identity(reading.url)) {
            if (std::find(read.begin(), read.end(), *identity) != read.end()) continue;
            read.push_back(*identity);
        }
        DayFile file = DayFile::fromText(*reading.text);
        result.tally.merge(file.tally);
        result.peakPerMinute = std::max(result.peakPerMinute, file.peakPerMinute);
        if (file.pausedMinutes > 0)
            result.pausedMinutes = addSaturating(result.pausedMinutes, file.pausedMinutes);
        if (!result.board) result.board = std::move(file.board);
        if (!result.layout) result.layout = std::move(file.layout);
        for (auto& [key, value] : file.otherMeta) result.otherMeta.try_emplace(key, std::move(value));
    }
    return result;
}

DayFile Store::read(const Day& day) const {
    if (!single_) return fold(parts(), day);
    Reading reading = readFirst("days", day.description());
    return reading.text ? DayFile::fromText(*reading.text) : DayFile{};
}

DayFile Store::readOwn(const Day& day) const {
    return ownPart().read(day);
}

void Store::write(const DayFile& file, const Day& day) const {
    if (!single_) {
        sweepLeftoversOnce();
        ownPart().write(file, day);
        return;
    }
    const FileCopies copies = fileCopies("days", day.description());
    const std::string text = file.text(format_, day);
    requireReadable(copies, text);
    files().replace(copies, copies.read(), text, FileCopies::CleanUp::reportFailure);
}

DayFile Store::add(const Tally& tally, std::int64_t peakPerMinute, std::int64_t pausedMinutes,
                   const std::optional<std::string>& board, const std::optional<std::string>& layout,
                   const Day& day) const {
    if (!single_) {
        sweepLeftoversOnce();
        return ownPart().add(tally, peakPerMinute, pausedMinutes, board, layout, day);
    }
    const FileCopies copies = fileCopies("days", day.description());
    // Writing over a copy the cloud has not delivered would lose the counts it holds.
    const Reading reading = copies.read();
    const std::optional<std::string>& text = reading.textToRewrite();
    DayFile file = text ? DayFile::fromText(*text) : DayFile{};
    file.merge(tally, peakPerMinute, pausedMinutes);
    if (board) file.board = board;
    if (layout) file.layout = layout;
    if (!text && file.tally.isEmpty() && file.pausedMinutes == 0 && !file.board && !file.layout) return file;
    // Once the file is written the hour is recorded: a copy left behind must
    // not make a caller record it again.
    const std::string written = file.text(format_, day);
    requireReadable(copies, written);
    files().replace(copies, reading, written, FileCopies::CleanUp::ignoreFailure);
    return file;
}

}  // namespace quorl
