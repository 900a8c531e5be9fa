// The version resource of the DLL and the command, read as Explorer's file properties and mod managers
// read it: the fixed version numbers and the strings of the language the resource lists first.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Loads a file's whole version block once, in the constructor, and answers each query from that
// buffer. A failed load does not throw: it leaves the buffer empty, so check present() before
// calling Fixed or String. Both return copies, which stay valid after this object is gone.
class VersionResource {
public:
    explicit VersionResource(const std::wstring& file) {
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
        if (size == 0) {
            return;
        }
        data_.resize(size);
        if (!GetFileVersionInfoW(file.c_str(), 0, size, data_.data())) {
            // The buffer was already sized for the read, so it has to be emptied again for
            // present() to report the failure.
            data_.clear();
        }
    }

    bool present() const { return !data_.empty(); }

    std::optional<VS_FIXEDFILEINFO> Fixed() const {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
            return std::nullopt;
        }
        return *static_cast<const VS_FIXEDFILEINFO*>(value);
    }

    // The string NAME in the first language and code page that \VarFileInfo\Translation lists.
    std::optional<std::wstring> String(const wchar_t* name) const {
        void* value = nullptr;
        UINT length = 0;
        // An entry is two 16-bit words, language then code page, so fewer than 4 bytes means that
        // not even one is listed.
        if (!VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4) {
            return std::nullopt;
        }
        const auto* translation = static_cast<const WORD*>(value);
        wchar_t block[64];
        // Words 0x0409 and 0x04b0 with the name ProductName give
        // \StringFileInfo\040904b0\ProductName. The part before the name takes 25 characters,
        // which leaves room for a name of up to 38 and the terminator.
        std::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1], name);
        if (!VerQueryValueW(data_.data(), block, &value, &length) || length == 0) {
            return std::nullopt;
        }
        return std::wstring(static_cast<const wchar_t*>(value));
    }

private:
    std::vector<unsigned char> data_;
};

// Widens char by char with no code page conversion, so the text has to be ASCII.
std::wstring Wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

TEST(VersionResource, NamesTheProductItsVersionAndCopyright) {
    struct Binary {
        const char* path;
        const wchar_t* fileName;
        DWORD fileType;
    };
    const Binary binaries[] = {
        {CLIPWRIGHT_LIBRARY_PATH, L"clipwright.dll", VFT_DLL},
#ifdef CLIPWRIGHT_CLI_PATH
        {CLIPWRIGHT_CLI_PATH, L"clipwright.exe", VFT_APP},
#endif
    };
    const std::wstring version = Wide(CLIPWRIGHT_EXPECTED_VERSION);
    for (const Binary& binary : binaries) {
        SCOPED_TRACE(binary.path);
        const VersionResource resource(Wide(binary.path));
        ASSERT_TRUE(resource.present()) << "no version resource, error " << GetLastError();

        const std::optional<VS_FIXEDFILEINFO> fixed = resource.Fixed();
        ASSERT_TRUE(fixed.has_value());
        // MAKELONG takes the low word first, so the major number lands in the high word: 1.2.3
        // gives 0x00010002 here and 0x00030000 in the low half below.
        EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(CLIPWRIGHT_EXPECTED_VERSION_MINOR,
                                                                      CLIPWRIGHT_EXPECTED_VERSION_MAJOR)));
        EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, CLIPWRIGHT_EXPECTED_VERSION_PATCH)));
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileType, binary.fileType);

        // String returns an optional, so a missing entry fails the comparison just as a wrong one
        // does.
        EXPECT_EQ(resource.String(L"ProductName"), L"Clipwright");
        EXPECT_EQ(resource.String(L"FileVersion"), version);
        EXPECT_EQ(resource.String(L"ProductVersion"), version);
        EXPECT_EQ(resource.String(L"OriginalFilename"), binary.fileName);
        const std::wstring copyright = resource.String(L"LegalCopyright").value_or(L"");
        EXPECT_NE(copyright.find(L"The Clipwright developers"), std::wstring::npos);
        EXPECT_NE(copyright.find(L"MIT License"), std::wstring::npos);
    }
}

}  // namespace
