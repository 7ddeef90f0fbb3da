#pragma once
// Host file names and device names. A host name is any bytes but "/" and NUL; a device
// name is UTF-16 text without "\" (the device's separator). Most host names are valid
// UTF-8 without "\" and are their own text. Any other name is still a file the user
// sees in a file manager (a Latin-1 "caf\xE9.mp3" from an old copy, "AC\DC - Back.mp3"),
// so it gets a device name that comes back to the same bytes: each byte that cannot
// stand for itself (a "\", a byte of an invalid UTF-8 sequence) becomes the escape
// U+F700 + byte, from the private-use range: U+F75C for "\", U+F780..U+F7FF for the
// bytes 0x80..0xFF. No valid character of such a name is changed.
//
// A host name that holds an escape character itself (valid UTF-8 of U+F75C or
// U+F780..U+F7FF, which no tagger or file manager writes) has all the bytes of that
// character escaped, so that its device name cannot be mistaken for another name's.
// The mapping is a function of the bytes alone: the same file has the same device
// name in every run, so stored paths, playlists and the now-playing file keep finding
// it. An escape never stands for "/", NUL or ".", so a device name never leaves its
// folder.
//
// Readable gives the text a user reads: escaped bytes in the system code page, an
// escaped "\" as "\"; it is for showing, never for finding the file again.
//
// Threads: pure functions, any thread.
#include <string>
#include <string_view>

namespace melodeck::devicename {

std::u16string FromHost(std::string_view hostName);
std::string ToHost(std::u16string_view deviceName);
std::u16string Readable(std::u16string_view deviceName);

}  // namespace melodeck::devicename
