/*
 * Turns registry text into a Hive and a Hive back into text. ParseHive cuts the text into lines,
 * joins continued hex lists and feeds each result to a Parser, which remembers the current key
 * between lines, so a heading has to come before its values. A bad line adds a message to the
 * problem list and parsing goes on with the next one. FormatHive writes keys in folded order with
 * QuoteRegString and FormatData, whose output uses the same escapes and data forms that ReadQuoted
 * and ReadData accept.
 */
#include "platform/registry/HiveFile.h"

#include <cstdio>
#include <optional>
#include <set>

#include "platform/text/Text.h"

namespace melodeck {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Picks the length by the size of the code point and puts six bits in each trailing byte: 0x20AC
// takes three bytes, E2 82 AC.
void AppendUtf8(std::string* out, char32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUnitEscape(std::string* out, char16_t c) {
    out->append("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) out->push_back(kHexDigits[(c >> shift) & 0xF]);
}

// High and low surrogates, the two UTF-16 halves of a code point above 0xFFFF.
bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Returns -1 for anything but a hex digit. Both cases are read, though the writer emits lower case
// only.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Carriage returns count as blanks because ParseHive cuts at line feeds only; this is what lets
// files with CRLF line ends read the same.
std::string_view TrimAscii(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Reads a quoted string at the start of *s and removes it from *s.
std::optional<std::u16string> ReadQuoted(std::string_view* s, std::string* why) {
    if (s->empty() || s->front() != '"') {
        *why = "a quoted name was expected";
        return std::nullopt;
    }
    std::u16string result;
    std::string plain;  // UTF-8 bytes since the last escape
    // Converts whole runs of bytes, since a character may span several of them and could not be
    // converted one byte at a time.
    auto flush = [&] {
        result += text::FromUtf8(plain);
        plain.clear();
    };
    std::size_t i = 1;
    for (; i < s->size(); ++i) {
        char c = (*s)[i];
        if (c == '"') break;
        if (c != '\\') {
            plain.push_back(c);
            continue;
        }
        // A backslash at the very end leaves i at the size, which is reported below as a missing
        // closing quote.
        if (++i >= s->size()) break;
        // The text before the escape has to be in the result before the escaped unit is added, or
        // the order would change.
        flush();
        switch ((*s)[i]) {
            case '\\':
                result.push_back(u'\\');
                break;
            case '"':
                result.push_back(u'"');
                break;
            case 'n':
                result.push_back(u'\n');
                break;
            case 'r':
                result.push_back(u'\r');
                break;
            case 't':
                result.push_back(u'\t');
                break;
            case 'u': {
                unsigned unit = 0;
                for (int k = 1; k <= 4; ++k) {
                    // Running out of text counts as a bad digit, so a cut-off escape fails without
                    // reading past the end.
                    int h = i + k < s->size() ? HexValue((*s)[i + k]) : -1;
                    if (h < 0) {
                        *why = "\\u needs four hex digits";
                        return std::nullopt;
                    }
                    unit = unit << 4 | static_cast<unsigned>(h);
                }
                // The unit is stored as it is, so two escapes in a row can form a surrogate pair
                // and a lone surrogate survives a round trip.
                result.push_back(static_cast<char16_t>(unit));
                // Stops on the last digit; the loop's own increment moves past it.
                i += 4;
                break;
            }
            default:
                *why = std::string("unknown escape \\") + (*s)[i];
                return std::nullopt;
        }
    }
    if (i >= s->size()) {
        *why = "the closing quote is missing";
        return std::nullopt;
    }
    flush();
    // Leaves what follows the closing quote for the caller. On a failure *s is unchanged.
    s->remove_prefix(i + 1);
    return result;
}

// An empty list is valid and gives no bytes, but each byte needs two digits and a comma must be
// followed by another byte: "0a, ff" gives two bytes, "0a," fails.
std::optional<std::vector<uint8_t>> ReadHexList(std::string_view s) {
    std::vector<uint8_t> bytes;
    s = TrimAscii(s);
    while (!s.empty()) {
        if (s.size() < 2) return std::nullopt;
        int hi = HexValue(s[0]), lo = HexValue(s[1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
        s = TrimAscii(s.substr(2));
        if (s.empty()) break;
        if (s.front() != ',') return std::nullopt;
        s = TrimAscii(s.substr(1));
        if (s.empty()) return std::nullopt;
    }
    return bytes;
}

// The prefix of the data picks its form; each failure sets *why for the caller's problem message.
std::optional<RegValue> ReadData(std::string_view s, std::string* why) {
    if (!s.empty() && s.front() == '"') {
        auto str = ReadQuoted(&s, why);
        if (!str) return std::nullopt;
        if (!TrimAscii(s).empty()) {
            *why = "text after the closing quote";
            return std::nullopt;
        }
        return RegValue::String(*str);
    }
    if (s.starts_with("dword:")) {
        std::string_view digits = s.substr(6);
        // Eight hex digits fill 32 bits exactly, so the shifts below cannot lose any; "dword:1f"
        // gives 31.
        if (digits.empty() || digits.size() > 8) {
            *why = "dword: needs 1 to 8 hex digits";
            return std::nullopt;
        }
        uint32_t v = 0;
        for (char c : digits) {
            int h = HexValue(c);
            if (h < 0) {
                *why = "dword: needs 1 to 8 hex digits";
                return std::nullopt;
            }
            v = v << 4 | static_cast<uint32_t>(h);
        }
        return RegValue::Dword(v);
    }
    if (s.starts_with("hex")) {
        uint32_t type = REG_BINARY;
        std::string_view rest = s.substr(3);
        if (!rest.empty() && rest.front() == '(') {
            std::size_t close = rest.find(')');
            // The opening parenthesis is at 0, so a closing one at 2 to 9 means one to eight
            // digits. In "hex(7):" it is at 2 and the type becomes 7.
            if (close == std::string_view::npos || close < 2 || close > 9) {
                *why = "hex(type) is malformed";
                return std::nullopt;
            }
            type = 0;
            for (char c : rest.substr(1, close - 1)) {
                int h = HexValue(c);
                if (h < 0) {
                    *why = "hex(type) is malformed";
                    return std::nullopt;
                }
                type = type << 4 | static_cast<uint32_t>(h);
            }
            rest = rest.substr(close + 1);
        }
        if (rest.empty() || rest.front() != ':') {
            *why = "hex data needs a colon";
            return std::nullopt;
        }
        auto bytes = ReadHexList(rest.substr(1));
        if (!bytes) {
            *why = "the hex list is malformed";
            return std::nullopt;
        }
        return RegValue::Bytes(type, *bytes);
    }
    *why = "the data is neither a string, dword: nor hex:";
    return std::nullopt;
}

std::string FormatData(const RegValue& value) {
    std::string out;
    if (value.type == REG_SZ) {
        std::u16string s;
        // The quoted form is used only when building a value from the text gives back the same
        // value. Data that would not survive this falls through to the hex form, which keeps type
        // and bytes as they are.
        if (value.GetString(&s) && RegValue::String(s) == value) return QuoteRegString(s);
    }
    if (value.type == REG_DWORD) {
        uint32_t v = 0;
        if (value.GetDword(&v)) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "dword:%08x", v);
            return buf;
        }
    }
    if (value.type == REG_BINARY) {
        // The plain form needs no type because ReadData assumes REG_BINARY without one.
        out = "hex:";
    } else {
        char buf[24];
        std::snprintf(buf, sizeof buf, "hex(%x):", value.type);
        out = buf;
    }
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        if (i) out.push_back(',');
        out.push_back(kHexDigits[value.data[i] >> 4]);
        out.push_back(kHexDigits[value.data[i] & 0xF]);
    }
    return out;
}

// The comment that follows a volatile key's [key] line; readers that do not know it skip it.
constexpr std::string_view kVolatileMark = "; volatile";

// Carries the current key from line to line. The hive and the problem list belong to the caller
// and must outlive the parser.
class Parser {
  public:
    Parser(RegRoot root, Hive* hive, std::vector<std::string>* problems)
        : root_(root), hive_(hive), problems_(problems) {}

    void Line(std::size_t number, std::string_view line) {
        line_ = number;
        // Only reports; the line is still parsed.
        if (!text::IsValidUtf8(line)) Problem("not valid UTF-8 (kept with replacement characters)");
        line = TrimAscii(line);
        // Has to come before the comment test, which would drop the mark because it starts with a
        // semicolon. Without a current key the mark has no effect.
        if (line == kVolatileMark) {
            if (key_) key_->isVolatile = true;
            return;
        }
        if (line.empty() || line.front() == ';') return;
        if (line.front() == '[') return Section(line);
        if (line.front() == '"' || line.front() == '@') return Value(line);
        Problem("not a [key] or a \"name\"=value line");
    }

  private:
    void Problem(const std::string& what) {
        problems_->push_back("line " + std::to_string(line_) + ": " + what);
    }

    void Section(std::string_view line) {
        // Forgets the previous key before anything can fail, so that values under a bad heading do
        // not land in the key above it.
        key_ = nullptr;
        skipping_ = false;
        if (line.back() != ']') return Problem("the key line does not end with ]");
        // Only the last character closes the heading, so a key name may itself contain a ].
        std::u16string full = text::FromUtf8(line.substr(1, line.size() - 2));
        std::size_t slash = full.find(u'\\');
        RegRoot root;
        if (!ParseRegRoot(std::u16string_view(full).substr(0, slash), &root) || root != root_) {
            return Problem("the key is not under " + text::ToUtf8(RegRootName(root_)));
        }
        std::u16string path;
        if (!NormalizeKeyPath(slash == std::u16string::npos ? u"" : full.substr(slash), &path)) {
            return Problem("the key name holds a control character");
        }
        // A heading that repeats an earlier key gets that same key back, so its values are merged
        // and a later value of the same name wins.
        key_ = hive_->Create(path);
        skipping_ = key_ == nullptr;
        if (skipping_) {
            Problem("the key has more than " + std::to_string(kMaxKeyDepth) +
                    " names; it is skipped with its values");
        }
    }

    void Value(std::string_view line) {
        std::string why;
        std::u16string name;
        // The @ stands for the value with the empty name.
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else {
            auto quoted = ReadQuoted(&line, &why);
            if (!quoted) return Problem(why);
            name = std::move(*quoted);
        }
        line = TrimAscii(line);
        if (line.empty() || line.front() != '=') return Problem("= is missing after the name");
        auto value = ReadData(TrimAscii(line.substr(1)), &why);
        if (!value) return Problem(why);
        // Exactly 64 KiB still passes.
        if (value->data.size() > kMaxValueBytes) {
            return Problem("the value holds more than " + std::to_string(kMaxValueBytes >> 10) +
                           " KiB of data; it is skipped");
        }
        // Under a key refused for its depth, well-formed values are dropped silently, as the
        // heading was already reported. After an unreadable heading skipping_ is false, so each
        // value is reported below.
        if (skipping_) return;
        if (!key_) return Problem("a value outside of a readable [key]");
        bool full = false;
        key_->SetValue(name, *value, &full);
        // The insert succeeds once per key, so a key far over the limit gives one message, even
        // when a later heading opens it again.
        if (full && full_.insert(key_).second) {
            Problem("the key holds more than " + std::to_string(kMaxValuesPerKey) +
                    " values; the rest are skipped");
        }
    }

    RegRoot root_;
    Hive* hive_;
    std::vector<std::string>* problems_;
    // Null before the first heading and after one that was unreadable or refused.
    HiveKey* key_ = nullptr;
    bool skipping_ = false;          // the current key was refused: its values go unread
    std::set<const HiveKey*> full_;  // keys whose overflow was reported
    std::size_t line_ = 0;
};

}  // namespace

std::string QuoteRegString(std::u16string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        // The continue statements go on with the next unit of the text; only units without a short
        // escape leave the switch. Line feeds must be escaped because ParseHive would split the
        // string there.
        switch (c) {
            case u'\\':
                out.append("\\\\");
                continue;
            case u'"':
                out.append("\\\"");
                continue;
            case u'\n':
                out.append("\\n");
                continue;
            case u'\r':
                out.append("\\r");
                continue;
            case u'\t':
                out.append("\\t");
                continue;
            default:
                break;
        }
        if (c < 0x20 || c == 0x7F) {
            AppendUnitEscape(&out, c);
        } else if (IsHigh(c) && i + 1 < s.size() && IsLow(s[i + 1])) {
            // Joins a pair into one code point: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The increment then skips the low half.
            AppendUtf8(&out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            // A surrogate without its partner has no valid UTF-8 form, so it is written as an
            // escape.
            AppendUnitEscape(&out, c);
        } else {
            AppendUtf8(&out, c);
        }
    }
    out.push_back('"');
    return out;
}

// Adds to whatever *out and *problems already hold; neither is cleared.
void ParseHive(std::string_view text, RegRoot root, Hive* out, std::vector<std::string>* problems) {
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Parser parser(root, out, problems);
    std::size_t number = 0;
    std::string joined;
    std::size_t joinedStart = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        // A hex list continues on the next line after a trailing backslash.
        std::string_view trimmed = TrimAscii(line);
        // The comma is required as well, so a backslash alone does not join lines.
        bool continues = trimmed.ends_with(",\\") && !trimmed.starts_with(';');
        if (continues || !joined.empty()) {
            if (joined.empty()) joinedStart = number;
            // Drops the backslash but keeps the comma: "hex:01,\" followed by "  02" becomes
            // "hex:01,02". The comma also keeps joined from being empty, which is how the next
            // round knows that a list is open.
            joined.append(continues ? trimmed.substr(0, trimmed.size() - 1) : trimmed);
            // At the end of the text there is nothing left to join, so the open list is passed on
            // and its trailing comma makes it malformed.
            if (continues && !text.empty()) continue;
            // Problems in a joined line are reported at the number of its first line.
            parser.Line(joinedStart, joined);
            joined.clear();
            continue;
        }
        parser.Line(number, line);
    }
}

std::string FormatHive(const Hive& hive, RegRoot root) {
    std::string rootName = text::ToUtf8(RegRootName(root));
    std::string out =
        "; Melodeck registry, " + rootName + ". One [key] per section; names ignore case.\n";
    for (const auto& [folded, key] : hive.keys()) {
        // The root exists in each hive, so it is left out when it has no values; other empty keys
        // are written, or they would be lost on reading.
        if (key.path.empty() && key.values().empty()) continue;
        out += "\n[" + rootName;
        if (!key.path.empty()) out += "\\" + text::ToUtf8(key.path);
        out += "]\n";
        // The mark follows its heading because the parser applies it to the current key.
        if (key.isVolatile) out += std::string(kVolatileMark) + "\n";
        for (const auto& v : key.values()) {
            out += v.name.empty() ? std::string("@") : QuoteRegString(v.name);
            out += '=';
            out += FormatData(v.value);
            out += '\n';
        }
    }
    return out;
}

}  // namespace melodeck
