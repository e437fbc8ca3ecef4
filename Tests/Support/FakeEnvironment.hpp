#pragma once
// An environment with chosen variables, so a test can point the home folder
// at a temporary folder without touching the process's own environment.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl::test {

class FakeEnvironment : public Environment {
public:
    FakeEnvironment() = default;
    FakeEnvironment(std::initializer_list<std::pair<const std::string, std::string>> variables)
        : variables_(variables) {}

    /// An environment whose only variable is HOME = `home`.
    static FakeEnvironment withHome(const std::filesystem::path& home) {
        return FakeEnvironment{{"HOME", home.string()}};
    }

    std::optional<std::string> variable(std::string_view name) const override {
        auto found = variables_.find(name);
        if (found == variables_.end()) return std::nullopt;
        return found->second;
    }

    /// HOME when it is set and not empty; never the real user's home.
    std::filesystem::path homeDirectory() const override {
        if (auto home = variable("HOME"); home && !home->empty()) return *home;
        throw FileError("find home folder", {}, std::make_error_code(std::errc::no_such_file_or_directory));
    }

private:
    std::map<std::string, std::string, std::less<>> variables_;
};

}  // namespace quorl::test
