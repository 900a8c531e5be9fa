/*
 * Reads and resets the kernel's memory figures for this process through /proc and getrusage.
 */
#include "rss_meter.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace bench {

bool ResetPeakResident() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    // "5" resets the peak resident size to the current one.
    clearRefs << "5";
    // The write sits in the stream's buffer until here, so a refusal shows only after the flush.
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

std::size_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    // Reads word by word until the label; a following value of 2048 gives 2048 * 1024 = 2097152
    // bytes.
    while (status >> key) {
        if (key == "VmHWM:") {
            std::size_t kibibytes = 0;
            if (status >> kibibytes) {
                return kibibytes * 1024;
            }
            break;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kibibytes on Linux.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

std::size_t MinorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_minflt);
}

}  // namespace bench
