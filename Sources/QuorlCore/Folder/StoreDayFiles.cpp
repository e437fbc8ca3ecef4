// Day files: reading a day over all parts, and writing and recording into
// this Mac's copy of it.

#include "QuorlCore/Folder/Store.hpp"

#include <algorithm>
#include <utility>

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

namespace fs = std::filesystem;

DayFile Store::fold(const std::vector<Store>& parts, const Day& day) {
    if (parts.size() == 1) return parts.front().read(day);
    DayFile result;
    for (const Store& part : parts) {
        DayFile file = part.read(day);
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
    files().replace(copies, copies.read(), file.text(format_, day), FileCopies::CleanUp::reportFailure);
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
    files().replace(copies, reading, file.text(format_, day), FileCopies::CleanUp::ignoreFailure);
    return file;
}

}  // namespace quorl
