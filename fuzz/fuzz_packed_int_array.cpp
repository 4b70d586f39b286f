// Fuzz target: the packed int array, the stored form of every integer list (Base64 of a type
// byte and little-endian ints). Any text decodes or is refused; a decoded list encodes to a
// text that decodes to the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "progress/packed_int_array.h"

using namespace quillow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<int> values;
    if (PackedIntArray::Decode(text, values) == PackedIntArray::Status::Ok) {
        std::vector<int> again;
        if (PackedIntArray::Decode(PackedIntArray::Encode(values), again) != PackedIntArray::Status::Ok ||
            again != values)
            std::abort();
    } else if (!values.empty()) {
        std::abort();  // a refused text reads as empty
    }
    std::vector<uint8_t> bytes;
    if (PackedIntArray::Base64Decode(text, bytes)) {
        std::vector<uint8_t> again;
        if (!PackedIntArray::Base64Decode(PackedIntArray::Base64Encode(bytes), again) || again != bytes)
            std::abort();
    }
    return 0;
}
