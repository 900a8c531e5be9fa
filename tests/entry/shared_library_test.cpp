#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#include <cctype>
#else
#include <dlfcn.h>
#endif

namespace {

using Function = bool (*)(const char*, const char*, std::int32_t, bool);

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
    Function find(const char* name) const {
        // Through the generic function pointer type, which converts to any other without a warning.
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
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
    Function find(const char* name) const { return reinterpret_cast<Function>(dlsym(handle_, name)); }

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

}  // namespace
