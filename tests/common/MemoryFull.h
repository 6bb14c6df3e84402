#pragma once
// While it lives, this process can take only `headroom` more writable memory
// than it holds (RLIMIT_DATA, which counts the heap, private mappings and the
// reserve of every malloc arena as it is made writable): a picture's pixels
// are refused as when memory runs out, while small allocations still come
// from what the heap holds. Blocks the heap keeps free from earlier in the
// process can still be handed out: it is meant for a test in a process of
// its own, as ctest runs each.
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>

class MemoryFull {
public:
    explicit MemoryFull(rlim_t headroom = rlim_t(8) << 20) {
        // The C library would otherwise serve a large block from heap memory
        // a freed one left behind, once it has raised its threshold for
        // mapping blocks on their own; fixed, every large block is mapped.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        getrlimit(RLIMIT_DATA, &old_);
        struct rlimit tight = old_;
        tight.rlim_cur = dataBytes() + headroom;
        setrlimit(RLIMIT_DATA, &tight);
    }
    ~MemoryFull() { setrlimit(RLIMIT_DATA, &old_); }
    MemoryFull(const MemoryFull&) = delete;
    MemoryFull& operator=(const MemoryFull&) = delete;

private:
    // What the limit counts now: VmData of /proc/self/status.
    static rlim_t dataBytes() {
        std::ifstream status("/proc/self/status");
        std::string key;
        while (status >> key) {
            if (key == "VmData:") {
                unsigned long long kb = 0;
                status >> kb;
                return rlim_t(kb) * 1024;
            }
            status.ignore(1 << 20, '\n');
        }
        return 0;
    }

    struct rlimit old_ {};
};
