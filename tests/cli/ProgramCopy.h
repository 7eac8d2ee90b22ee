#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace kelvor::test {

// A copy of the real `kelvor` in a folder of a TempDir, where its settings files go,
// run through the shell with its standard error apart from its output.
class ProgramCopy {
  public:
    struct Run {
        int status = -1;  // the exit status; -1 when it did not exit
        std::string out;
        std::string err;
    };

    ProgramCopy(const TempDir& dir, const std::string& folderName)
        : dir_(dir), folder_(dir.folder(folderName)), binary_(folder_ + "/kelvor") {
        std::filesystem::copy_file(KELVOR_BINARY, binary_);
        std::filesystem::permissions(binary_, std::filesystem::perms::owner_all);
    }

    const std::string& folder() const { return folder_; }
    const std::string& binary() const { return binary_; }

    // Runs `kelvor ARGS...` from the TempDir's own folder, each argument quoted, after
    // the shell commands `before` (limits, signals the program starts with).
    Run run(const std::vector<std::string>& args, const std::string& before = {}) const {
        std::string command = "cd " + quoted(dir_.path()) + " && " + before + " " + quoted(binary_);
        for (const std::string& arg : args) command += " " + quoted(arg);
        const std::string errFile = dir_.file(".stderr");
        command += " 2>" + quoted(errFile);
        Run result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return result;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            result.out.append(buf, n);
        const int status = ::pclose(pipe);
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
        result.err = contentOf(errFile);
        return result;
    }

    // Starts one `kelvor ARGS...` per list at once, from the TempDir's own folder, and
    // waits for them all: their runs in the order of the lists.
    std::vector<Run> runTogether(const std::vector<std::vector<std::string>>& argLists) const {
        std::string command = "cd " + quoted(dir_.path()) + " || exit 1\n";
        std::vector<std::string> outs, errs, statuses;
        for (std::size_t i = 0; i < argLists.size(); ++i) {
            const std::string n = std::to_string(i);
            outs.push_back(dir_.file(".together-out" + n));
            errs.push_back(dir_.file(".together-err" + n));
            statuses.push_back(dir_.file(".together-status" + n));
            command += "(" + quoted(binary_);
            for (const std::string& arg : argLists[i]) command += " " + quoted(arg);
            command += " >" + quoted(outs.back()) + " 2>" + quoted(errs.back()) + "; echo $? >" +
                       quoted(statuses.back()) + ") &\n";
        }
        command += "wait\n";
        std::vector<Run> runs(argLists.size());
        if (std::system(command.c_str()) != 0) return runs;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::string status = contentOf(statuses[i]);
            runs[i].status = status.empty() ? -1 : std::atoi(status.c_str());
            runs[i].out = contentOf(outs[i]);
            runs[i].err = contentOf(errs[i]);
        }
        return runs;
    }

    static std::string quoted(const std::string& word) {
        std::string out = "'";
        for (const char c : word) {
            if (c == '\'') {
                out += "'\\''";
            } else {
                out += c;
            }
        }
        return out + "'";
    }

  private:
    const TempDir& dir_;
    std::string folder_;
    std::string binary_;
};

}  // namespace kelvor::test
