#pragma once
// The system's file steps with the ones that flush, sync, replace or rename logged in order by name, for
// tests that check the order in which outputs are put in place. Steps may be logged from several
// threads at once.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compressed_file/file_operations.h"

namespace fixture {

class LoggedFileOperations {
public:
    explicit LoggedFileOperations(
        const CompressedFile::FileOperations& real = CompressedFile::SystemFileOperations())
        : operations(real) {
        const auto logged = [log = log_](const char* step, auto call) {
            return [log, step, call](auto&&... arguments) {
                log->Add(step);
                return call(arguments...);
            };
        };
        operations.flush = logged("flush", real.flush);
        operations.replace = logged("replace", real.replace);
        operations.move = logged("move", real.move);
        if (real.syncFileSystem) {
            operations.syncFileSystem = logged("syncFileSystem", real.syncFileSystem);
        }
        if (real.syncFolder) {
            operations.syncFolder = logged("syncFolder", real.syncFolder);
        }
    }

    // The steps, which log into this object's log; copies of them keep logging into it.
    CompressedFile::FileOperations operations;

    // A step of the test's own, logged among the file steps.
    void Add(const std::string& step) const { log_->Add(step); }
    std::vector<std::string> Steps() const { return log_->Copy(); }
    void Clear() const { log_->Clear(); }

    std::size_t Count(const std::string& step) const {
        const std::vector<std::string> steps = Steps();
        return static_cast<std::size_t>(std::count(steps.begin(), steps.end(), step));
    }
    // Where the first and the last of `step` are in the log.
    std::size_t First(const std::string& step) const {
        const std::vector<std::string> steps = Steps();
        return static_cast<std::size_t>(std::find(steps.begin(), steps.end(), step) - steps.begin());
    }
    std::size_t Last(const std::string& step) const {
        const std::vector<std::string> steps = Steps();
        return steps.size() - 1 -
               static_cast<std::size_t>(std::find(steps.rbegin(), steps.rend(), step) - steps.rbegin());
    }

private:
    struct Log {
        mutable std::mutex mutex;
        std::vector<std::string> steps;
        void Add(const std::string& step) {
            const std::lock_guard lock(mutex);
            steps.push_back(step);
        }
        std::vector<std::string> Copy() const {
            const std::lock_guard lock(mutex);
            return steps;
        }
        void Clear() {
            const std::lock_guard lock(mutex);
            steps.clear();
        }
    };
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

}  // namespace fixture
