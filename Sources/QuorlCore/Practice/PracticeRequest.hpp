#pragma once
// The practise line: the one line of an assistant reply or a practice link
// that names the letters to practise ("Practise: e, t, n").

#include <string>
#include <string_view>
#include <vector>

namespace quorl {

struct PracticeRequest {
    /// The letters of the last line whose trimmed, lower-cased text begins
    /// with "practise:", in their order, each once, lower-cased and in NFC.
    /// The text after the line's first ":" is split at "," and " "; each piece
    /// loses the characters space . * ` " ' at both ends and counts only when
    /// one alphabetic character remains. Lines end at line feeds; a carriage
    /// return right before a line feed (or at the very end) belongs to the
    /// break, so Windows line ends work too. Empty when there is no such line.
    static std::vector<std::string> letters(std::string_view text);
};

}  // namespace quorl
