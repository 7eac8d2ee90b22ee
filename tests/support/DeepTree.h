#pragma once

#include <string>
#include <vector>

namespace kelvor::test {

// A chain of folders below `root`, each named `name`, made with mkdirat relative to the
// one above it, so its depth is not bounded by the longest path the system opens.
// Files go into chosen levels; everything is removed with unlinkat, deepest first,
// when the object goes (std::filesystem::remove_all walks by whole paths and would
// leave it behind).
class DeepTree {
  public:
    DeepTree(const std::string& root, const std::string& name, int levels);
    ~DeepTree();
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

    // The path of level `level` (1 is the first folder below the root), ending with the
    // separator; 0 gives the root's.
    std::string folder(int level) const;
    // Makes the empty file `file` in level `level`.
    void put(int level, const std::string& file);

  private:
    std::string root_;
    std::string name_;
    std::vector<int> fds_;  // the root, then each level, O_PATH
    std::vector<std::vector<std::string>> files_;
};

}  // namespace kelvor::test
