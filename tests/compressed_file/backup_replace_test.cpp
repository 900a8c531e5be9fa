/*
 * Runs ReplaceThroughBackup on real files in a temporary directory while a simulated system
 * replace stops at a chosen point and returns a chosen code. A Case says how far that replace gets
 * and which later moves are refused; FakeSteps turns it into the steps that the test installs as
 * the replace operation of otherwise normal file operations. ReplaceWithGzip then runs, and the
 * names and bytes left in the directory are compared with one of three permitted outcomes. No
 * calls are recorded: only the state on disk and the returned error count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "compressed_file/backup_replace.h"
#include "compressed_file/file_operations.h"
#include "compressed_file/file_reader.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/compression.h"
#include "support/temp_files.h"

namespace CompressedFile {
namespace {

namespace fs = std::filesystem;

// The code alone does not tell where the files are: the table pairs it once with both names kept
// and once with the target already moved aside.
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kUnableToRemoveReplaced = 1175;
// ReplaceFileW moved the target to the backup name but could not move the replacement.
constexpr std::uint32_t kUnableToMoveReplacement2 = 1177;

// How far the system's replace gets before it reports `code`.
enum class Reached {
    Nothing,     // both files keep their names
    TargetAside, // the target went to the backup name, the replacement kept its own
    Everything,  // a successful replace: the target under the backup name, the replacement under the target's
};

// The outcome also fixes the error expected from ReplaceWithGzip: None for NewContent,
// ReplaceFailed for the other two.
enum class Outcome {
    NewContent,  // the target holds the new content and nothing else is left
    OldContent,  // the directory is exactly as before
    BothKept,    // the target is missing; its old content and the new one survive beside it
};

// The two flags refuse only the moves made after the simulated replace has returned; its own
// renames follow `reached` alone.
struct Case {
    std::string name;
    std::uint32_t code;
    Reached reached;
    bool backupMovesFail = false;
    bool replacementMovesFail = false;
    Outcome expected;
};

// The replace steps over real files, the system's replace simulated as far as the case says.
BackupReplaceSteps FakeSteps(const Case& c) {
    // The backup name is an argument of replaceFile, unknown until that runs, yet move needs it
    // later. Both lambdas hold the same heap path, which also outlives this function.
    auto backupName = std::make_shared<fs::path>();
    BackupReplaceSteps steps;
    // The case is captured by value, so the steps do not depend on the caller's Case staying
    // alive.
    steps.replaceFile = [c, backupName](const fs::path& target, const fs::path& replacement, const fs::path& backup) {
        *backupName = backup;
        // The throwing overload is used here, so a rename that fails while setting up the state is
        // not passed off as the case's code.
        if (c.reached != Reached::Nothing) {
            fs::rename(target, backup);
        }
        // This has to follow the rename above: the target's old content is then already under the
        // backup name, not overwritten by the replacement.
        if (c.reached == Reached::Everything) {
            fs::rename(replacement, target);
        }
        return c.code;
    };
    steps.move = [c, backupName](const fs::path& from, const fs::path& to) {
        // The source path tells the moves apart: from the backup name it is the old content going
        // back, from any other name it counts as the new file going in.
        const bool fromBackup = from == *backupName;
        if ((fromBackup && c.backupMovesFail) || (!fromBackup && c.replacementMovesFail)) {
            return false;
        }
        // A real failure is reported as false, just like a simulated one, because this overload
        // does not throw.
        std::error_code error;
        fs::rename(from, to, error);
        return !error;
    };
    steps.remove = [](const fs::path& file) {
        // The result is false both when the file could not be removed and when there was none.
        std::error_code error;
        return fs::remove(file, error);
    };
    steps.exists = [](const fs::path& file) {
        std::error_code error;
        // The name itself is examined, without following a link, so a dangling link still counts
        // as present.
        return fs::exists(fs::symlink_status(file, error));
    };
    return steps;
}

TEST(ReplaceThroughBackup, EveryReportedStopEndsWithOneWholeCopyUnderTheTargetOrBothKept) {
    // With the target aside and no move failing, 1176 must end with the new content and 1177 with
    // the old, so the code decides which move is tried first. Traced for 1177 with
    // backupMovesFail: the target is renamed to the backup name, moving it back is refused, moving
    // the replacement in succeeds, and NewContent results. With replacementMovesFail as well, both
    // moves are refused and two files remain beside the missing target.
    const std::vector<Case> cases = {
        {.name = "success", .code = 0, .reached = Reached::Everything, .expected = Outcome::NewContent},
        {.name = "1176 with the target moved aside: the move is retried",
         .code = kUnableToMoveReplacement, .reached = Reached::TargetAside, .expected = Outcome::NewContent},
        {.name = "1176 with the target moved aside, the retry fails: the backup goes back",
         .code = kUnableToMoveReplacement, .reached = Reached::TargetAside, .replacementMovesFail = true,
         .expected = Outcome::OldContent},
        {.name = "1176 with the target moved aside, every move fails",
         .code = kUnableToMoveReplacement, .reached = Reached::TargetAside, .backupMovesFail = true,
         .replacementMovesFail = true, .expected = Outcome::BothKept},
        {.name = "1176 with both names kept: the move is retried",
         .code = kUnableToMoveReplacement, .reached = Reached::Nothing, .expected = Outcome::NewContent},
        {.name = "1176 with both names kept, the retry fails",
         .code = kUnableToMoveReplacement, .reached = Reached::Nothing, .replacementMovesFail = true,
         .expected = Outcome::OldContent},
        {.name = "1177: the backup goes back",
         .code = kUnableToMoveReplacement2, .reached = Reached::TargetAside, .expected = Outcome::OldContent},
        {.name = "1177, the backup cannot go back: the new file is moved in",
         .code = kUnableToMoveReplacement2, .reached = Reached::TargetAside, .backupMovesFail = true,
         .expected = Outcome::NewContent},
        {.name = "1177, every move fails",
         .code = kUnableToMoveReplacement2, .reached = Reached::TargetAside, .backupMovesFail = true,
         .replacementMovesFail = true, .expected = Outcome::BothKept},
        {.name = "1175", .code = kUnableToRemoveReplaced, .reached = Reached::Nothing, .expected = Outcome::OldContent},
        {.name = "access denied", .code = kAccessDenied, .reached = Reached::Nothing, .expected = Outcome::OldContent},
        {.name = "access denied with the target gone: the backup goes back",
         .code = kAccessDenied, .reached = Reached::TargetAside, .expected = Outcome::OldContent},
    };
    // The two contents differ, so comparing bytes is enough to tell which version survived.
    const std::vector<std::byte> old = fixture::AsBytes("the user's only copy");
    const std::vector<std::byte> content = compressed_file_test::RandomBytes(3 << 20, 11);
    for (const Case& c : cases) {
        fixture::TempDir dir;
        const fs::path target = dir.File("clip.glb");
        fixture::WriteFileBytes(target, old);
        // Taken before any new file is created, so a temporary or backup file left behind makes
        // the OldContent comparison fail.
        const auto before = fixture::Snapshot(dir.Path());

        FileOperations operations = SystemFileOperations();
        // Only the replace is swapped; the new file is still created and written by the system's
        // operations.
        operations.replace = [steps = FakeSteps(c)](const fs::path& from, const fs::path& to) {
            return ReplaceThroughBackup(from, to, steps);
        };
        const WriteError error = ReplaceWithGzip(target, content, operations);

        switch (c.expected) {
            case Outcome::NewContent: {
                EXPECT_EQ(error, WriteError::None) << c.name;
                EXPECT_EQ(fixture::EntryNames(dir.Path()), std::vector<std::string>{"clip.glb"}) << c.name;
                // ReadFile unpacks the gzip written to the target, so the comparison is with the
                // original content.
                EXPECT_TRUE(ReadFile(target).bytes == content) << c.name;
                break;
            }
            case Outcome::OldContent: {
                EXPECT_EQ(error, WriteError::ReplaceFailed) << c.name;
                const auto after = fixture::Snapshot(dir.Path());
                EXPECT_TRUE(after == before) << c.name << ", now:\n" << fixture::Describe(after);
                break;
            }
            case Outcome::BothKept: {
                EXPECT_EQ(error, WriteError::ReplaceFailed) << c.name;
                const std::vector<std::string> names = fixture::EntryNames(dir.Path());
                // Stops the test before kept[1] is read from a shorter list.
                ASSERT_EQ(names.size(), 2u) << c.name;
                std::vector<std::vector<std::byte>> kept;
                for (const std::string& name : names) {
                    EXPECT_NE(name, "clip.glb") << c.name;
                    kept.push_back(fixture::ReadFileBytes(dir.File(name)));
                }
                // The names do not say which file is which, so the content does. If kept[0] is not
                // the old content, the next check looks for it in kept[1], and therefore still
                // fails when neither file holds it.
                const bool oldFirst = kept[0] == old;
                EXPECT_TRUE(kept[oldFirst ? 0 : 1] == old) << c.name << ": the old content is lost";
                // The new content survives in its compressed form, whereas the old file was only
                // renamed and is compared as it stands.
                EXPECT_TRUE(fixture::GunzipSingleMember(kept[oldFirst ? 1 : 0]) == content)
                    << c.name << ": the new content is lost";
                break;
            }
        }
    }
}

}  // namespace
}  // namespace CompressedFile
