#pragma once
// The fixed English texts that tell a language model what the data folder
// holds and how to answer: the guide for a model that reads the folder
// itself, the system prompt of the "Ask AI" window, and its starter questions.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Keyboard/Board.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"
#include "QuorlCore/Platform/Calendar.hpp"

namespace quorl {

namespace AgentPrompt {

/// The address of the assistant page of the online manual.
const std::string& manual();

/// The guide for a model that reads the data folder's files itself, as lines
/// joined by "\n" without a final line break. `root` names the folder's path
/// (none: "<the data folder>"); `board` and `layout` describe the user's
/// keyboard; `legends` names key codes without a board; `language` is the
/// code of the language to answer in ("English" when the locale data has no
/// name for it); `manual` adds the manual lines; `macs` names the Mac
/// sub-folders of a shared folder. Never fails.
std::string text(const std::optional<std::filesystem::path>& root, FileFormat format,
                 const std::optional<Board>& board, const std::optional<Layout>& layout,
                 const Legends& legends, std::string_view language, const std::optional<std::string>& manual,
                 const std::vector<std::string>& macs);

/// The system prompt of the "Ask AI" window: the guide without root or
/// manual, its folder line pointing at the tools, and the window's own lines
/// naming `today`, yesterday (counted in `calendar`) and this month's roll-up.
/// Never fails.
std::string inApp(FileFormat format, const std::optional<Board>& board, const std::optional<Layout>& layout,
                  const Legends& legends, std::string_view language, const Day& today,
                  const std::vector<std::string>& macs, const Calendar& calendar = Calendar::current());

}  // namespace AgentPrompt

namespace AskStarters {

/// A starter question shown with its own title and image.
struct Featured {
    std::string id;      ///< the starter's identity
    std::string symbol;  ///< the name of the image shown with it
    std::string label;   ///< the word key of its title
    std::string prompt;  ///< the question itself, fixed English
    bool operator==(const Featured&) const = default;
};

/// The three featured starters: today, hands, practice.
const std::vector<Featured>& featured();

/// The word keys of the plain starter questions, in the order shown.
inline constexpr std::array<std::string_view, 4> plain{"ai.start.week", "ai.start.improve",
                                                       "ai.start.fingers", "ai.start.hours"};

}  // namespace AskStarters

}  // namespace quorl
