#pragma once
// The sub-folders of a shared data folder that belong to one Mac each.

#include <string_view>

namespace quorl {

struct MacFolder {
    /// The marker file's name: a root entry holding an item of this name is a
    /// Mac sub-folder, and so a part of the store.
    static constexpr std::string_view marker = ".quorl-mac";
};

}  // namespace quorl
