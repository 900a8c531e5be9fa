/*
 * Kills a child process in the middle of ReplaceWithGzip, or of a staged batch, and inspects the
 * directory it leaves. Each run starts in a fresh directory with the old content in place, and the
 * directory is read only after the child has been reaped, when nothing writes to it any more. One
 * test picks its moments by time. The other two record the step names of a full run through
 * Observed, then repeat the run in a child for each step and stop it there, which relies on the
 * child taking the same steps in the same order.
 */
#include <gtest/gtest.h>

#ifndef _WIN32

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "compressed_file/file_operations.h"
#include "compressed_file/staged_replacement.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/compression.h"
#include "support/temp_files.h"
#include "write_fixtures.h"

namespace CompressedFile {
namespace {

namespace fs = std::filesystem;
using compressed_file_test::StartChild;
using compressed_file_test::WaitForChild;

constexpr const char* kTargetName = "clip.glb";

// What a killed writer can have left in the target's directory.
enum class Left {
    OldTarget,                 // the target as it was, nothing else
    NewTarget,                 // the target with the whole new content, nothing else
    OldTargetAndWholeNewFile,  // killed between naming the finished new file and renaming it
    Other,                     // anything else: a lost, partial or stray file
};

// Gives the wording for failure messages. The switch has no default, which lets a compiler warn
// when a new value of Left has no case.
const char* NameOf(Left left) {
    switch (left) {
        case Left::OldTarget: return "the old target";
        case Left::NewTarget: return "the new target";
        case Left::OldTargetAndWholeNewFile: return "the old target and the whole new file";
        case Left::Other: return "something else";
    }
    return "?";
}

// Compares the unpacked content, so callers need only the plain bytes and do not depend on how
// they were compressed.
bool HoldsGzipOf(const fs::path& file, const std::vector<std::byte>& content) {
    return fixture::GunzipSingleMember(fixture::ReadFileBytes(file)) == content;
}

// The prefix and suffix must match the names the writer gives its new files; with any other name,
// even a whole new file counts as Left::Other.
bool IsTemporaryName(const std::string& name) {
    return name.starts_with(".clipwright-") && name.ends_with(".tmp");
}

// Takes the target out of the listing, so that `others` holds only additional names, and then
// decides by their number. With none, the target alone tells old from new. With one, the target
// must still be old and the additional file whole. A missing target, two additional files, or a
// new target beside another file all give Left::Other.
Left WhatIsLeft(const fs::path& directory, const std::vector<std::byte>& old, const std::vector<std::byte>& content) {
    std::vector<std::string> others = fixture::EntryNames(directory);
    const auto target = std::find(others.begin(), others.end(), kTargetName);
    if (target == others.end()) {
        return Left::Other;
    }
    others.erase(target);
    // The old content is stored plain, so it is compared byte for byte without unpacking.
    const bool targetIsOld = fixture::ReadFileBytes(directory / kTargetName) == old;
    if (others.empty()) {
        if (targetIsOld) {
            return Left::OldTarget;
        }
        return HoldsGzipOf(directory / kTargetName, content) ? Left::NewTarget : Left::Other;
    }
    // The conditions run from cheap to costly: the file is unpacked only when it is the single
    // additional one, the target is old and the name fits.
    if (others.size() == 1 && targetIsOld && IsTemporaryName(others[0]) &&
        HoldsGzipOf(directory / others[0], content)) {
        return Left::OldTargetAndWholeNewFile;
    }
    return Left::Other;
}

// Holds the old and new content shared by the tests. Skipping in SetUp keeps the test bodies from
// running where the new file would have a name while it is written, since a kill during a write
// could then leave a partial file.
class ReplaceWithGzipInterrupted : public ::testing::Test {
protected:
    void SetUp() override {
        if (!compressed_file_test::FileSystemHasUnnamedFiles(fs::temp_directory_path())) {
            GTEST_SKIP() << "this file system refuses unnamed files: the new file is named while it is written";
        }
    }

    // A fresh directory holding only the target with its old content.
    std::unique_ptr<fixture::TempDir> Prepared() const {
        // Handed over by pointer, so that the caller keeps the directory until the child is reaped
        // and the result inspected.
        auto dir = std::make_unique<fixture::TempDir>();
        fixture::WriteFileBytes(dir->File(kTargetName), old_);
        return dir;
    }

    // The qualification is needed, because inside the class the plain name would find this member
    // and not the function in fixture.
    std::string Describe(const fixture::TempDir& dir) const {
        return fixture::Describe(fixture::Snapshot(dir.Path()));
    }

    const std::vector<std::byte> old_ = fixture::AsBytes("the previous clip, stored plain");
    // Deflate cannot shrink these bytes, so the new file grows to about 8 MiB over many block writes.
    const std::vector<std::byte> content_ = compressed_file_test::RandomBytes(8 << 20, 9);
};

// Kills with SIGKILL at moments spread evenly over an uninterrupted write (and a few after it), so that
// they land in every phase of the real writer. The spacing comes from a measured run; what is asserted
// is only the directory.
TEST_F(ReplaceWithGzipInterrupted, KillsAtSpreadMomentsLeaveTheOldOrTheNewTargetAndNothingElse) {
    constexpr int kKills = 60;
    constexpr int kKillsAfterTheEnd = 6;
    std::chrono::steady_clock::duration writeTime{};
    {
        const auto dir = Prepared();
        const auto start = std::chrono::steady_clock::now();
        // The measured time includes starting and reaping the child, so it is somewhat longer than
        // the write itself.
        const int status = compressed_file_test::RunInChild(
            [&] { return ReplaceWithGzip(dir->File(kTargetName), content_) == WriteError::None ? 0 : 1; });
        writeTime = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int inTheWindow = 0;
    for (int index = 0; index < kKills; ++index) {
        const auto dir = Prepared();
        // The divisor is 54, so index 0 is killed at once, index 54 after the full measured time
        // and index 59 after about 1.09 times that. Multiplying first keeps the integer division
        // from losing precision.
        const auto delay = writeTime * index / (kKills - kKillsAfterTheEnd);
        const pid_t child = StartChild(
            [&] { return ReplaceWithGzip(dir->File(kTargetName), content_) == WriteError::None ? 0 : 1; });
        // Must come before the kill: a pid of 0 would signal the whole process group, and -1 every
        // process this one may signal.
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        // A child that has already exited keeps its pid until it is reaped here, so the late kills
        // do not reach another process. The status is not checked, as being killed and having
        // finished are both acceptable.
        WaitForChild(child);

        const Left left = WhatIsLeft(dir->Path(), old_, content_);
        EXPECT_NE(left, Left::Other) << "kill " << index << " after "
                                     << std::chrono::duration_cast<std::chrono::microseconds>(delay).count()
                                     << " us:\n" << Describe(*dir);
        // Only counted and recorded, not asserted, because whether a kill lands between naming and
        // renaming depends on timing.
        inTheWindow += left == Left::OldTargetAndWholeNewFile ? 1 : 0;
    }
    RecordProperty("KillsBetweenLinkAndRename", inTheWindow);
}

// The system's operations, each followed by `after` with the name of the step just done.
FileOperations Observed(const std::function<void(const std::string&)>& after) {
    // Each wrapper copies `real` and `after`, so the result stays usable after this function
    // returns. Whatever `after` captured by reference must outlive the result.
    const FileOperations real = SystemFileOperations();
    FileOperations observed;
    // As in the wrappers below, the callback runs when the real step is over but before its result
    // reaches the writer, and it runs whether or not the step succeeded.
    observed.createBeside = [real, after](const fs::path& target) {
        std::optional<NewFile> created = real.createBeside(target);
        after("create");
        return created;
    };
    observed.write = [real, after](NativeFile file, std::span<const std::byte> bytes) {
        const bool written = real.write(file, bytes);
        after("write");
        return written;
    };
    observed.flush = [real, after](NativeFile file) {
        const bool flushed = real.flush(file);
        after("flush");
        return flushed;
    };
    observed.persist = [real, after](NewFile& file, const fs::path& target) {
        const bool persisted = real.persist(file, target);
        after("persist");
        return persisted;
    };
    observed.close = [real, after](NativeFile file) {
        const bool closed = real.close(file);
        after("close");
        return closed;
    };
    observed.replace = [real, after](const fs::path& from, const fs::path& to) {
        const bool replaced = real.replace(from, to);
        after("replace");
        return replaced;
    };
    // Passed on without a report, so a removal neither appears among the steps nor shifts their
    // numbers.
    observed.remove = real.remove;
    // The tests look for step names such as this one as text, so a name changed here must be
    // changed there too.
    observed.syncFileSystem = [real, after](const fs::path& file) {
        const bool synced = real.syncFileSystem(file);
        after("syncFileSystem");
        return synced;
    };
    observed.move = [real, after](const fs::path& from, const fs::path& to) {
        const bool moved = real.move(from, to);
        after("move");
        return moved;
    };
    observed.syncFolder = [real, after](const fs::path& folder) {
        const bool synced = real.syncFolder(folder);
        after("syncFolder");
        return synced;
    };
    return observed;
}

// The writer stops itself right after each step in turn and is killed there: the directory shows
// exactly which steps can leave a file behind.
TEST_F(ReplaceWithGzipInterrupted, KilledAfterEachStepOnlyTheStepsBetweenPersistAndReplaceLeaveAFile) {
    std::vector<std::string> steps;
    {
        const auto dir = Prepared();
        // Recorded in this process and not in a child, since what a forked child adds to `steps`
        // would not reach the parent.
        ASSERT_EQ(ReplaceWithGzip(dir->File(kTargetName), content_,
                                  Observed([&](const std::string& step) { steps.push_back(step); })),
                  WriteError::None);
    }
    const auto persist = std::find(steps.begin(), steps.end(), "persist");
    ASSERT_NE(persist, steps.end());
    // The expectation below takes the last step to be the rename over the target, so this has to
    // hold before the loop.
    ASSERT_EQ(steps.back(), "replace");
    const std::size_t persisted = static_cast<std::size_t>(persist - steps.begin());

    for (std::size_t stopAfter = 0; stopAfter < steps.size(); ++stopAfter) {
        const auto dir = Prepared();
        const pid_t child = StartChild([&] {
            std::size_t done = 0;
            // Counts from 0 like the indexes of `steps`: with stopAfter 2, the third callback
            // stops the process. `done` is captured by reference, so the copies of the callback in
            // the wrappers share one count.
            const FileOperations stopping = Observed([&](const std::string&) {
                if (done++ == stopAfter) {
                    // SIGSTOP cannot be caught or ignored, so the child halts here with this step
                    // done and the next not begun.
                    raise(SIGSTOP);
                }
            });
            return ReplaceWithGzip(dir->File(kTargetName), content_, stopping) == WriteError::None ? 0 : 1;
        });
        ASSERT_GT(child, 0);
        // This wait has to end when the child stops, not only when it exits. Killing only after
        // the stop was seen ties the kill to the step and not to timing.
        const int status = WaitForChild(child, true);
        ASSERT_TRUE(WIFSTOPPED(status)) << "after " << steps[stopAfter] << " " << stopAfter;
        ::kill(child, SIGKILL);
        // SIGKILL ends a stopped process without resuming it, so no further step runs before it is
        // reaped here.
        WaitForChild(child);

        // With persist at index 4 of 7 steps, stops after 0 to 3 leave the old target alone, stops
        // after 4 and 5 leave it beside the whole new file, and a stop after 6 leaves the new
        // target.
        const Left expected = stopAfter < persisted           ? Left::OldTarget
                              : stopAfter + 1 < steps.size() ? Left::OldTargetAndWholeNewFile
                                                             : Left::NewTarget;
        const Left left = WhatIsLeft(dir->Path(), old_, content_);
        EXPECT_EQ(left, expected) << "killed after step " << stopAfter << " (" << steps[stopAfter] << "): "
                                  << NameOf(left) << " instead of " << NameOf(expected) << "\n" << Describe(*dir);
    }
}

// A batch of clips in one folder, staged and committed together, its writer stopped and killed after
// each step in turn: every clip holds its old content or the whole new one, and anything else left is
// a temporarily named new file holding the whole new content of one of them.
TEST_F(ReplaceWithGzipInterrupted, KilledAfterEachStepOfABatchEveryClipIsOldOrNewAndOnlyWholeNewFilesAreLeft) {
    constexpr std::size_t kClips = 3;
    const auto clipName = [](std::size_t index) { return "clip" + std::to_string(index) + ".glb"; };
    std::vector<std::vector<std::byte>> contents;
    for (std::size_t index = 0; index < kClips; ++index) {
        // The seeds 20, 21 and 22 give the clips different contents, so content that ended up
        // under another clip's name is noticed.
        contents.push_back(compressed_file_test::RandomBytes(std::size_t{1} << 20, 20 + index));
    }
    // Returns 0 or 1 and no WriteError, so that the same function serves as the child's exit code
    // and as the check in the recording run. All clips are staged before any is committed, and
    // `staged` is gone before `operations` can be.
    const auto batch = [&](const fixture::TempDir& dir, const FileOperations& operations) {
        std::vector<StagedReplacement> staged;
        for (std::size_t index = 0; index < kClips; ++index) {
            Staging staging = StageGzip(dir.File(clipName(index)), contents[index], operations);
            if (!staging.staged) {
                return 1;
            }
            staged.push_back(std::move(*staging.staged));
        }
        const std::vector<WriteError> results = CommitReplacements(staged);
        return std::all_of(results.begin(), results.end(), [](WriteError e) { return e == WriteError::None; }) ? 0 : 1;
    };
    // Fills all the clips with the same old content, unlike Prepared(), which writes only the
    // single target.
    const auto prepared = [&] {
        auto dir = std::make_unique<fixture::TempDir>();
        for (std::size_t index = 0; index < kClips; ++index) {
            fixture::WriteFileBytes(dir->File(clipName(index)), old_);
        }
        return dir;
    };
    std::vector<std::string> steps;
    {
        const auto dir = prepared();
        ASSERT_EQ(batch(*dir, Observed([&](const std::string& step) { steps.push_back(step); })), 0);
    }
    // One sync of the file system, before the first rename.
    const auto firstMove = std::find(steps.begin(), steps.end(), "move");
    // If no move was recorded, `firstMove` is the end and the count is 0, so this also guards the
    // next check, which counts only the steps before the first move.
    ASSERT_EQ(std::count(firstMove, steps.end(), "move"), static_cast<long>(kClips));
    ASSERT_EQ(std::count(steps.begin(), firstMove, "syncFileSystem"), 1);
    // The single sync of the file system takes the place of a flush for each new file.
    ASSERT_EQ(std::count(steps.begin(), steps.end(), "flush"), 0);

    for (std::size_t stopAfter = 0; stopAfter < steps.size(); ++stopAfter) {
        const auto dir = prepared();
        const pid_t child = StartChild([&] {
            std::size_t done = 0;
            return batch(*dir, Observed([&](const std::string&) {
                if (done++ == stopAfter) {
                    raise(SIGSTOP);
                }
            }));
        });
        ASSERT_GT(child, 0);
        ASSERT_TRUE(WIFSTOPPED(WaitForChild(child, true))) << "after " << steps[stopAfter] << " " << stopAfter;
        ::kill(child, SIGKILL);
        WaitForChild(child);

        const std::string context = "killed after step " + std::to_string(stopAfter) + " (" + steps[stopAfter] +
                                    "):\n" + Describe(*dir);
        // The loop below removes each clip from this list, so that what remains is the files the
        // killed writer left behind.
        std::vector<std::string> others = fixture::EntryNames(dir->Path());
        for (std::size_t index = 0; index < kClips; ++index) {
            const auto clip = std::find(others.begin(), others.end(), clipName(index));
            ASSERT_NE(clip, others.end()) << clipName(index) << " is missing, " << context;
            others.erase(clip);
            // A mix of old and new clips is accepted, because the clips are renamed one by one,
            // but a new one must hold its own content. The unpacking is tried first, also on clips
            // that still hold the old plain bytes.
            EXPECT_TRUE(HoldsGzipOf(dir->File(clipName(index)), contents[index]) ||
                        fixture::ReadFileBytes(dir->File(clipName(index))) == old_)
                << clipName(index) << ", " << context;
        }
        // Any number of files may be left, including none. Each must be whole, but it may belong
        // to any of the clips, as the name is not matched to one.
        for (const std::string& name : others) {
            EXPECT_TRUE(IsTemporaryName(name)) << name << ", " << context;
            EXPECT_TRUE(std::any_of(contents.begin(), contents.end(),
                                    [&](const auto& content) { return HoldsGzipOf(dir->File(name), content); }))
                << name << ", " << context;
        }
    }
}

}  // namespace
}  // namespace CompressedFile

#else

// A plain TEST, because the fixture class exists only in the other branch; the name still shows up
// in the results, as skipped.
TEST(ReplaceWithGzipInterrupted, KillsAtSpreadMomentsLeaveTheOldOrTheNewTargetAndNothingElse) {
    GTEST_SKIP() << "needs fork and SIGKILL";
}

#endif
