#include "settings/XmlParser.h"

#include <new>
#include <string>

#include "platform/text/Text.h"
#include "settings/XmlTextCursor.h"

namespace melodeck {
namespace {

// Every token passes through a buffer of 260 units: at most 259 are kept.
constexpr std::size_t kTokenBuffer = text::kMaxPath;

bool IsDelimiter(char16_t c) {
    return c == u'=' || c == u'"' || c == u'/' || c == u'<' || c == u'>' || c == u'?';
}

std::u16string Decode(std::string_view bytes) {
    const bool utf16 = (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0xFF) ||
                       (bytes.size() > 1 && static_cast<unsigned char>(bytes[1]) == 0xFE);
    if (utf16) return bytes.size() > 2 ? text::FromUtf16Le(bytes.substr(2)) : std::u16string();
    return text::FromAnsi(bytes);
}

class Parser {
  public:
    explicit Parser(std::u16string text) : cursor_(std::move(text)) {}

    enum class Result { Parsed, NoElement, Failed };

    bool ParseDocument(std::unique_ptr<XmlElement>* root) {
        if (Skip() != u'<') return false;
        if (Skip() == u'?') {
            if (!ParseDeclaration()) return false;
        } else {
            cursor_.ReturnToMark();
        }
        auto element = std::make_unique<XmlElement>();
        if (ParseElement(*element, 0) != Result::Parsed) return false;
        *root = std::move(element);
        return true;
    }

  private:
    // Past white space; returns the next character, consumed (0 at the end).
    char16_t Skip() {
        char16_t c = cursor_.Next();
        while (c != 0 && text::IsWhiteSpace(c)) c = cursor_.Next();
        return c;
    }

    // The next significant character, not consumed.
    char16_t PeekSignificant() {
        char16_t c = Skip();
        if (c != 0) cursor_.Back();
        return c;
    }

    // Collects up to 259 units until a terminator; the terminator (or the 260th unit) is
    // read again later. The end of the text always terminates.
    std::u16string Collect(bool whiteSpaceEnds) {
        std::u16string token;
        for (std::size_t read = 0; read < kTokenBuffer; ++read) {
            char16_t c = cursor_.Next();
            if (c == 0 || IsDelimiter(c) || (whiteSpaceEnds && text::IsWhiteSpace(c))) break;
            if (read + 1 == kTokenBuffer) break;  // the 260th unit is not kept
            token.push_back(c);
        }
        cursor_.Back();
        return std::u16string(text::Trim(token));
    }

    std::u16string NameToken() {
        PeekSignificant();
        return Collect(true);
    }

    std::u16string TextToken() { return Collect(false); }

    // name = "value": true and the pair when the whole form is there; false at the end
    // of the list (empty name) or on a mismatch (what was read stays consumed).
    bool Attribute(std::u16string* name, std::u16string* value) {
        *name = NameToken();
        if (name->empty()) return false;
        if (Skip() != u'=' || Skip() != u'"') return false;
        *value = TextToken();
        return Skip() == u'"';
    }

    // After "<?".
    bool ParseDeclaration() {
        if (!text::EqualsNoCase(NameToken(), u"xml")) return false;
        for (;;) {
            std::u16string name = NameToken();
            if (name.empty()) break;
            if (Skip() != u'=' || Skip() != u'"') return false;
            TextToken();
            if (Skip() != u'"') return false;
        }
        if (Skip() != u'?' || Skip() != u'>') return false;
        cursor_.SetMark();
        return true;
    }

    Result ParseElement(XmlElement& element, int depth) {
        cursor_.SetMark();
        if (Skip() != u'<') {
            cursor_.ReturnToMark();
            return Result::NoElement;
        }
        std::u16string name = NameToken();
        if (name.empty()) {
            cursor_.ReturnToMark();
            return Result::NoElement;
        }
        if (depth >= kXmlMaxDepth) return Result::Failed;
        element.SetName(std::move(name));

        std::u16string attrName, attrValue;
        while (Attribute(&attrName, &attrValue)) {
            cursor_.SetMark();
            element.AddAttribute(std::move(attrName), std::move(attrValue));
        }

        switch (Skip()) {
            case u'/':
                return Skip() == u'>' ? Result::Parsed : Result::Failed;
            case u'>':
                cursor_.SetMark();
                if (Skip() != u'<' || Skip() != u'/') {
                    cursor_.ReturnToMark();
                    if (!ParseContent(element, depth)) return Result::Failed;
                    if (Skip() != u'<' || Skip() != u'/') return Result::Failed;
                }
                break;
            default:
                return Result::Failed;
        }
        if (!text::EqualsNoCase(NameToken(), element.name())) return Result::Failed;
        return Skip() == u'>' ? Result::Parsed : Result::Failed;
    }

    bool ParseContent(XmlElement& element, int depth) {
        if (PeekSignificant() != u'<') {
            std::u16string token = TextToken();
            if (token.empty()) return false;
            element.SetText(std::move(token));
            return true;
        }
        bool any = false;
        for (;;) {
            auto child = std::make_unique<XmlElement>();
            Result r = ParseElement(*child, depth + 1);
            // A failing child fails its parent, even when it left the position just
            // before the parent's end tag.
            if (r == Result::Failed) return false;
            if (r == Result::NoElement) break;
            element.AddChild(std::move(child));
            any = true;
        }
        return any;
    }

    XmlTextCursor cursor_;
};

}  // namespace

int ParseXmlBuffer(std::string_view bytes, std::unique_ptr<XmlElement>* root) {
    if (!root) return 0;
    root->reset();
    try {
        Parser parser(Decode(bytes));
        return parser.ParseDocument(root) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        root->reset();
        return 0;
    }
}

}  // namespace melodeck
