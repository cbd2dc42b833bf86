// The message catalog reader on arbitrary bytes.
#include "lang/Catalog.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Loads arbitrary bytes as a message catalog and, only when Load accepts them, looks up one fixed
// message in the result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quolis::MessageCatalog catalog;
    std::string error;
    if (catalog.Load(std::string_view(reinterpret_cast<const char*>(data), size), &error)) {
        (void)catalog.Translate("終了してもよいですか？");
    }
    return 0;
}
