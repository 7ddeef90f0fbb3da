#pragma once
// The program's own reader for the skin description: a narrow subset of XML. Accepted:
// elements, attributes with double-quoted values, one optional leading <?xml ...?>
// declaration, and either plain text or child elements as an element's content.
// Anything else (comments, CDATA, doctype, other processing instructions, single
// quotes, a delimiter = " / < > ? inside a value or text, text over 259 units) fails the
// whole parse, and callers treat the file as missing. Entities are not decoded.
//
// Encoding: a file whose first byte is 0xFF or whose second byte is 0xFE is UTF-16LE
// after a two-byte mark; anything else is ANSI (windows-1252). A UTF-8 mark therefore
// fails (its first character is not "<").
//
// Threads: any thread; no shared state.
#include <memory>
#include <string_view>

#include "settings/XmlElement.h"

namespace melodeck {

class DeviceFileSystem;

// Elements nest at most this deep; deeper input fails instead of exhausting the stack.
inline constexpr int kXmlMaxDepth = 256;

// Nonzero on success with *root set; on failure *root is reset and nothing is kept.
int ParseXmlBuffer(std::string_view bytes, std::unique_ptr<XmlElement>* root);
// Reads the whole file through the device file system (a device path) and parses it.
// A file that cannot be opened or read fails.
int ParseXmlFile(const DeviceFileSystem& files, std::u16string_view devicePath,
                 std::unique_ptr<XmlElement>* root);

}  // namespace melodeck
