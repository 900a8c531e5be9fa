// How an optimising run puts its outputs in place, counted through the file steps: several workers'
// outputs are staged and made durable together, one worker's and a single file's each on its own.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/optimize/batch_plan.h"
#include "cli/optimize/batch_runner.h"
#include "cli/optimize/file_outcome.h"
#include "cli/optimize/pending_commits.h"
#include "compressed_file/file_operations.h"
#include "compressed_file/staged_replacement.h"
#include "entry/pipeline.h"
#include "support/bytes.h"
#include "support/gltf_fixture.h"
#include "support/logged_file_operations.h"
#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;
using fixture::Container;

fixture::GltfBuilder Skeleton() {
    fixture::GltfBuilder builder;
    builder.AddNode({.name = "Hips", .translation = {{0, 1, 0}}});
    builder.AddNode({.name = "Head", .translation = {{0, 0.3f, 0}}});
    return builder;
}

// Each key takes three values, x, y and z, so the three times on Hips go with nine numbers and the
// two on Head with six. The channel's second argument is the node's place in the order of adding:
// 0 is Hips, 1 is Head.
fixture::GltfBuilder Clip() {
    fixture::GltfBuilder builder;
    builder.AddNode({.name = "Hips"});
    builder.AddNode({.name = "Head"});
    const std::size_t animation = builder.AddAnimation("walk");
    builder.AddChannel(animation, 0, "translation", {0.0f, 0.5f, 1.0f}, {0, 1, 0, 0.1f, 1.1f, 0, 0.3f, 1.3f, 0});
    builder.AddChannel(animation, 1, "translation", {0.0f, 1.0f}, {0, 0.3f, 0, 0, 0.4f, 0});
    return builder;
}

// Members are initialised in the order they stand, so `dir` must stay first: the skeleton and the
// original clip are written into it while the fixture is being built. `logged` collects both the
// file steps and the reports of a run, which lets a test compare their order.
class BatchCommitTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    Entry::SkeletonLoad skeleton = Entry::LoadSkeleton(Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb));
    fixture::LoggedFileOperations logged;
    std::vector<std::byte> original = fixture::ReadFileBytes(Clip().WriteFile(dir.File("original.glb"), Container::Glb));

    // `count` clips in place in one folder.
    std::vector<Cli::FileJob> InPlaceJobs(std::size_t count) {
        std::vector<Cli::FileJob> jobs;
        fs::create_directories(dir.File("clips"));
        for (std::size_t index = 0; index < count; ++index) {
            const fs::path clip = dir.File("clips/clip" + std::to_string(index) + ".glb");
            fixture::WriteFileBytes(clip, original);
            jobs.push_back({clip, clip});
        }
        return jobs;
    }

    // Runs the batch; each outcome logged as "report" when it arrives.
    std::vector<Cli::FileOutcome> Run(const std::vector<Cli::FileJob>& jobs, unsigned threads) {
        Entry::ClipOptions settings{.level = 1};
        // Passed by address, so a step that a test swaps in `logged.operations` before calling
        // this takes effect in the run.
        settings.fileOperations = &logged.operations;
        std::vector<Cli::FileOutcome> outcomes(jobs.size());
        Cli::RunBatch(*skeleton.skeleton, jobs, settings, threads, std::uint64_t{1} << 30,
                      [&](std::size_t index, const Cli::FileOutcome& outcome) {
                          logged.Add("report");
                          outcomes[index] = outcome;
                      });
        return outcomes;
    }

    // Whether each clip now holds an output (gzip) instead of the original.
    void ExpectWritten(const std::vector<Cli::FileJob>& jobs, const std::vector<Cli::FileOutcome>& outcomes) {
        for (std::size_t index = 0; index < jobs.size(); ++index) {
            EXPECT_TRUE(outcomes[index].ok) << index << ": " << outcomes[index].error;
            const std::vector<std::byte> now = fixture::ReadFileBytes(jobs[index].input);
            // Gzip data begins with 1f 8b, while the original GLB begins with the letters glTF, so
            // a clip left untouched fails here. The size is tested first to keep the indexing
            // within the data.
            EXPECT_TRUE(now.size() > 2 && now[0] == std::byte{0x1f} && now[1] == std::byte{0x8b}) << index;
        }
        std::vector<std::string> names = fixture::EntryNames(dir.File("clips"));
        EXPECT_EQ(names.size(), jobs.size()) << "no new file is left beside the clips";
    }
};

TEST_F(BatchCommitTest, SeveralWorkersSyncTheFileSystemAndTheFolderOnceAndReportEachFileOnceRenamed) {
    ASSERT_TRUE(skeleton.skeleton);
    constexpr std::size_t kFiles = 12;
    const std::vector<Cli::FileJob> jobs = InPlaceJobs(kFiles);
    const std::vector<Cli::FileOutcome> outcomes = Run(jobs, 4);
    ExpectWritten(jobs, outcomes);

    EXPECT_EQ(logged.Count("move"), kFiles);
    EXPECT_EQ(logged.Count("replace"), 0u);
    EXPECT_EQ(logged.Count("syncFolder"), 1u);
    // Where the system can sync a whole file system, one call stands in for the twelve flushes;
    // elsewhere each file is flushed by itself.
    if (CompressedFile::SystemFileOperations().syncFileSystem) {
        EXPECT_EQ(logged.Count("syncFileSystem"), 1u);
        EXPECT_EQ(logged.Count("flush"), 0u);
    } else {
        EXPECT_EQ(logged.Count("flush"), kFiles);
    }
    // One group: every file renamed before any is reported.
    const std::vector<std::string> steps = logged.Steps();
    // The first report splits the log: no move may follow it, and the one folder sync must come
    // before it, so no outcome is announced while a rename or the folder sync is outstanding.
    const auto firstReport = std::find(steps.begin(), steps.end(), "report");
    EXPECT_EQ(std::count(firstReport, steps.end(), "move"), 0);
    EXPECT_EQ(std::count(steps.begin(), firstReport, "syncFolder"), 1);
}

TEST_F(BatchCommitTest, ASingleFileAndASingleWorkerReplaceEachFileOnItsOwn) {
    ASSERT_TRUE(skeleton.skeleton);
    struct Case {
        std::size_t files;
        unsigned threads;
    };
    // The smaller case has to run first: both use the same folder, and `ExpectWritten` wants as
    // many entries as jobs, so clips left from a run of five would fail a later run of one.
    for (const Case c : {Case{1, 4}, Case{5, 1}}) {
        SCOPED_TRACE(std::to_string(c.files) + " files, " + std::to_string(c.threads) + " threads");
        logged.Clear();
        const std::vector<Cli::FileJob> jobs = InPlaceJobs(c.files);
        ExpectWritten(jobs, Run(jobs, c.threads));
        std::vector<std::string> expected;
        for (std::size_t index = 0; index < c.files; ++index) {
            expected.insert(expected.end(), {"flush", "replace", "report"});
        }
        // Comparing the whole log also rules out any move or folder sync; five files must give the
        // three steps five times over, each file reported before the next is flushed.
        EXPECT_EQ(logged.Steps(), expected);
    }
}

TEST_F(BatchCommitTest, AClipChangedDuringTheBatchFailsAloneAndKeepsTheOtherProgramsVersion) {
    ASSERT_TRUE(skeleton.skeleton);
    const std::vector<Cli::FileJob> jobs = InPlaceJobs(6);
    const std::vector<std::byte> saved = fixture::AsBytes("saved by another program meanwhile");
    // Every output is staged by the time its group is made durable, and none renamed yet.
    const auto sync = logged.operations.syncFileSystem;
    ASSERT_TRUE(sync);
    // The wrapper overwrites clip 3 and then calls the saved copy of the step; calling through
    // `logged.operations` here would make it call itself without end.
    logged.operations.syncFileSystem = [&, sync](const fs::path& file) {
        fixture::WriteFileBytes(jobs[3].input, saved);
        return sync(file);
    };
    const std::vector<Cli::FileOutcome> outcomes = Run(jobs, 3);
    for (std::size_t index = 0; index < jobs.size(); ++index) {
        EXPECT_EQ(outcomes[index].ok, index != 3) << index << ": " << outcomes[index].error;
    }
    EXPECT_EQ(outcomes[3].error, "output file could not be written (the file changed while it was optimised; nothing written)");
    EXPECT_EQ(fixture::ReadFileBytes(jobs[3].input), saved);
    EXPECT_EQ(fixture::EntryNames(dir.File("clips")).size(), jobs.size());
}

// A group is committed once it is full, so no more outputs than a group holds wait at once.
TEST(PendingCommits, CommitsEachGroupOnceItHoldsItsFilesOrItsBytes) {
    struct Case {
        std::size_t files;
        std::uintmax_t bytes;
        std::size_t syncsAfterAdding;  // of 7 staged files of 10 bytes each
    };
    // With 10 bytes a file, a limit of 3 files is reached at the third and sixth, and a limit of
    // 25 bytes at the same two, since 20 is still below it and 30 is not. The last case reaches
    // neither limit with 7 files and 70 bytes, so nothing is committed while adding.
    for (const Case c : {Case{3, 1 << 20, 2}, Case{100, 25, 2}, Case{100, 1 << 20, 0}}) {
        SCOPED_TRACE(std::to_string(c.files) + " files, " + std::to_string(c.bytes) + " bytes");
        fixture::TempDir dir;
        fixture::LoggedFileOperations logged;
        std::vector<std::size_t> reported;
        Cli::PendingCommits commits([&](std::size_t index, const Cli::FileOutcome&) { reported.push_back(index); },
                                    c.files, c.bytes);
        for (std::size_t index = 0; index < 7; ++index) {
            CompressedFile::Staging staging = CompressedFile::StageFile(
                dir.File("clip" + std::to_string(index)), fixture::AsBytes("0123456789"), logged.operations);
            ASSERT_TRUE(staging.staged);
            commits.Add(index, Cli::FileOutcome{.ok = true}, std::move(staging.staged));
        }
        EXPECT_EQ(logged.Count("syncFolder"), c.syncsAfterAdding);
        // Three files make a group in both cases that commit early, so 6 are reported by now; the
        // third case multiplies by zero.
        EXPECT_EQ(reported.size(), c.syncsAfterAdding * std::min<std::size_t>(c.files, 3));
        // Commits what no full group took: the seventh file in the first two cases, all seven in
        // the last.
        commits.CommitRest();
        EXPECT_EQ(reported.size(), 7u);
        EXPECT_EQ(logged.Count("move"), 7u);
    }
}

}  // namespace
