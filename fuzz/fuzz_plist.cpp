// String tables read from property lists: whatever the text, a dictionary that
// is read writes back and reads again as the same dictionary.
#include "Classes/Common/PropertyList.h"
#include "fuzz/FuzzHome.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = PropertyList::parseStringDictionary(fuzzhome::text(data, size));
    if (!read) return 0;
    auto again = PropertyList::parseStringDictionary(PropertyList::writeStringDictionary(*read));
    if (!again || *again != *read) std::abort();
    return 0;
}
