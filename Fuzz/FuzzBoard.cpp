// Decodes arbitrary bytes as a board file. Decoding gives a board or a typed
// decoding error; a decoded board survives encoding and decoding unchanged,
// and validation, bounds and a heatmap over it never fail.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include "QuorlCore/Keyboard/Board.hpp"
#include "QuorlCore/Keyboard/Heatmap.hpp"
#include "QuorlCore/Platform/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quorl::Board board;
    try {
        board = quorl::Board::decode(bytes);
    } catch (const quorl::json::DecodingError&) {
        return 0;
    }
    if (!(quorl::Board::fromJSON(board.toJSON()) == board)) std::abort();
    (void)quorl::json::write(board.toJSON());
    (void)board.problems();
    (void)board.bounds();
    std::map<std::uint16_t, std::int64_t> counts;
    for (std::uint16_t code : board.keyCodes()) counts[code] = code;
    quorl::Heatmap heatmap(board, {}, counts, {1});
    (void)heatmap.top(10);
    return 0;
}
