// The process environment (declared with the file system's interface).
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl {
namespace {

/// An environment with chosen variables that keeps the real home lookup.
class VariablesOnly : public Environment {
public:
    VariablesOnly(std::initializer_list<std::pair<const std::string, std::string>> variables)
        : variables_(variables) {}
    std::optional<std::string> variable(std::string_view name) const override {
        auto found = variables_.find(name);
        if (found == variables_.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, std::string, std::less<>> variables_;
};

TEST(EnvironmentTest, HomeIsHOMEElseThePasswordDatabase) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(VariablesOnly({{"HOME", "/somewhere/else"}}).homeDirectory(), "/somewhere/else");
    EXPECT_EQ(VariablesOnly({{"HOME", ""}}).homeDirectory(), user->pw_dir);
    EXPECT_EQ(VariablesOnly({}).homeDirectory(), user->pw_dir);
}

TEST(EnvironmentTest, RealVariablesAreTheProcessEnvironment) {
    const char* path = std::getenv("PATH");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Environment::real().variable("PATH"), std::optional<std::string>(path));
    EXPECT_EQ(Environment::real().variable("QUORL_SURELY_NOT_SET_ANYWHERE"), std::nullopt);
}

}  // namespace
}  // namespace quorl
