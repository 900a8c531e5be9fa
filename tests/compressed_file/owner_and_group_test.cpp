#include <gtest/gtest.h>

#ifndef _WIN32

#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "compressed_file/file_operations.h"
#include "compressed_file/file_reader.h"
#include "support/bytes.h"
#include "support/temp_files.h"
#include "write_fixtures.h"

namespace CompressedFile {
namespace {

namespace fs = std::filesystem;

// Neither exists on the test machine: files may belong to any number.
constexpr uid_t kOtherUser = 12345;
constexpr gid_t kOtherGroup = 12345;
// The unprivileged writer: nobody.
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

struct Attributes {
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool operator==(const Attributes&) const = default;
};

Attributes AttributesOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(stat(file.c_str(), &status), 0) << file;
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

void PrintTo(const Attributes& a, std::ostream* out) {
    *out << a.owner << ":" << a.group << " mode 0" << std::oct << a.mode << std::dec;
}

void SetAttributes(const fs::path& file, const Attributes& a) {
    ASSERT_EQ(chown(file.c_str(), a.owner, a.group), 0);
    ASSERT_EQ(chmod(file.c_str(), a.mode), 0);
}

// A 0640 clip of another user replaced by a process with more rights stays that user's, readable by
// that user's group and no one else.
TEST(ReplaceWithGzipOwnership, APrivilegedWriterKeepsTheOwnerGroupAndMode) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only the superuser may give files away";
    }
    const Attributes kept{kOtherUser, kOtherGroup, 0640};
    for (const compressed_file_test::Writer& writer : compressed_file_test::Writers()) {
        fixture::TempDir dir;
        const fs::path target = dir.File("clip.glb");
        fixture::WriteFileBytes(target, fixture::AsBytes("old"));
        SetAttributes(target, kept);
        ASSERT_EQ(ReplaceWithGzip(target, fixture::AsBytes("new"), writer.operations), WriteError::None) << writer.name;
        EXPECT_EQ(AttributesOf(target), kept) << writer.name;
    }
}

// A process without the right to give files away still replaces the file; it keeps the target's
// group when it belongs to it, and the mode always.
TEST(ReplaceWithGzipOwnership, AnUnprivilegedWriterKeepsWhatItMay) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the test takes an unprivileged identity, which needs the superuser";
    }
    struct Case {
        std::string name;
        std::vector<gid_t> writerGroups;
        Attributes target;
        Attributes expected;
    };
    const std::vector<Case> cases = {
        {"another user's file, writable by all", {}, {kOtherUser, kOtherGroup, 0666},
         {kUnprivilegedUser, kUnprivilegedGroup, 0666}},
        {"another user's file, writable by a group of the writer", {kOtherGroup}, {kOtherUser, kOtherGroup, 0664},
         {kUnprivilegedUser, kOtherGroup, 0664}},
        {"the writer's own file in a group of its own", {kOtherGroup}, {kUnprivilegedUser, kOtherGroup, 0640},
         {kUnprivilegedUser, kOtherGroup, 0640}},
    };
    for (const Case& c : cases) {
        for (const compressed_file_test::Writer& writer : compressed_file_test::Writers()) {
            fixture::TempDir dir;
            fs::permissions(dir.Path(), fs::perms::all);
            const fs::path target = dir.File("clip.glb");
            fixture::WriteFileBytes(target, fixture::AsBytes("old"));
            SetAttributes(target, c.target);

            const int status = compressed_file_test::RunInChild([&] {
                if (setgroups(c.writerGroups.size(), c.writerGroups.data()) != 0 || setgid(kUnprivilegedGroup) != 0 ||
                    setuid(kUnprivilegedUser) != 0) {
                    return 126;
                }
                return static_cast<int>(ReplaceWithGzip(target, fixture::AsBytes("new"), writer.operations));
            });

            const std::string what = c.name + ", " + writer.name;
            ASSERT_TRUE(WIFEXITED(status)) << what;
            ASSERT_EQ(WEXITSTATUS(status), static_cast<int>(WriteError::None)) << what;
            EXPECT_EQ(AttributesOf(target), c.expected) << what;
            EXPECT_TRUE(ReadFile(target).bytes == fixture::AsBytes("new")) << what;
        }
    }
}

#if defined(__x86_64__)
// Makes every call that changes a file's owner answer ENOSYS in this process, as on a file system that
// has no owners. False where the kernel refuses the filter.
bool ChownAnswersNotImplemented() {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchown, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchownat, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_chown, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_lchown, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
    };
    struct sock_fprog program {};
    program.len = static_cast<unsigned short>(std::size(filter));
    program.filter = filter;
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Some file systems (network and user-space ones) have no owners to set, and say so with ENOSYS: the
// file is replaced all the same, keeping its mode.
TEST(ReplaceWithGzipOwnership, AFileSystemWithoutOwnersStillReplaces) {
    constexpr int kNoFilter = 125;
    for (const compressed_file_test::Writer& writer : compressed_file_test::Writers()) {
        fixture::TempDir dir;
        const fs::path target = dir.File("clip.glb");
        fixture::WriteFileBytes(target, fixture::AsBytes("old"));
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        const int status = compressed_file_test::RunInChild([&] {
            if (!ChownAnswersNotImplemented()) {
                return kNoFilter;
            }
            return static_cast<int>(ReplaceWithGzip(target, fixture::AsBytes("new"), writer.operations));
        });
        ASSERT_TRUE(WIFEXITED(status)) << writer.name;
        if (WEXITSTATUS(status) == kNoFilter) {
            GTEST_SKIP() << "the kernel refuses a system-call filter here";
        }
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(WriteError::None)) << writer.name;
        EXPECT_EQ(AttributesOf(target).mode, 0640u) << writer.name;
        EXPECT_TRUE(ReadFile(target).bytes == fixture::AsBytes("new")) << writer.name;
    }
}
#endif

}  // namespace
}  // namespace CompressedFile

#endif
