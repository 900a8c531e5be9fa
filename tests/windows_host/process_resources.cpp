#include "process_resources.h"

#include <vector>

namespace windows_host {
namespace {

// The system's handle table as NtQuerySystemInformation lists it (the extended form, information
// class 64), which the SDK headers do not declare. GetProcessHandleCount would be simpler, but Wine
// answers it with 0.
struct HandleEntry {
    PVOID object;
    ULONG_PTR processId;
    ULONG_PTR handle;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG attributes;
    ULONG reserved;
};
struct HandleTable {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};
constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr LONG kStatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);
using QuerySystemInformation = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);

std::optional<std::uint64_t> CountHandles() {
    const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr) {
        return std::nullopt;
    }
    std::vector<std::byte> buffer(1 << 20);
    LONG status = 0;
    // The table may grow between two calls: retry with more room until it fits.
    while ((status = query(kSystemExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                           nullptr)) == kStatusInfoLengthMismatch) {
        buffer.resize(buffer.size() * 2);
    }
    if (status < 0) {
        return std::nullopt;
    }
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    std::uint64_t count = 0;
    for (ULONG_PTR i = 0; i < table->count; ++i) {
        if (table->entries[i].processId == GetCurrentProcessId()) {
            ++count;
        }
    }
    return count;
}

// GetProcessMemoryInfo's PrivateUsage says the same on Windows, but Wine leaves it unset.
std::uint64_t CommittedPrivateBytes() {
    std::uint64_t committed = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* address = nullptr; VirtualQuery(address, &region, sizeof region) == sizeof region;
         address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            committed += region.RegionSize;
        }
    }
    return committed;
}

DWORD LowestFreeTlsSlot() {
    const DWORD slot = TlsAlloc();
    if (slot != TLS_OUT_OF_INDEXES) {
        TlsFree(slot);
    }
    return slot;
}

}  // namespace

std::optional<ProcessResources> MeasureProcess() {
    const std::optional<std::uint64_t> handles = CountHandles();
    if (!handles) {
        return std::nullopt;
    }
    return ProcessResources{.handles = *handles,
                            .committedBytes = CommittedPrivateBytes(),
                            .lowestFreeTlsSlot = LowestFreeTlsSlot()};
}

}  // namespace windows_host
