#include "TavoAppFramework/reflection/json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, uint32_t unit) {
    const char escape[6] = {'\\', 'u', kHexDigits[(unit >> 12) & 0xF], kHexDigits[(unit >> 8) & 0xF],
                            kHexDigits[(unit >> 4) & 0xF], kHexDigits[unit & 0xF]};
    out.append(escape, sizeof escape);
}

// Escapes a byte below 0x20 or 0x7F; returns false for any other byte.
bool AppendControlEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '\b': out += "\\b"; return true;
        case '\t': out += "\\t"; return true;
        case '\n': out += "\\n"; return true;
        case '\f': out += "\\f"; return true;
        case '\r': out += "\\r"; return true;
        default:
            if (c < 0x20 || c == 0x7F) {
                AppendUnicodeEscape(out, c);
                return true;
            }
            return false;
    }
}

// A well-formed three-byte sequence for a code point the UTF-8 decoder
// refuses but a \u escape reads back to exactly these bytes: lone low
// surrogates (the reader's own form of "\udc00") and U+FFFE / U+FFFF.
bool DecodeEscapableThreeByteForm(const unsigned char* p, const unsigned char* end, uint32_t& codePoint) {
    if (end - p < 3) return false;
    if ((p[0] & 0xF0) != 0xE0 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
    const uint32_t cp = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    if ((cp >= 0xDC00 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) {
        codePoint = cp;
        return true;
    }
    return false;
}

void AppendQuotedString(std::string& out, const char* text) {
    out += '"';
    if (text != nullptr) {
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        const unsigned char* end = p + std::char_traits<char>::length(text);
        while (p < end) {
            const unsigned char c = *p;
            if (c < 0x80) {
                if (c == '"') {
                    out += "\\\"";
                } else if (c == '\\') {
                    out += "\\\\";
                } else if (!AppendControlEscape(out, c)) {
                    out += static_cast<char>(c);
                }
                ++p;
                continue;
            }
            const unsigned char* sequence = p;
            uint32_t codePoint = 0;
            const int length = DecodeUtf8Char(p, static_cast<std::size_t>(end - p), codePoint);
            if (length > 0) {
                if (codePoint <= 0xFFFF) {
                    AppendUnicodeEscape(out, codePoint);
                } else if (codePoint <= 0x10FFFF) {
                    const uint32_t v = codePoint - 0x10000;
                    AppendUnicodeEscape(out, 0xD800 + (v >> 10));
                    AppendUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
                } else {
                    // Beyond Unicode: no escape can say it, keep the bytes.
                    out.append(reinterpret_cast<const char*>(sequence), static_cast<std::size_t>(length));
                }
            } else if (DecodeEscapableThreeByteForm(p, end, codePoint)) {
                AppendUnicodeEscape(out, codePoint);
                p += 3;
            } else {
                // Not UTF-8: copy the byte so the text reads back to the same bytes.
                out += static_cast<char>(c);
                ++p;
            }
        }
    }
    out += '"';
}

// Names stay as they are apart from what would break the quoting.
void AppendQuotedName(std::string& out, const char* name) {
    out += '"';
    if (name != nullptr) {
        for (const char* p = name; *p != '\0'; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out += "\\\"";
            } else if (c == '\\') {
                out += "\\\\";
            } else if (c >= 0x20 || !AppendControlEscape(out, c)) {
                out += *p;
            }
        }
    }
    out += '"';
}

void AppendInteger(std::string& out, int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Non-finite values have no JSON form: infinities become numbers that read
// back as infinities, NaN becomes null.
const char* NonFiniteText(double value) {
    if (std::isnan(value)) return "null";
    return value > 0 ? "1e+999" : "-1e+999";
}

// Collects text into a string; doubles as "%g".
class StringSink {
public:
    explicit StringSink(std::string& out) : m_out(out) {}
    void Text(const std::string& text) { m_out += text; }
    void Text(const char* text) { m_out += text; }
    void Char(char c) { m_out += c; }
    void Integer(int64_t value) { AppendInteger(m_out, value); }
    void Double(double value) {
        if (!std::isfinite(value)) {
            m_out += NonFiniteText(value);
            return;
        }
        char digits[32];
        const int length = std::snprintf(digits, sizeof digits, "%g", value);
        if (length > 0) m_out.append(digits, static_cast<std::size_t>(length));
    }
    void QuotedString(const char* text) { AppendQuotedString(m_out, text); }
    void QuotedName(const char* name) { AppendQuotedName(m_out, name); }

private:
    std::string& m_out;
};

// Writes to a stream; doubles with the stream's own settings.
class StreamSink {
public:
    explicit StreamSink(std::ostream& stream) : m_stream(stream) {}
    void Text(const std::string& text) { m_stream << text; }
    void Text(const char* text) { m_stream << text; }
    void Char(char c) { m_stream.put(c); }
    void Integer(int64_t value) {
        m_scratch.clear();
        AppendInteger(m_scratch, value);
        m_stream << m_scratch;
    }
    void Double(double value) {
        if (!std::isfinite(value))
            m_stream << NonFiniteText(value);
        else
            m_stream << value;
    }
    void QuotedString(const char* text) {
        m_scratch.clear();
        AppendQuotedString(m_scratch, text);
        m_stream << m_scratch;
    }
    void QuotedName(const char* name) {
        m_scratch.clear();
        AppendQuotedName(m_scratch, name);
        m_stream << m_scratch;
    }

private:
    std::ostream& m_stream;
    std::string m_scratch;
};

}  // namespace

JsonWriter::JsonWriter() : JsonWriter(false) {}

JsonWriter::JsonWriter(bool styled) : m_styled(styled) {
    if (styled) {
        m_memberSeparator = " : ";
        m_lineEnd = "\n";
        m_indentUnit = "   ";
    } else {
        m_memberSeparator = ":";
    }
}

// Walks the subtree with an explicit stack, so the depth of a tree (which may
// come from a file) never turns into recursion depth.
template <class Sink>
void JsonWriter::WriteValue(Sink& sink, const Node* node) const {
    if (node == nullptr) return;

    struct Frame {
        const Node* container;
        const Node* next;     // next child to write
        const Node* end;      // one past the container's subtree
        uint32_t remaining;   // children still to write
    };
    std::vector<Frame> stack;
    std::string indent;

    // Writes a node's start: a whole scalar, or a container's opening bracket.
    // Returns true when a container was opened (its frame is pushed).
    auto writeStart = [&](const Node* n) {
        switch (n->GetType()) {
            case StructuredData::NodeType::Null: sink.Text("null"); return false;
            case StructuredData::NodeType::Bool: sink.Text(n->GetBoolValue() ? "true" : "false"); return false;
            case StructuredData::NodeType::Int64: sink.Integer(n->GetInt64Value()); return false;
            case StructuredData::NodeType::Double: sink.Double(n->GetDoubleValue()); return false;
            case StructuredData::NodeType::String: sink.QuotedString(n->GetStringValue()); return false;
            case StructuredData::NodeType::Object:
            case StructuredData::NodeType::Array:
                sink.Char(n->IsObject() ? '{' : '[');
                sink.Text(m_lineEnd);
                stack.push_back(Frame{n, n->ChildrenBegin(), n->ChildrenEnd(), n->GetChildCount()});
                indent += m_indentUnit;
                return true;
        }
        return false;  // unknown type codes write nothing
    };
    auto writeAfterChild = [&]() {
        const Frame& parent = stack.back();
        if (parent.remaining > 0 && parent.next < parent.end) sink.Char(',');
        sink.Text(m_lineEnd);
    };

    writeStart(node);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.remaining == 0 || frame.next >= frame.end) {
            const bool isObject = frame.container->IsObject();
            stack.pop_back();
            indent.resize(indent.size() - m_indentUnit.size());
            sink.Text(indent);
            sink.Char(isObject ? '}' : ']');
            if (!stack.empty()) writeAfterChild();
            continue;
        }
        const Node* child = frame.next;
        frame.next = child->Next();
        --frame.remaining;
        const bool named = frame.container->IsObject();

        sink.Text(indent);
        if (named) {
            sink.QuotedName(child->GetName());
            sink.Text(m_memberSeparator);
        }
        if (!writeStart(child)) writeAfterChild();
    }
}

void JsonWriter::WriteToString(std::string& out, const Node* node) const {
    out.clear();
    StringSink sink(out);
    WriteValue(sink, node);
    out += m_lineEnd;
}

void JsonWriter::Write(std::ostream& stream, const Node* node) const {
    StreamSink sink(stream);
    WriteValue(sink, node);
    stream << m_lineEnd;
}

void JsonWriter::WriteToBuffer(Buffer& buffer, const Node* node) const {
    std::string text;
    WriteToString(text, node);
    buffer.SetDataBytes(text.data(), text.size());
}

void JsonWriter::WriteQuotedString(std::string& out, const char* text) { AppendQuotedString(out, text); }

void JsonWriter::WriteQuotedString(std::ostream& stream, const char* text) {
    std::string quoted;
    AppendQuotedString(quoted, text);
    stream << quoted;
}

}  // namespace Tavo
