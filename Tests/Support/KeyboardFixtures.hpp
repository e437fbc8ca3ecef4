#pragma once
// Small boards built in code, and the check that a keyboard file is refused
// with the expected decoding error.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Keyboard/Board.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "Support/Throws.hpp"

namespace quorl::test {

/// A board with id "b" holding `keys`.
inline Board boardOf(std::vector<Board::Key> keys) {
    Board board;
    board.id = "b";
    board.keys = std::move(keys);
    return board;
}

/// Expects `decode(text)` to throw a `json::DecodingError` of `kind` at `path`.
template <class Decode>
void expectDecodingError(Decode decode, const std::string& text, json::DecodingError::Kind kind,
                         std::string_view path) {
    expectThrows<json::DecodingError>([&] { decode(text); },
                                      [&](const json::DecodingError& error) {
                                          EXPECT_EQ(error.kind(), kind) << error.what();
                                          EXPECT_EQ(error.path(), path) << error.what();
                                      });
}

}  // namespace quorl::test
