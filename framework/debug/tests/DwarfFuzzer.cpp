// libFuzzer entry: clang++ -fsanitize=fuzzer,address; run with a corpus folder or alone.
#include "DwarfFuzzExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    exerciseDwarfInput(data, size);
    return 0;
}
