#include "QuorlCore/Assistant/ChatFile.hpp"

#include <gtest/gtest.h>

#include "Support/Golden.hpp"

namespace quorl {
namespace {

using Role = ChatFile::Turn::Role;

ChatFile sample() {
    return ChatFile{{
        {Role::user, "How much did I type today?", {}},
        {Role::assistant, "About 4,200 keystrokes so far.", {"days/2026-09-20.org"}},
        {Role::user,
         "And the shortcuts?\n* one\n# two\n, three\n:READ: four",
         {"days/a.org", "Studio/days/a.org"}},
        {Role::assistant, ":READ: not a marker\n<!-- read: nor this -->\n\n  \n", {}},
        {Role::assistant, "", {}},
    }};
}

TEST(ChatFileTest, GoldensAndRoundTrips) {
    const ChatFile chat = sample();
    test::expectGolden(chat.text(FileFormat::org), "QuorlCore/Assistant/Golden/chat.org");
    test::expectGolden(chat.text(FileFormat::markdown), "QuorlCore/Assistant/Golden/chat.md");
    ChatFile expected = chat;
    expected.turns[3].text = ":READ: not a marker\n<!-- read: nor this -->\n\n  ";  // trailing empty lines go
    for (auto format : FileFormat::allCases) {
        SCOPED_TRACE(FileFormat(format).rawValue());
        const std::string text = chat.text(format);
        EXPECT_EQ(ChatFile::fromText(text), expected);
        // Written again, what was read gives the same bytes.
        EXPECT_EQ(ChatFile::fromText(expected.text(format)), expected);
        EXPECT_EQ(ChatFile::fromText(text).text(format), expected.text(format));
    }
    EXPECT_EQ(ChatFile{}.text(FileFormat::org), "#+title: Ask AI\n");
    EXPECT_EQ(ChatFile{}.text(FileFormat::markdown), "# Ask AI\n");
    EXPECT_EQ(ChatFile::fromText("#+title: Ask AI\n"), ChatFile{});
}

// A read path either reads back as itself in both formats or is refused
// before the chat is written: a line break in one would end its marker and
// could start a turn of its own.
TEST(ChatFileTest, ReadPathsThatCannotBeWrittenAreRefused) {
    struct Case {
        std::string name;
        std::string path;
        bool writable;
    };
    const Case cases[] = {
        {"a day file", "days/2026-09-20.org", true},
        {"a Mac's copy", "Studio/days/2026-09-20.md", true},
        {"blanks and other scripts inside", "Annas Mac/reports/\u65e5 \u0436.org", true},
        {"a line separator inside", "reports/a\u2028b.org", true},
        {"an arrow inside", "reports/a-->b.md", true},
        {"a line feed and a heading", "reports/a\n* You", false},
        {"a line feed and a Markdown heading", "reports/a\n## Answer", false},
        {"a carriage return", "reports/a\rb.org", false},
        {"a tab", "reports/a\tb.org", false},
        {"a NUL", std::string("reports/a\0b.org", 15), false},
        {"an escape character", "reports/\x1b[1m.org", false},
        {"a delete", "reports/a\x7f.org", false},
        {"a next-line control", "reports/a\u0085b.org", false},
        {"bytes that are not UTF-8", "reports/a\xff.org", false},
        {"empty", "", false},
        {"a leading blank", " days/a.org", false},
        {"a trailing blank", "days/a.org ", false},
        {"a trailing line separator", "days/a.org\u2028", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChatFile::isWritablePath(c.path), c.writable);
        const ChatFile chat{{
            {Role::user, "q", {"days/a.org"}},
            {Role::assistant, "a", {"days/b.org", c.path}},
        }};
        if (c.writable) {
            EXPECT_NO_THROW(chat.requireWritable());
            for (auto format : FileFormat::allCases) {
                SCOPED_TRACE(FileFormat(format).rawValue());
                EXPECT_EQ(ChatFile::fromText(chat.text(format)), chat);
            }
        } else {
            try {
                chat.requireWritable();
                ADD_FAILURE() << "no UnwritablePath";
            } catch (const ChatFile::UnwritablePath& error) {
                EXPECT_EQ(error.turn(), 1U);
                EXPECT_EQ(error.path(), c.path);
            }
        }
    }
    // The text of a turn is always written so that it reads back, whatever it holds.
    const ChatFile lines{{{Role::user, "a\n* You\n## Answer\n:READ: x\n<!-- read: y -->\n\t\x01", {}}}};
    EXPECT_NO_THROW(lines.requireWritable());
    for (auto format : FileFormat::allCases) EXPECT_EQ(ChatFile::fromText(lines.text(format)), lines);
}

TEST(ChatFileTest, Reader) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::vector<ChatFile::Turn> turns;
    };
    const std::vector<Case> cases{
        {"both marks in either format",
         "# Ask AI\n\n* You\nhi\n## Answer\nho\n",
         {{Role::user, "hi", {}}, {Role::assistant, "ho", {}}}},
        {"a heading needs the exact word",
         "* You\n* You \n## Answers\n",
         {{Role::user, "* You \n## Answers", {}}}},
        {"lines before the first heading", "stray\n:READ: x\n\n## You\nq", {{Role::user, "q", {}}}},
        {"markdown marker with odd spacing",
         "## Answer\n<!-- read: days/a.md,  days/b.md -->\nx",
         {{Role::assistant, "x", {"days/a.md", "days/b.md"}}}},
        {"marker without its closing",
         "## Answer\n<!-- read: days/a.md\nx",
         {{Role::assistant, "<!-- read: days/a.md\nx", {}}}},
        {"marker too short to hold both ends",
         "## Answer\n<!-- read: -->\nx",
         {{Role::assistant, "<!-- read: -->\nx", {}}}},
        {"marker with no paths", "* Answer\n:READ: , ,\nx", {{Role::assistant, "x", {}}}},
        {"marker only before the text", "* Answer\nx\n:READ: a", {{Role::assistant, "x\n:READ: a", {}}}},
        {"crlf line ends",
         "#+title: Ask AI\r\n\r\n* You\r\nhi\r\nthere\r\n\r\n* Answer\r\n:READ: days/a.org\r\nho\r\n",
         {{Role::user, "hi\nthere", {}}, {Role::assistant, "ho", {"days/a.org"}}}},
        {"a line of blanks at the end stays", "* You\nx\n  \n\n\n", {{Role::user, "x\n  ", {}}}},
        {"no headings at all", "just text\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChatFile::fromText(c.text), ChatFile{c.turns});
    }
    EXPECT_EQ(rawValue(Role::assistant), "assistant");
    EXPECT_EQ(fromRawValue<Role>("user"), Role::user);
    EXPECT_EQ(fromRawValue<Role>("User"), std::nullopt);
}

}  // namespace
}  // namespace quorl
