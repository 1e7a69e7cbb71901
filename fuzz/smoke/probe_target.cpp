// A fuzz target with planted faults, for the driver's own test (smoke_driver_case.cmake): it traps on an
// input that starts with "trap" or with a zero byte, and reads one byte past an input that starts with
// "over", and loses a block it allocated for an input that starts with "leak".
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if ((size >= 4 && std::memcmp(data, "trap", 4) == 0) || (size > 0 && data[0] == 0))
        __builtin_trap();
    if (size >= 4 && std::memcmp(data, "over", 4) == 0)
        return data[size];
    if (size >= 4 && std::memcmp(data, "leak", 4) == 0) {
        int* volatile lost = new int[4];
        lost[0] = 1;
    }
    return 0;
}
