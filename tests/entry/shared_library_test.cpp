#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "entry_fixtures.h"
#include "support/temp_files.h"

#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#include <cctype>
#else
#include <dlfcn.h>
#endif

namespace {

using Function = bool (*)(const char*, const char*, std::int32_t, bool);
// The export as a host declares it that reads the result as a 4-byte BOOL or an int, and passes the
// flag the same way.
using WideFunction = std::uint32_t (*)(const char*, const char*, std::int32_t, std::int32_t);

#if defined(_WIN32)

// The tables the loader itself reads, taken from the mapped image of the loaded library.
struct ImageTables {
    std::vector<std::string> exports;          // exported names
    std::vector<std::string> imports;          // imported DLL names, lower case
    std::vector<std::string> importedByName;   // functions imported by name, from every DLL
};

ImageTables ReadImageTables(HMODULE module) {
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY* directories = nt->OptionalHeader.DataDirectory;
    ImageTables tables;
    const IMAGE_DATA_DIRECTORY& exportEntry = directories[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (exportEntry.Size != 0) {
        const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exportEntry.VirtualAddress);
        const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
        for (DWORD index = 0; index < exports->NumberOfNames; ++index) {
            tables.exports.emplace_back(reinterpret_cast<const char*>(base + names[index]));
        }
    }
    const IMAGE_DATA_DIRECTORY& importEntry = directories[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (importEntry.Size != 0) {
        // The descriptor list ends with an all-zero entry.
        for (const auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + importEntry.VirtualAddress);
             import->Name != 0; ++import) {
            std::string name(reinterpret_cast<const char*>(base + import->Name));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            tables.imports.push_back(std::move(name));
            // The lookup table lists the imported functions; an entry with the top bit set imports
            // by ordinal, any other points at a hint and the function's name.
            for (const auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA64*>(base + import->OriginalFirstThunk);
                 thunk->u1.AddressOfData != 0; ++thunk) {
                if (!IMAGE_SNAP_BY_ORDINAL64(thunk->u1.Ordinal)) {
                    const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData);
                    tables.importedByName.emplace_back(reinterpret_cast<const char*>(byName->Name));
                }
            }
        }
    }
    return tables;
}

class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path) : module_(LoadLibraryA(path)) {}
    ~LoadedLibrary() {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool loaded() const { return module_ != nullptr; }
    std::string error() const { return "LoadLibrary failed with error " + std::to_string(GetLastError()); }
    // Through the generic function pointer type, which converts to any other without a warning.
    template <class Pointer = Function>
    Pointer find(const char* name) const {
        return reinterpret_cast<Pointer>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
    }
    HMODULE module() const { return module_; }

private:
    HMODULE module_;
};

std::vector<std::string> ExportedSymbols(const char* library) {
    const LoadedLibrary loaded(library);
    return loaded.loaded() ? ReadImageTables(loaded.module()).exports : std::vector<std::string>{};
}

#else

class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    std::string error() const { return dlerror(); }
    template <class Pointer = Function>
    Pointer find(const char* name) const {
        return reinterpret_cast<Pointer>(dlsym(handle_, name));
    }

private:
    void* handle_;
};

// The dynamic symbols the library defines, as binutils lists them.
std::vector<std::string> ExportedSymbols(const char* library) {
    const std::string command = std::string("nm -D --defined-only --format=posix '") + library + "'";
    std::vector<std::string> symbols;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return symbols;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text(line);
        symbols.push_back(text.substr(0, text.find(' ')));
    }
    pclose(pipe);
    return symbols;
}

#endif

TEST(SharedLibrary, ExportsExactlyOptimizeAnimation) {
    EXPECT_EQ(ExportedSymbols(CLIPWRIGHT_SHARED_LIBRARY), std::vector<std::string>{"OptimizeAnimation"});
}

#if defined(_WIN32)
// The C and C++ runtimes and the thread library are linked in, so a host needs no DLL beside ours:
// only the kernel and the system's C runtime are imported. The load hook is ours, not the runtime's
// empty default, when the call that gives back the thread runtime's storage slot is imported.
TEST(SharedLibrary, ImportsOnlySystemLibraries) {
    const LoadedLibrary library(CLIPWRIGHT_SHARED_LIBRARY);
    ASSERT_TRUE(library.loaded()) << library.error();
    const ImageTables tables = ReadImageTables(library.module());
    const std::vector<std::string>& imports = tables.imports;
    EXPECT_NE(std::find(imports.begin(), imports.end(), "kernel32.dll"), imports.end());
    EXPECT_NE(std::find(tables.importedByName.begin(), tables.importedByName.end(), "TlsFree"),
              tables.importedByName.end());
    for (const std::string& name : imports) {
        const bool system = name == "kernel32.dll" || name == "msvcrt.dll" || name == "ucrtbase.dll" ||
                            name.starts_with("api-ms-win-crt-");
        EXPECT_TRUE(system) << name;
    }
}
#endif

TEST(SharedLibrary, HostFindsTheExportByName) {
    const LoadedLibrary library(CLIPWRIGHT_SHARED_LIBRARY);
    ASSERT_TRUE(library.loaded()) << library.error();
    const Function optimize = library.find("OptimizeAnimation");
    ASSERT_NE(optimize, nullptr);
    EXPECT_FALSE(optimize("/nonexistent/clip.glb", "/nonexistent/skeleton.glb", 4, false));
}

// Every path sets the whole 32-bit return register to exactly 0 or 1, so hosts that declare BOOL or int
// read the same answer as those that declare bool.
TEST(SharedLibrary, HostsReadingTheWholeResultRegisterSeeZeroOrOne) {
    const LoadedLibrary library(CLIPWRIGHT_SHARED_LIBRARY);
    ASSERT_TRUE(library.loaded()) << library.error();
    const auto optimize = library.find<WideFunction>("OptimizeAnimation");
    ASSERT_NE(optimize, nullptr);

    fixture::TempDir dir;
    const std::string skeleton = entry_test::Skeleton().WriteFile(dir.File("skeleton.glb"), fixture::Container::Glb).string();
    const auto clip = [&](const std::string& name) {
        return entry_test::Clip().WriteFile(dir.File(name), fixture::Container::Json, fixture::Storage::Gzip).string();
    };
    const std::string garbage = dir.File("garbage.gltf").string();
    fixture::WriteFileBytes(garbage, std::vector<std::byte>(16, std::byte{0x7b}));
    fixture::GltfBuilder still = entry_test::Skeleton();
    const std::string noAnimation = still.WriteFile(dir.File("still.gltf"), fixture::Container::Json).string();
    fixture::GltfBuilder backwards;
    backwards.AddNode({.name = "Hips"});
    backwards.AddAnimation();
    backwards.AddChannel(0, 0, "translation", {1.0f, 0.0f}, {0, 0, 0, 1, 1, 1});
    const std::string refused = backwards.WriteFile(dir.File("backwards.gltf"), fixture::Container::Json).string();

    struct Case {
        const char* what;
        std::string animation;
        const char* skeleton;
        std::int32_t level;
        std::int32_t additive;
        std::uint32_t expected;
    };
    const std::string missing = dir.File("missing.glb").string();
    const Case cases[] = {
        {"missing clip", missing, skeleton.c_str(), 4, 0, 0},
        {"missing skeleton", clip("a.gltf"), missing.c_str(), 4, 0, 0},
        {"unparsable clip", garbage, skeleton.c_str(), 4, 0, 0},
        {"clip without animation", noAnimation, skeleton.c_str(), 4, 0, 0},
        {"key times the reduction refuses", refused, skeleton.c_str(), 4, 0, 0},
        {"empty clip path", "", skeleton.c_str(), 4, 0, 0},
        {"level 0", clip("b.gltf"), skeleton.c_str(), 0, 0, 1},
        {"level 4", clip("c.gltf"), skeleton.c_str(), 4, 0, 1},
        {"additive, flag in a 4-byte BOOL", clip("d.gltf"), skeleton.c_str(), 255, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(optimize(c.animation.c_str(), c.skeleton, c.level, c.additive), c.expected) << c.what;
    }
    EXPECT_EQ(optimize(nullptr, skeleton.c_str(), 4, 0), 0u) << "null clip path";
    EXPECT_EQ(optimize(clip("e.gltf").c_str(), nullptr, 4, 0), 0u) << "null skeleton path";
}

}  // namespace
