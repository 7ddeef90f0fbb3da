/*
 * Carries out one registry command line. RunRegCommand answers the help switches, checks the
 * command word, has ParseOptions turn the arguments into an Options, normalizes the key path and
 * hands both to Query, Add or Delete, whose result is the exit code. Results and prompts go to
 * out, errors to err. BuildValue turns command-line text into typed bytes for Add, and FormatData
 * turns stored bytes back into text for Query, so a change of format in one has to be weighed
 * against the other.
 */
#include "RegCommand.h"

#include <cinttypes>
#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace melodeck {

namespace {

// Printed to out when help is asked for and to err after a syntax error. ParseOptions decides what
// is really accepted, so a new switch has to be added in both places.
constexpr char kUsage[] =
    "Usage:\n"
    "  melodeck-reg query KEY [/v NAME | /ve] [/s]\n"
    "  melodeck-reg add KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f]\n"
    "  melodeck-reg delete KEY [/v NAME | /ve | /va] [/f]\n"
    "\n"
    "  KEY   ROOT\\SubKey, ROOT = HKLM, HKCU, HKCR (or HKEY_LOCAL_MACHINE, ...)\n"
    "  /v    the value name; /ve the value with the empty name; /va every value\n"
    "  /t    REG_SZ (default), REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD,\n"
    "        REG_BINARY, REG_NONE\n"
    "  /s    with add: the separator of REG_MULTI_SZ strings (default \\0);\n"
    "        with query: every subkey too\n"
    "  /d    the data: text, a number (decimal or 0x hex), or hex digits for REG_BINARY\n"
    "  /f    no confirmation prompt\n"
    "\n"
    "The registry folder is $XDG_CONFIG_HOME/melodeck/registry.\n";

constexpr char kNotFound[] =
    "ERROR: The system was unable to find the specified registry key or value";

struct TypeName {
    uint32_t type;
    const char* name;
};
// Read in both directions: TypeToName searches it by number, NameToType by name. A type added here
// still gets the plain text treatment in BuildValue unless it also has a case there.
constexpr TypeName kTypes[] = {
    {REG_SZ, "REG_SZ"},       {REG_EXPAND_SZ, "REG_EXPAND_SZ"}, {REG_MULTI_SZ, "REG_MULTI_SZ"},
    {REG_DWORD, "REG_DWORD"}, {REG_QWORD, "REG_QWORD"},         {REG_BINARY, "REG_BINARY"},
    {REG_NONE, "REG_NONE"},
};

// A type outside the table is shown by its number in hex, so 200 gives REG_0xC8. The longest such
// text, REG_0x with eight digits, fits in buf.
std::string TypeToName(uint32_t type) {
    for (const auto& t : kTypes) {
        if (t.type == type) return t.name;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "REG_0x%X", type);
    return buf;
}

// Ignores case and leaves *type alone when the name is not in the table. The REG_0x form that
// TypeToName can print is not accepted here.
bool NameToType(const std::string& name, uint32_t* type) {
    for (const auto& t : kTypes) {
        if (text::EqualsNoCase(text::U(name), text::U(t.name))) {
            *type = t.type;
            return true;
        }
    }
    return false;
}

struct Options {
    std::string command;
    RegRoot root = RegRoot::LocalMachine;
    std::u16string key;  // as given, without the root
    // Unset means that neither /v nor /ve was given; set but empty means /ve, the value with the
    // empty name. Test the optional itself, not its text, to tell whether a value was asked for.
    std::optional<std::u16string> valueName;
    bool allValues = false;  // /va
    bool force = false;      // /f
    bool recurse = false;    // query /s
    // Kept as typed; BuildValue looks it up, so a bad type is reported there and not by
    // ParseOptions.
    std::string type = "REG_SZ";
    // Unset selects the default separator in BuildValue, while an empty text given by the user
    // turns splitting off.
    std::optional<std::string> separator;
    std::string data;
};

bool IsSwitch(const std::string& arg, const char* name) {
    return text::EqualsNoCase(text::U(arg), text::U(name));
}

// Parses the arguments after the command; false on bad syntax.
bool ParseOptions(const std::vector<std::string>& args, Options* o, std::string* why) {
    // args[0] is the command and args[1] the key, so both must be there before either is read.
    if (args.size() < 2) {
        *why = "a key is missing";
        return false;
    }
    o->command = args[0];
    std::u16string full = text::U(args[1]);
    // Without a backslash slash is npos: substr(0, npos) then gives the whole text as the root and
    // the key stays empty. HKCU\Software\App splits into the root HKCU and the key Software\App.
    std::size_t slash = full.find(u'\\');
    if (!ParseRegRoot(std::u16string_view(full).substr(0, slash), &o->root)) {
        *why = "the key must start with HKLM, HKCU or HKCR";
        return false;
    }
    o->key = slash == std::u16string::npos ? u"" : full.substr(slash + 1);
    bool isAdd = IsSwitch(o->command, "add");
    bool isQuery = IsSwitch(o->command, "query");
    bool isDelete = IsSwitch(o->command, "delete");
    // A switch that takes an argument consumes the next one unseen, so "/d /f" stores the text /f
    // and does not set force. If that argument is missing, or the switch does not belong to the
    // command, no branch matches and the last one reports it.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasNext = i + 1 < args.size();
        // The test for an unset name makes a second /v or /ve an error, whereas a repeated /t, /d
        // or /s SEPARATOR replaces the earlier one.
        if (IsSwitch(a, "/v") && hasNext && !o->valueName) {
            o->valueName = text::U(args[++i]);
        } else if (IsSwitch(a, "/ve") && !o->valueName) {
            o->valueName = u"";
        } else if (IsSwitch(a, "/va") && isDelete) {
            o->allValues = true;
        } else if (IsSwitch(a, "/f") && !isQuery) {
            // Query never prompts, so /f is refused there.
            o->force = true;
        } else if (IsSwitch(a, "/s") && isQuery) {
            // /s is a plain flag for query but takes a separator for add, which is why the command
            // is worked out before the loop.
            o->recurse = true;
        } else if (IsSwitch(a, "/s") && isAdd && hasNext) {
            o->separator = args[++i];
        } else if (IsSwitch(a, "/t") && isAdd && hasNext) {
            o->type = args[++i];
        } else if (IsSwitch(a, "/d") && isAdd && hasNext) {
            o->data = args[++i];
        } else {
            *why = "unexpected argument \"" + a + "\"";
            return false;
        }
    }
    // Checked after the loop because the two switches may come in either order.
    if (o->allValues && o->valueName) {
        *why = "/va cannot go with /v or /ve";
        return false;
    }
    return true;
}

std::string KeyDisplay(const Options& o, std::u16string_view path) {
    std::string s = text::ToUtf8(RegRootName(o.root));
    // An empty path is the root itself and gets no trailing backslash.
    if (!path.empty()) s += "\\" + text::ToUtf8(path);
    return s;
}

// The not-found error, naming what was looked for.
void NotFound(std::ostream& err, const Options& o, std::u16string_view path) {
    err << kNotFound << ": " << KeyDisplay(o, path);
    if (o.valueName) {
        err << (o.valueName->empty() ? std::string(" /ve") : " /v " + text::ToUtf8(*o.valueName));
    }
    err << ".\n";
}

// Tries the readable forms first and falls back to hex. Data whose size does not suit its type,
// such as a REG_QWORD of three bytes, therefore still prints as its raw bytes.
std::string FormatData(const RegValue& v) {
    char buf[32];
    uint32_t dword = 0;
    if (v.GetDword(&dword)) {
        std::snprintf(buf, sizeof buf, "0x%x", dword);
        return buf;
    }
    if (v.type == REG_QWORD && v.data.size() == 8) {
        uint64_t q = 0;
        // The bytes are stored lowest first, so the loop starts at the last one: 34 12 00 00 00 00
        // 00 00 prints as 0x1234. BuildValue writes the same order.
        for (int i = 7; i >= 0; --i) q = q << 8 | v.data[static_cast<std::size_t>(i)];
        std::snprintf(buf, sizeof buf, "0x%" PRIx64, q);
        return buf;
    }
    std::u16string textValue;
    if (v.GetString(&textValue)) return text::ToUtf8(textValue);
    if (v.type == REG_MULTI_SZ && v.data.size() % 2 == 0) {
        // A copy marked REG_SZ lets GetString decode the list as one text. Trailing NULs are then
        // dropped and the inner ones written as \0, so the strings a and b print as a\0b, which is
        // the default separator that add takes.
        RegValue asText = v;
        asText.type = REG_SZ;
        asText.GetString(&textValue);
        while (!textValue.empty() && textValue.back() == u'\0') textValue.pop_back();
        std::string out;
        for (char16_t c : textValue) {
            out += c == u'\0' ? std::string("\\0") : text::ToUtf8(std::u16string(1, c));
        }
        return out;
    }
    std::string hex;
    for (uint8_t b : v.data) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        hex += buf;
    }
    return hex;
}

void PrintValue(std::ostream& out, const RegNamedValue& v) {
    out << "    " << (v.name.empty() ? std::string("(Default)") : text::ToUtf8(v.name)) << "    "
        << TypeToName(v.value.type) << "    " << FormatData(v.value) << "\n";
}

// Reads decimal digits, or hex digits after 0x, with no sign or spaces allowed. A bare "0x" is too
// short for the prefix test and fails on the x as a decimal digit. *out is written only on
// success.
bool ParseNumber(const std::string& s, uint64_t max, uint64_t* out) {
    if (s.empty()) return false;
    int base = 10;
    std::size_t i = 0;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        i = 2;
    }
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        int d = -1;
        char c = s[i];
        if (c >= '0' && c <= '9') d = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return false;
        // Tests v * base + d > max without computing the product, which could wrap. With max
        // 4294967295 and v at 429496729, a last digit 5 passes, but 6 lowers the limit to
        // 429496728 and fails. The subtraction needs max to be at least 15, the largest digit; the
        // smallest max passed here is 0xFF.
        if (v > (max - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    *out = v;
    return true;
}

// Changes *value only when it succeeds. On failure why holds the reason, and Add returns the exit
// code for a bad argument.
bool BuildValue(const Options& o, RegValue* value, std::string* why) {
    uint32_t type = REG_SZ;
    if (!NameToType(o.type, &type)) {
        *why = "unknown type " + o.type;
        return false;
    }
    uint64_t number = 0;
    switch (type) {
        case REG_DWORD:
        case REG_QWORD:
            // Missing data counts as 0. The limit depends on the type, so 4294967296 is refused as
            // REG_DWORD but accepted as REG_QWORD.
            if (!ParseNumber(o.data.empty() ? "0" : o.data, type == REG_DWORD ? 0xFFFFFFFFu : ~0ull,
                             &number)) {
                *why = "\"" + o.data + "\" is not a number for " + o.type;
                return false;
            }
            value->type = type;
            value->data.clear();
            // Lowest byte first: 0x1234 as REG_DWORD becomes 34 12 00 00.
            for (int i = 0; i < (type == REG_DWORD ? 4 : 8); ++i) {
                value->data.push_back(static_cast<uint8_t>(number >> (8 * i)));
            }
            return true;
        case REG_BINARY:
        case REG_NONE: {
            // Two digits make one byte, so 0AFF gives the bytes 0A and FF, and empty data gives
            // none.
            if (o.data.size() % 2 != 0) {
                *why = "binary data needs an even number of hex digits";
                return false;
            }
            std::vector<uint8_t> bytes;
            for (std::size_t i = 0; i < o.data.size(); i += 2) {
                uint64_t b = 0;
                // The added 0x makes ParseNumber read the pair as hex. Data typed with its own 0x
                // prefix is refused, since its first pair holds an x.
                if (!ParseNumber("0x" + o.data.substr(i, 2), 0xFF, &b)) {
                    *why = "\"" + o.data + "\" is not hex data";
                    return false;
                }
                bytes.push_back(static_cast<uint8_t>(b));
            }
            *value = RegValue::Bytes(type, bytes);
            return true;
        }
        case REG_MULTI_SZ: {
            // The default is the two characters backslash and 0, not a NUL, which a command-line
            // argument cannot contain.
            std::string sep = o.separator.value_or("\\0");
            std::u16string joined;
            std::string_view rest = o.data;
            // Each piece gets a NUL after it, the last one included: a\0b becomes a, NUL, b, NUL.
            // A separator at the very end leaves rest empty and adds no further string.
            while (!rest.empty()) {
                // Searching for an empty separator would match at position 0 and never shorten
                // rest, so the whole text is taken as one string instead.
                std::size_t at = sep.empty() ? std::string_view::npos : rest.find(sep);
                joined += text::U(rest.substr(0, at));
                joined.push_back(u'\0');
                rest = at == std::string_view::npos ? std::string_view()
                                                    : rest.substr(at + sep.size());
            }
            *value = RegValue::String(joined);
            value->type = REG_MULTI_SZ;
            return true;
        }
        // REG_SZ and REG_EXPAND_SZ store the same text and differ only in the type, which is set
        // after String has built the value.
        default:
            *value = RegValue::String(text::U(o.data));
            value->type = type;
            return true;
    }
}

// Only an answer starting with y or Y agrees. An empty line or the end of the input counts as no,
// so a run without a terminal or /f changes nothing that needs confirming.
bool Confirm(std::istream& in, std::ostream& out, const std::string& question) {
    out << question << " (Yes/No)? " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) return false;
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// Both lists are fetched before anything is printed, so a key that cannot be read leaves no
// heading behind. With /s each subkey prints its own block through recursion; otherwise the
// subkeys are only listed by full name.
bool QueryKey(Registry& reg, const Options& o, std::u16string_view path, std::ostream& out) {
    std::vector<RegNamedValue> values;
    std::vector<std::u16string> subkeys;
    if (!reg.EnumValues(o.root, path, &values) || !reg.EnumSubkeys(o.root, path, &subkeys)) {
        return false;
    }
    out << "\n" << KeyDisplay(o, path) << "\n";
    for (const auto& v : values) PrintValue(out, v);
    if (o.recurse) {
        for (const auto& sub : subkeys) {
            // Below a root the child is the bare subkey name, as a path must not begin with a
            // backslash.
            std::u16string child = path.empty() ? sub : std::u16string(path) + u"\\" + sub;
            QueryKey(reg, o, child, out);
        }
        return true;
    }
    if (!subkeys.empty()) out << "\n";
    for (const auto& sub : subkeys) {
        out << KeyDisplay(o, path) << "\\" << text::ToUtf8(sub) << "\n";
    }
    return true;
}

int Query(Registry& reg, const Options& o, const std::u16string& path, std::ostream& out,
          std::ostream& err) {
    if (o.valueName) {
        RegValue value;
        if (!reg.QueryValue(o.root, path, *o.valueName, &value)) {
            NotFound(err, o, path);
            return 1;
        }
        out << "\n" << KeyDisplay(o, path) << "\n";
        PrintValue(out, {*o.valueName, value});
        out << "\n";
        return 0;
    }
    if (!reg.KeyExists(o.root, path) || !QueryKey(reg, o, path, out)) {
        NotFound(err, o, path);
        return 1;
    }
    out << "\n";
    return 0;
}

int Add(Registry& reg, const Options& o, const std::u16string& path, std::istream& in,
        std::ostream& out, std::ostream& err) {
    // With no value name the command only creates the key.
    if (!o.valueName) {
        if (!reg.CreateKey(o.root, path)) {
            err << "ERROR: The key could not be created.\n";
            return 1;
        }
        out << "The operation completed successfully.\n";
        return 0;
    }
    RegValue value;
    std::string why;
    // The value is built before the prompt and the write, so bad data neither asks a question nor
    // touches the registry.
    if (!BuildValue(o, &value, &why)) {
        err << "ERROR: " << why << "\n";
        return 2;  // a bad /t or /d argument
    }
    RegValue existing;
    // The order of the tests matters: /f skips the lookup, and the question is asked only when the
    // value already exists.
    if (!o.force && reg.QueryValue(o.root, path, *o.valueName, &existing) &&
        !Confirm(in, out, "Value " + text::ToUtf8(*o.valueName) + " exists, overwrite")) {
        out << "The operation was cancelled.\n";
        return 1;
    }
    if (!reg.SetValue(o.root, path, *o.valueName, value)) {
        err << "ERROR: The value could not be written.\n";
        return 1;
    }
    out << "The operation completed successfully.\n";
    return 0;
}

int Delete(Registry& reg, const Options& o, const std::u16string& path, std::istream& in,
           std::ostream& out, std::ostream& err) {
    if (!reg.KeyExists(o.root, path)) {
        NotFound(err, o, path);
        return 1;
    }
    if (o.valueName) {
        RegValue existing;
        if (!reg.QueryValue(o.root, path, *o.valueName, &existing)) {
            NotFound(err, o, path);
            return 1;
        }
        if (!o.force &&
            !Confirm(in, out, "Delete the registry value " + text::ToUtf8(*o.valueName))) {
            out << "The operation was cancelled.\n";
            return 1;
        }
        if (!reg.DeleteValue(o.root, path, *o.valueName)) {
            NotFound(err, o, path);
            return 1;
        }
    } else if (o.allValues) {
        if (!o.force && !Confirm(in, out, "Delete all values under " + KeyDisplay(o, path))) {
            out << "The operation was cancelled.\n";
            return 1;
        }
        // The names are collected first, so deleting does not disturb an enumeration in progress.
        std::vector<RegNamedValue> values;
        reg.EnumValues(o.root, path, &values);
        for (const auto& v : values) reg.DeleteValue(o.root, path, v.name);
    } else {
        // Only deleting the key itself is barred for a root; the branches above still delete
        // values that lie directly under it.
        if (path.empty()) {
            err << "ERROR: A root key cannot be deleted.\n";
            return 1;
        }
        if (!o.force &&
            !Confirm(in, out, "Permanently delete the registry key " + KeyDisplay(o, path))) {
            out << "The operation was cancelled.\n";
            return 1;
        }
        if (!reg.DeleteKey(o.root, path)) {
            NotFound(err, o, path);
            return 1;
        }
    }
    out << "The operation completed successfully.\n";
    return 0;
}

}  // namespace

// Exit code 2 is returned here for bad syntax, before a Registry is created.
int RunRegCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    if (!args.empty() && (args[0] == "/?" || args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    Options o;
    std::string why;
    // The command must be known before ParseOptions runs, because that function gives switches
    // their meaning by command and does not reject an unknown one.
    bool known = !args.empty() && (IsSwitch(args[0], "query") || IsSwitch(args[0], "add") ||
                                   IsSwitch(args[0], "delete"));
    if (!known) why = args.empty() ? "a command is missing" : "unknown command \"" + args[0] + "\"";
    if (!known || !ParseOptions(args, &o, &why)) {
        err << "ERROR: Invalid syntax: " << why << ".\n" << kUsage;
        return 2;
    }
    std::u16string path;
    if (!NormalizeKeyPath(o.key, &path)) {
        err << "ERROR: The key name holds a control character.\n";
        return 1;
    }
    Registry reg;  // the tool's registry: the default folder, as every process sees it
    if (IsSwitch(o.command, "query")) return Query(reg, o, path, out, err);
    if (IsSwitch(o.command, "add")) return Add(reg, o, path, in, out, err);
    return Delete(reg, o, path, in, out, err);
}

}  // namespace melodeck
