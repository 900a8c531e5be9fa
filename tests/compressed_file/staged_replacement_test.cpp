/*
 * Exercises replacing files in two phases: StageGzip writes a new gzip file beside its target, and
 * CommitReplacements then renames the whole batch into place. A test writes old clips into a
 * temporary directory, stages new content, commits or drops it, and reads back both the targets
 * and the folder listing. File system calls go through a FileOperations value, so a test can log
 * them or make one step fail. Where an operation is missing on the running system, the
 * expectations follow the other sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compressed_file/file_operations.h"
#include "compressed_file/file_reader.h"
#include "compressed_file/staged_replacement.h"
#include "support/bytes.h"
#include "support/compression.h"
#include "support/logged_file_operations.h"
#include "support/temp_files.h"
#include "write_fixtures.h"

namespace CompressedFile {
namespace {

namespace fs = std::filesystem;

// Differs from every NewContent, so the bytes of a target tell which version it holds.
const std::vector<std::byte> kOld = fixture::AsBytes("the clip as it was");

// Distinct for each index, so a new file renamed onto the wrong target fails HoldsNewContent.
std::vector<std::byte> NewContent(std::size_t index) {
    return fixture::AsBytes("optimised clip " + std::to_string(index));
}

// Only the two ends of the name are checked; whatever stands between them is left free.
bool IsTemporaryName(const std::string& name) { return name.starts_with(".clipwright-") && name.ends_with(".tmp"); }

// `count` clips with their old content in `folders` folders of `dir`, taken in turn.
std::vector<fs::path> Targets(const fixture::TempDir& dir, std::size_t count, std::size_t folders = 1) {
    std::vector<fs::path> targets;
    for (std::size_t index = 0; index < count; ++index) {
        // With 6 clips and 2 folders, clips 0, 2 and 4 go to folder0 and clips 1, 3 and 5 to
        // folder1.
        const fs::path folder = dir.Path() / ("folder" + std::to_string(index % folders));
        // Does nothing when the folder already exists, as it does from its second clip on.
        fs::create_directories(folder);
        targets.push_back(folder / ("clip" + std::to_string(index) + ".glb"));
        fixture::WriteFileBytes(targets.back(), kOld);
    }
    return targets;
}

// A failed staging is reported but does not stop the loop, so the result can be shorter than
// `targets` with its indices shifted. Callers assert the size before they pair the two lists by
// index.
std::vector<StagedReplacement> StageAll(const std::vector<fs::path>& targets, const FileOperations& operations) {
    std::vector<StagedReplacement> staged;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        Staging staging = StageGzip(targets[index], NewContent(index), operations);
        EXPECT_EQ(staging.error, WriteError::None) << targets[index];
        if (staging.staged) {
            staged.push_back(std::move(*staging.staged));
        }
    }
    return staged;
}

// Compares the unpacked content, so the check does not depend on how the bytes were deflated.
bool HoldsNewContent(const fs::path& target, std::size_t index) {
    return fixture::GunzipSingleMember(fixture::ReadFileBytes(target)) == NewContent(index);
}

// Where the system syncs a whole file system, one sync serves every staged file before the first
// rename, and one sync of each folder follows the last; elsewhere each file is flushed as it is staged.
TEST(CommitReplacements, SyncsOnceForAllFilesBeforeTheRenamesAndOnceForEachFolderAfterThem) {
    constexpr std::size_t kFiles = 6;
    // Both folder counts divide kFiles, so each folder holds an equal share: 6 / 1 = 6 or 6 / 2 =
    // 3 clips.
    for (const std::size_t folders : {std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(std::to_string(folders) + " folders");
        fixture::TempDir dir;
        const std::vector<fs::path> targets = Targets(dir, kFiles, folders);
        // Made anew for each folder count, so the counts below cover one batch alone.
        const fixture::LoggedFileOperations counted;
        std::vector<StagedReplacement> staged = StageAll(targets, counted.operations);
        ASSERT_EQ(staged.size(), kFiles);
        // Staged: every target still old, each new file named beside it.
        for (std::size_t index = 0; index < kFiles; ++index) {
            EXPECT_EQ(fixture::ReadFileBytes(targets[index]), kOld);
            // A plain rename cannot cross file systems, so the new file has to lie in the folder
            // of its target.
            EXPECT_EQ(staged[index].File().parent_path(), targets[index].parent_path());
            EXPECT_TRUE(IsTemporaryName(staged[index].File().filename().string())) << staged[index].File();
            EXPECT_TRUE(fs::exists(staged[index].File()));
        }

        const std::vector<WriteError> results = CommitReplacements(staged);
        EXPECT_EQ(results, std::vector<WriteError>(kFiles, WriteError::None));
        for (std::size_t index = 0; index < kFiles; ++index) {
            EXPECT_TRUE(HoldsNewContent(targets[index], index)) << targets[index];
        }
        for (std::size_t folder = 0; folder < folders; ++folder) {
            // The exact entry count also shows that no temporary file stayed behind.
            EXPECT_EQ(fixture::EntryNames(dir.Path() / ("folder" + std::to_string(folder))).size(), kFiles / folders);
        }
        EXPECT_EQ(counted.Count("move"), kFiles);
        // A batch goes through `move`, which leaves the syncing to the batch; `replace` belongs to
        // the single-file sequence tested below.
        EXPECT_EQ(counted.Count("replace"), 0u);
        if (SystemFileOperations().syncFileSystem) {
            EXPECT_EQ(counted.Count("flush"), 0u);
            EXPECT_EQ(counted.Count("syncFileSystem"), 1u);
            // The contents must be on disk before a target's name points at them, or a crash could
            // leave the name on an incomplete file.
            EXPECT_LT(counted.Last("syncFileSystem"), counted.First("move"));
        } else {
            EXPECT_EQ(counted.Count("flush"), kFiles);
            EXPECT_LT(counted.Last("flush"), counted.First("move"));
        }
        if (SystemFileOperations().syncFolder) {
            EXPECT_EQ(counted.Count("syncFolder"), folders);
            // A folder sync makes the renames in that folder durable, so it is of use only after
            // the last of them.
            EXPECT_GT(counted.First("syncFolder"), counted.Last("move"));
        }
    }
}

// One file replaced alone keeps its own sequence: flushed, then replaced with its folder's sync.
TEST(CommitReplacements, ASingleReplaceStillFlushesAndReplacesOnItsOwn) {
    fixture::TempDir dir;
    const std::vector<fs::path> targets = Targets(dir, 1);
    const fixture::LoggedFileOperations counted;
    ASSERT_EQ(ReplaceWithGzip(targets[0], NewContent(0), counted.operations), WriteError::None);
    // Compares the whole list of steps, so an additional or reordered step fails as well as a
    // missing one.
    EXPECT_EQ(counted.Steps(), (std::vector<std::string>{"flush", "replace"}));
    EXPECT_TRUE(HoldsNewContent(targets[0], 0));
}

// A file changed by another program while the batch ran is refused on its own, just before its
// rename, and keeps the other program's version; the rest are written.
TEST(CommitReplacements, AFileChangedDuringTheBatchIsRefusedWhileTheOthersAreWritten) {
    for (const compressed_file_test::Writer& writer : compressed_file_test::Writers()) {
        SCOPED_TRACE(writer.name);
        fixture::TempDir dir;
        const std::vector<fs::path> targets = Targets(dir, 3);
        std::vector<StagedReplacement> staged;
        for (std::size_t index = 0; index < targets.size(); ++index) {
            const ReadResult read = ReadFile(targets[index]);
            ASSERT_TRUE(read.source);
            Staging staging = StageGzip(*read.source, NewContent(index), writer.operations);
            ASSERT_EQ(staging.error, WriteError::None);
            staged.push_back(std::move(*staging.staged));
        }
        const std::vector<std::byte> saved = fixture::AsBytes("saved by another program meanwhile");
        // Written after all three files are staged and before the commit, so staging cannot notice
        // the change and only the commit's own check can. The saved bytes differ from kOld in
        // length as well as in content.
        fixture::WriteFileBytes(targets[1], saved);

        EXPECT_EQ(CommitReplacements(staged),
                  (std::vector<WriteError>{WriteError::None, WriteError::FileChanged, WriteError::None}));
        EXPECT_TRUE(HoldsNewContent(targets[0], 0));
        EXPECT_EQ(fixture::ReadFileBytes(targets[1]), saved);
        EXPECT_TRUE(HoldsNewContent(targets[2], 2));
        // The exact listing shows that the refused file's staged copy was removed too.
        EXPECT_EQ(fixture::EntryNames(targets[0].parent_path()),
                  (std::vector<std::string>{"clip0.glb", "clip1.glb", "clip2.glb"}));
    }
}

// A failing sync fails every file it was to make durable, a failing rename only its own file; each
// failed target keeps its old bytes and no new file is left.
TEST(CommitReplacements, AFailedStepFailsOnlyTheFilesItConcernsAndLeavesTheirTargets) {
    // `inject` alters a copy of the system's operations before anything is staged; `expected`
    // holds one result for each target, in target order.
    struct Case {
        std::string step;
        std::function<void(FileOperations&)> inject;
        std::vector<WriteError> expected;
    };
    const auto failSecondMove = [](FileOperations& operations) {
        // Held by shared_ptr so that copies of the function share one count, and made inside the
        // injector so that each injection starts from zero.
        auto calls = std::make_shared<int>(0);
        // `real` captures the system's move before the assignment replaces it. Calls 1 and 3 reach
        // it; call 2 returns false without touching a file, which is why only the middle target is
        // expected to fail.
        operations.move = [calls, real = operations.move](const fs::path& from, const fs::path& to) {
            return ++*calls != 2 && real(from, to);
        };
    };
    std::vector<Case> cases = {
        {"second rename", failSecondMove, {WriteError::None, WriteError::ReplaceFailed, WriteError::None}},
        {"rename throws",
         [](FileOperations& operations) {
             // The exception has to come back as a result for each of the three files instead of
             // leaving CommitReplacements.
             operations.move = [](const fs::path&, const fs::path&) -> bool { throw std::bad_alloc(); };
         },
         std::vector<WriteError>(3, WriteError::OutOfMemory)},
    };
    // Applies only where one sync serves the batch. Its failure leaves none of the three files
    // known to be durable, so all of them are expected to fail.
    if (SystemFileOperations().syncFileSystem) {
        cases.push_back({"file system sync",
                         [](FileOperations& operations) { operations.syncFileSystem = [](const fs::path&) { return false; }; },
                         std::vector<WriteError>(3, WriteError::WriteFailed)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        fixture::TempDir dir;
        const std::vector<fs::path> targets = Targets(dir, 3);
        // A fresh copy for each case, so an injected failure does not carry over into the next
        // one.
        FileOperations operations = SystemFileOperations();
        c.inject(operations);
        std::vector<StagedReplacement> staged = StageAll(targets, operations);
        ASSERT_EQ(staged.size(), targets.size());
        EXPECT_EQ(CommitReplacements(staged), c.expected);
        // Filled in index order, which for clip0 to clip2 is also sorted order. Equality with the
        // folder listing rules out both a missing target and a leftover temporary file.
        std::vector<std::string> names;
        for (std::size_t index = 0; index < targets.size(); ++index) {
            names.push_back(targets[index].filename().string());
            if (c.expected[index] == WriteError::None) {
                EXPECT_TRUE(HoldsNewContent(targets[index], index)) << index;
            } else {
                EXPECT_EQ(fixture::ReadFileBytes(targets[index]), kOld) << index;
            }
        }
        EXPECT_EQ(fixture::EntryNames(targets[0].parent_path()), names);
    }
}

// A staged file dropped uncommitted, as when its batch ends early, is removed; its target is untouched.
TEST(StagedReplacement, DroppedUncommittedItsNewFileIsRemoved) {
    fixture::TempDir dir;
    const std::vector<fs::path> targets = Targets(dir, 1);
    {
        Staging staging = StageGzip(targets[0], NewContent(0), SystemFileOperations());
        ASSERT_TRUE(staging.staged);
        // The target and its staged file, which already has a name at this point.
        EXPECT_EQ(fixture::EntryNames(targets[0].parent_path()).size(), 2u);
        // A moved-from optional still holds its object, so two StagedReplacement objects are
        // destroyed at the end of the block: `moved` first, then the one in `staging` that has
        // handed its file over.
        std::optional<StagedReplacement> moved = std::move(staging.staged);
    }
    EXPECT_EQ(fixture::EntryNames(targets[0].parent_path()), std::vector<std::string>{"clip0.glb"});
    EXPECT_EQ(fixture::ReadFileBytes(targets[0]), kOld);
}

}  // namespace
}  // namespace CompressedFile
