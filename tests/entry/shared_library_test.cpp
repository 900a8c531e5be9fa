#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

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

TEST(SharedLibrary, ExportsExactlyOptimizeAnimation) {
    EXPECT_EQ(ExportedSymbols(CLIPWRIGHT_SHARED_LIBRARY), std::vector<std::string>{"OptimizeAnimation"});
}

TEST(SharedLibrary, HostFindsTheExportByName) {
    void* library = dlopen(CLIPWRIGHT_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Function = bool (*)(const char*, const char*, std::int32_t, bool);
    const auto optimize = reinterpret_cast<Function>(dlsym(library, "OptimizeAnimation"));
    ASSERT_NE(optimize, nullptr);
    EXPECT_FALSE(optimize("/nonexistent/clip.glb", "/nonexistent/skeleton.glb", 4, false));
    dlclose(library);
}

}  // namespace
