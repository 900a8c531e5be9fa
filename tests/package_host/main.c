/* A host program as a modder's tool is one, built by scripts/test-package against the clipwright.h of the
 * release zip and linked with the README's loader (OptimizeClip, taken from the README):
 *   package_host ANIMATION SKELETON
 * prints the version resource of the clipwright.dll it finds, refuses a missing skeleton, then optimises
 * ANIMATION in place at the default level. Exit code 0 when every step went as it should. */
#include <windows.h>

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "clipwright.h"

bool OptimizeClip(const char* animationPath, const char* skeletonPath, int32_t level, bool makeAdditive);

/* Prints "NAME: VALUE" for a string of the DLL's version resource, in the first language it lists. */
static bool PrintVersionString(const void* resource, const wchar_t* name) {
    void* value = NULL;
    UINT length = 0;
    if (!VerQueryValueW(resource, L"\\VarFileInfo\\Translation", &value, &length) || length < 4) {
        return false;
    }
    const WORD* translation = (const WORD*)value;
    wchar_t block[64];
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1], name);
    if (!VerQueryValueW(resource, block, &value, &length) || length == 0) {
        return false;
    }
    printf("%ls: %ls\n", name, (const wchar_t*)value);
    return true;
}

static bool PrintVersion(void) {
    HMODULE library = LoadLibraryW(L"clipwright.dll");
    if (library == NULL) {
        fprintf(stderr, "clipwright.dll not found\n");
        return false;
    }
    wchar_t path[MAX_PATH];
    const DWORD pathLength = GetModuleFileNameW(library, path, MAX_PATH);
    FreeLibrary(library);
    const DWORD size = pathLength == 0 || pathLength == MAX_PATH ? 0 : GetFileVersionInfoSizeW(path, NULL);
    if (size == 0) {
        fprintf(stderr, "clipwright.dll has no version resource\n");
        return false;
    }
    void* resource = malloc(size);
    bool printed = resource != NULL && GetFileVersionInfoW(path, 0, size, resource) &&
                   PrintVersionString(resource, L"ProductName") && PrintVersionString(resource, L"FileVersion");
    free(resource);
    return printed;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: package_host ANIMATION SKELETON\n");
        return 2;
    }
    if (!PrintVersion()) {
        return 1;
    }
    if (OptimizeClip(argv[1], "missing-skeleton.glb", 4, false)) {
        fprintf(stderr, "a missing skeleton was not refused\n");
        return 1;
    }
    if (!OptimizeClip(argv[1], argv[2], 4, false)) {
        fprintf(stderr, "OptimizeAnimation failed on %s\n", argv[1]);
        return 1;
    }
    printf("optimised %s\n", argv[1]);
    return 0;
}
