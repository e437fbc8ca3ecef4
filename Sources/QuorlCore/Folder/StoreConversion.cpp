// Conversion: finding and rewriting the data files of this Mac's part that
// are not one copy in the store's format.

#include "QuorlCore/Folder/Store.hpp"

#include <algorithm>
#include <exception>

namespace quorl {

namespace fs = std::filesystem;

namespace {

/// The conversion folders, in the order they are converted.
constexpr std::array<std::string_view, 3> conversionFolders{"days", "months", "practice"};

}  // namespace

FileCopies Store::conversionCopies(std::string_view folder, std::string_view stem) const {
    // Practice days are never read from a legacy copy, so it is no practice day of its own.
    return fileCopies(folder, stem,
                      folder == "practice" ? FileCopies::Legacy::ignored : FileCopies::Legacy::included);
}

bool Store::outOfOrder(const std::vector<FileCopies::Copy>& copies) const {
    std::size_t local = 0;
    bool own = false;
    for (const FileCopies::Copy& copy : copies) {
        if (!copy.downloaded) continue;
        ++local;
        own = copy.url.extension().string().substr(1) == format_.fileExtension();
    }
    return !(local == 1 && own);
}

bool Store::needsConversion() const {
    if (!single_) return ownPart().needsConversion();
    for (std::string_view folder : conversionFolders) {
        for (const std::string& stem : names(folder)) {
            std::vector<FileCopies::Copy> states = conversionCopies(folder, stem).list();
            if (folder == "practice" && states.empty()) continue;  // only a legacy copy
            if (outOfOrder(states)) return true;
        }
    }
    return false;
}

std::size_t Store::convert(const PracticeRewrite& rewritePractice) const {
    if (!single_) return ownPart().convert(rewritePractice);
    std::size_t count = 0;
    // A stem with a linked copy, or one not read for now (out of descriptors
    // or memory), is left, and the first of them reported once the rest is done.
    std::exception_ptr left;
    auto notReadNow = [&](const Reading& reading) {
        if (reading.notReadNow && !left) left = std::make_exception_ptr(*reading.notReadNow);
    };
    auto hasLocalCopy = [](const std::vector<FileCopies::Copy>& states) {
        return std::any_of(states.begin(), states.end(),
                           [](const FileCopies::Copy& copy) { return copy.downloaded; });
    };
    for (const std::string& stem : names("days", refuseUnlisted)) {
        const FileCopies copies = conversionCopies("days", stem);
        const std::vector<FileCopies::Copy> states = copies.list();
        if (!outOfOrder(states) || !hasLocalCopy(states) || !isDayStem(stem)) continue;
        // A day none of whose copies reads would be written back empty over
        // them, and one read past a newer copy over that copy's counts.
        const Reading reading = copies.read();
        notReadNow(reading);
        if (!reading.text || !reading.isWhole()) continue;
        const std::string text = DayFile::fromText(*reading.text).text(format_, *Day::parse(stem));
        // Written again with its columns aligned, a day may pass what readers read: it stays as it is.
        if (text.size() > FileCopies::dataFileLimit) continue;
        if (unlessLinked([&] { files().replace(copies, reading, text, FileCopies::CleanUp::reportFailure); },
                         left))
            ++count;
    }
    for (const std::string& stem : names("months", refuseUnlisted)) {
        const FileCopies copies = conversionCopies("months", stem);
        if (!outOfOrder(copies.list()) || !isMonthStem(stem)) continue;
        const Reading reading = copies.read();
        notReadNow(reading);
        if (!reading.text || !reading.isWhole()) continue;
        const std::string text = MonthRollup::fromText(*reading.text).text(format_, stem);
        if (text.size() > FileCopies::dataFileLimit) continue;
        if (unlessLinked([&] { files().replace(copies, reading, text, FileCopies::CleanUp::reportFailure); },
                         left))
            ++count;
    }
    for (const std::string& stem : names("practice", refuseUnlisted)) {
        const FileCopies copies = conversionCopies("practice", stem);
        const std::vector<FileCopies::Copy> states = copies.list();
        if (!outOfOrder(states) || !hasLocalCopy(states) || !isDayStem(stem)) continue;
        bool rewritten = false;
        if (!unlessLinked([&] { rewritten = rewritePractice(*this, *Day::parse(stem)); }, left)) continue;
        if (rewritten) {
            ++count;
        } else {
            // Left as it is: tell a copy that did not read for now from one that cannot be read.
            notReadNow(copies.read());
        }
    }
    if (left) std::rethrow_exception(left);
    return count;
}

}  // namespace quorl
