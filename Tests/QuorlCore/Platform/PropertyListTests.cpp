#include "QuorlCore/Platform/PropertyList.hpp"

#include <string>

#include <gtest/gtest.h>

#include "Support/DataFolderFiles.hpp"
#include "Support/SparseFile.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

using Value = PropertyList::Value;

std::string document(const std::string& top) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)" +
           top + "</plist>\n";
}

TEST(PropertyListParsing, ReadsEveryKindOfValue) {
    const auto info = PropertyList::parse(document(R"(
<dict>
  <key>Name</key>  <string>Quorl &amp; co</string>
  <key>Empty</key> <string/>
  <key>Count</key> <integer> -42 </integer>
  <key>Scale</key> <real>2.5</real>
  <key>On</key>    <true/>
  <key>Off</key>   <false/>
  <key>When</key>  <date>2001-01-01T00:00:10Z</date>
  <key>Blob</key>  <data>
    aGVs
    bG8=
  </data>
  <key>List</key>  <array><string>a</string><integer>1</integer><array/></array>
  <key>Inner</key> <dict><key>Name</key><string>inner</string></dict>
  <key>Name</key>  <string>last wins</string>
</dict>)"));
    const PropertyList::Dictionary inner{{"Name", Value{std::string("inner")}}};
    const PropertyList::Dictionary expected{
        {"Name", Value{std::string("last wins")}},
        {"Empty", Value{std::string()}},
        {"Count", Value{std::int64_t{-42}}},
        {"Scale", Value{2.5}},
        {"On", Value{true}},
        {"Off", Value{false}},
        {"When", Value{Instant::fromSecondsSince2001(10)}},
        {"Blob", Value{PropertyList::Data{"hello"}}},
        {"List", Value{PropertyList::Array{Value{std::string("a")}, Value{std::int64_t{1}},
                                           Value{PropertyList::Array{}}}}},
        {"Inner", Value{inner}},
    };
    EXPECT_EQ(info, expected);
}

TEST(PropertyListParsing, AnythingMalformedIsTheEmptyDictionary) {
    const std::string cases[] = {
        "",
        "not xml",
        document("<dict><key>A</key><string>x</string>"),
        document("<array><string>x</string></array>"),
        document("<string>x</string>"),
        document("<dict><key>A</key></dict>"),
        document("<dict><string>x</string></dict>"),
        document("<dict><key>A</key><integer>1.5</integer></dict>"),
        document("<dict><key>A</key><integer>99999999999999999999</integer></dict>"),
        document("<dict><key>A</key><real>fast</real></dict>"),
        document("<dict><key>A</key><date>2001-01-01</date></dict>"),
        document("<dict><key>A</key><data>a$b=</data></dict>"),
        document("<dict><key>A</key><colour>red</colour></dict>"),
        document("<dict/><dict/>"),
        document("<dict><key>A<key>B</key></key><true/></dict>"),
        document("<dict><key>A</key><string>x<true/></string></dict>"),
        "<dict><key>A</key><string>x</string></dict>",
        R"(<?xml version="1.0"?><!DOCTYPE plist [<!ENTITY a "x">]><plist><dict><key>A</key><string>&a;</string></dict></plist>)",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(PropertyList::parse(text).empty());
    }
}

TEST(PropertyListParsing, NestingIsBounded) {
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<array>";
            close += "</array>";
        }
        return document("<dict><key>A</key>" + open + close + "</dict>");
    };
    EXPECT_EQ(PropertyList::parse(nested(500)).size(), 1u);
    EXPECT_TRUE(PropertyList::parse(nested(600)).empty());
}

TEST(PropertyListReading, MissingOrHugeFileIsEmpty) {
    test::TempFolder folder;
    EXPECT_TRUE(PropertyList::read(folder / "Info.plist").empty());
    test::writeFile(folder / "Info.plist", document("<dict><key>A</key><true/></dict>"));
    EXPECT_EQ(PropertyList::read(folder / "Info.plist"), (PropertyList::Dictionary{{"A", Value{true}}}));
    // Never read whole: no Info dictionary comes near its size.
    test::writeSparseFile(folder / "Huge.plist", document("<dict><key>A</key><true/></dict>"));
    EXPECT_TRUE(PropertyList::read(folder / "Huge.plist").empty());
}

}  // namespace
}  // namespace quorl
