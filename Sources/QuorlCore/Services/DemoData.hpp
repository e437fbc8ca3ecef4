#pragma once
// Demonstration data: made-up but plausible day files, practice days, folder
// settings and a sample chat, written into a data folder through the store.
// Every choice comes from one seeded generator per operation, so the same
// arguments on an empty folder, in the same calendar and with the same
// resources, always give the same files. Nothing here reads the clock.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlCore/Assistant/ChatFile.hpp"
#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Folder/Store.hpp"

namespace quorl::DemoData {

/// The key codes typed with the left hand on an ANSI keyboard (22 keys).
const std::set<std::uint16_t>& leftHand();

/// Language code -> the layout id of the showcase in that language.
const std::map<std::string, std::string>& showcaseLayouts();

/// The letter keys of `layout` (or of "qwerty" when the built-in catalog has
/// no such layout), weighted by English letter frequency, most frequent
/// letter first: each letter the layout's unshifted legends carry, on its
/// smallest key code. Empty when the catalog cannot be loaded. Never throws.
std::vector<std::pair<std::uint16_t, std::int64_t>> letterKeys(std::string_view layout);

/// Writes `days` days ending on `today` (today only through `hour`), some
/// days skipped as a person would, each day's file replacing the folder's
/// copy of that day; with `practice`, practice days for about one written
/// day in four. Then refreshes the month roll-ups and writes the folder
/// settings (the store's format, `board`, `layout`). The letter keys come
/// from `keysFrom` when given, else from `layout`. Returns the keystrokes of
/// all day files written. Throws the store's and the settings file's errors
/// unchanged; what was written before stays.
std::int64_t write(const Store& store, std::int64_t days, const Day& today, std::int64_t hour,
                   std::uint64_t seed, std::string_view board, std::string_view layout,
                   const std::optional<std::string>& keysFrom, bool practice);

/// The showcase of `language`: 60 days on the board
/// "kinesis-advantage360-pro" with the language's layout (English letter
/// positions), then, when the language has a letter model of more than nine
/// letters, 30 practice days and the sample chat as the current chat.
/// Returns the keystrokes written. Throws as `write` and as the chat store.
std::int64_t showcase(const Store& store, std::string_view language, const Day& today, std::int64_t hour,
                      std::uint64_t seed);

/// The days, oldest first, for which `showcase` with the same arguments
/// writes a day file (some days are skipped, today among them for some
/// seeds). Writes nothing and reads nothing of the folder; never throws
/// but `bad_alloc`.
std::vector<Day> showcaseDays(const Store& store, std::string_view language, const Day& today,
                              std::int64_t hour, std::uint64_t seed);

/// The sample chat about the seven days ending on `today`: a question and
/// an answer in `language` (English for a language without texts) that
/// names the week's keystrokes, busiest day and hour, fastest minute and
/// ends with the line "Practise: " and `practise`; the answer's read list
/// names the seven day files. Writes nothing; never throws but `bad_alloc`.
ChatFile showcaseChat(const Store& store, std::string_view language, const Day& today,
                      const std::vector<std::string>& practise);

}  // namespace quorl::DemoData
