/*
 * Turns a replay log into JSON text and back, and checks what it reads. Parse runs a small JSON
 * reader over the text, fills a local document, passes its entries through CheckEntries and hands
 * the document over only if all of that succeeds. LoadInto checks the entries again, because a
 * document can also be filled directly or from a log, and then rebuilds the engine's log from
 * pooled entries. One table of layouts, keyed by entry code, drives the field checks. The same
 * strict integer parser serves both the fields and the JSON numbers, so the two agree on what a
 * whole number is.
 */
#include "game/core/replay/ReplayDocument.h"

#include <cctype>
#include <cstdio>
#include <limits>

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/scoring/KruspScoreKeeper.h"

namespace KruspCore {

namespace {

// ---- Numbers in fields ---------------------------------------------------------

// An optional minus sign and decimal digits, nothing else, within [lo, hi].
bool ParseStrictInt(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Refuses an empty text and a lone "-". Leading zeros are let through, so "007" reads as 7.
    if (i >= text.size()) return false;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        // Tested before the next digit is added, and so assumes the worst digit, 9: value * 10 + 9
        // must still fit in 64 bits.
        if (value > (std::numeric_limits<int64_t>::max() - 9) / 10) return false;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < lo || value > hi) return false;
    // Written only on success, so a caller's starting value survives a failed parse.
    out = value;
    return true;
}

// A decimal number with an optional fraction ("35.000000"), whose integer part
// lies within 32 bits.
bool IsDecimalNumber(const std::string& text) {
    // Without a dot, find gives npos and substr(0, npos) is the whole text, so "35" passes as well
    // as "35.0". A text such as ".5" fails because its whole part is empty.
    const size_t dot = text.find('.');
    int64_t whole = 0;
    if (!ParseStrictInt(text.substr(0, dot), std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<int32_t>::max(), whole)) {
        return false;
    }
    if (dot == std::string::npos) return true;
    // A dot needs at least one digit after it: "35." is refused.
    if (dot + 1 >= text.size()) return false;
    for (size_t i = dot + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// What one field of an entry must hold.
enum class FieldKind {
    Int32,     // any 32-bit integer
    Time,      // time stamp
    GemId,     // gem id: 0 or more
    MoveIndex, // move index: negative means a move of its own
    Kind,      // gem kind 0 to 7
    Color,     // colour 0 to 8
    Ticks,     // time added to the clock
    Decimal,   // a number written with decimals
    Flag,      // "1" or "0"
    Text,      // a name
    Score,     // the score at recording, 64 bits
};

// The code itself is not in the list, so an entry of this layout has fields.size() + 1 texts.
struct EntryLayout {
    int code;
    std::vector<FieldKind> fields; // after the code, including the time stamp and the score
};

// Built once, on the first call, and shared from then on. CheckEntry and CheckEntries read swap
// ids, added ticks and time stamps at fixed positions, so moving a field in a row here means
// changing those indexes too. Where a code has two rows, the first is the one named in a field
// count error.
const std::vector<EntryLayout>& Layouts() {
    using F = FieldKind;
    static const std::vector<EntryLayout> layouts = {
        {KruspLogic::kCodeStartTime, {F::Ticks, F::Score}},
        {KruspLogic::kCodeCoinToken, {F::GemId, F::Time, F::Score}},
        {KruspLogic::kCodeMultiplierGem, {F::GemId, F::Time, F::Score}},
        {KruspLogic::kCodeRareGemToken, {F::GemId, F::Time, F::Score}},
        // A finisher answer with the moment it was given, and as logs before that moment was
        // recorded wrote it.
        {KruspLogic::kCodeRozazi, {F::Text, F::Flag, F::Time, F::Score}},
        {KruspLogic::kCodeRozazi, {F::Text, F::Flag, F::Score}},
        {KruspLogic::kCodeSeed, {F::Int32, F::Score}},
        {KruspLogic::kCodeSpecialGem, {F::Time, F::GemId, F::Kind, F::MoveIndex, F::Score}},
        {KruspLogic::kCodeGemColor, {F::Time, F::GemId, F::Color, F::MoveIndex, F::Score}},
        {KruspLogic::kCodeBoost, {F::Time, F::Text, F::Decimal, F::Score}},
        {KruspLogic::kCodeMarker, {F::Time, F::Score}},
        {KruspLogic::kCodeTimeBonus, {F::Time, F::Ticks, F::Score}},
        {KruspLogic::kCodeBoostEvent, {F::Time, F::Text, F::Int32, F::Int32, F::Int32, F::Int32, F::Int32, F::Score}},
        {KruspLogic::kCodeSwap, {F::Time, F::GemId, F::GemId, F::Score}},
        {KruspLogic::kCodeBoostCommand, {F::Time, F::Text, F::Text, F::Score}},
    };
    return layouts;
}

// The parsed value is dropped; only whether it parses matters. The reason is a sentence ending
// without a subject, since CheckEntry puts "field 2 of code ..." in front of it.
bool CheckField(FieldKind kind, const std::string& text, std::string& why) {
    int64_t value = 0;
    switch (kind) {
    case FieldKind::Time:
        if (ParseStrictInt(text, 0, kInt32Max, value)) return true;
        why = "is not a time stamp (a whole number, 0 or more)";
        return false;
    case FieldKind::Int32:
    case FieldKind::MoveIndex:
        if (ParseStrictInt(text, kInt32Min, kInt32Max, value)) return true;
        why = "is not a whole number";
        return false;
    case FieldKind::GemId:
        if (ParseStrictInt(text, 0, kInt32Max, value)) return true;
        why = "is not a gem id";
        return false;
    case FieldKind::Kind:
        if (ParseStrictInt(text, 0, 7, value)) return true;
        why = "is not a gem kind (0 to 7)";
        return false;
    case FieldKind::Color:
        if (ParseStrictInt(text, 0, 8, value)) return true;
        why = "is not a gem colour (0 to 8)";
        return false;
    case FieldKind::Ticks:
        if (ParseStrictInt(text, 0, ReplayDocument::kMaxTimeAdded, value)) return true;
        why = "is not a time from 0 to " + std::to_string(ReplayDocument::kMaxTimeAdded) + " ticks";
        return false;
    case FieldKind::Decimal:
        if (IsDecimalNumber(text)) return true;
        why = "is not a number";
        return false;
    case FieldKind::Flag:
        if (text == "0" || text == "1") return true;
        why = "is not 0 or 1";
        return false;
    // Any text passes, even an empty one. Its length is bounded in ReadEntries, not here.
    case FieldKind::Text:
        return true;
    case FieldKind::Score:
        if (ParseStrictInt(text, std::numeric_limits<int64_t>::min() + 1, std::numeric_limits<int64_t>::max(),
                           value)) {
            return true;
        }
        why = "is not a score";
        return false;
    }
    // Each enumerator returns from its own case, so only a value outside the enumeration gets
    // here.
    return false;
}

// ---- JSON -------------------------------------------------------------------------

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    // Taken as unsigned so that bytes of 0x80 and above, the parts of multi-byte UTF-8 characters,
    // are not negative. As signed values they would pass the test for control characters below and
    // be escaped.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                // The escape is 6 characters long plus the terminator.
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// A small reader for the replay document. It builds nothing it does not need:
// unknown members are skipped, with nesting bounded.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Keeps the first message only, so callers further up can fail too without hiding the original
    // cause. The result is false so that a method can fail and return in one statement.
    bool Fail(const std::string& message) {
        if (error_.empty()) error_ = message + " at offset " + std::to_string(pos_);
        return false;
    }
    const std::string& Error() const { return error_; }

    void SkipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    bool AtEnd() {
        SkipSpace();
        return pos_ >= text_.size();
    }
    // Moves past white space even when the answer is no, but leaves the character itself to be
    // read. ReadInteger and SkipValue rely on the position this leaves behind only after skipping
    // space themselves.
    bool Peek(char c) {
        SkipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    bool Expect(char c) {
        if (!Peek(c)) return Fail(std::string("expected '") + c + "'");
        ++pos_;
        return true;
    }

    // The limit counts decoded UTF-8 bytes, not characters of the source, so an escape counts as
    // what it stands for. On failure out may hold the part read so far.
    bool ReadString(std::string& out, size_t maxBytes) {
        out.clear();
        if (!Expect('"')) return false;
        while (true) {
            if (pos_ >= text_.size()) return Fail("unterminated string");
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in string");
            if (c != '\\') {
                out += c;
            } else {
                if (pos_ >= text_.size()) return Fail("unterminated string");
                const char e = text_[pos_++];
                switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t code = 0;
                    if (!ReadHex4(code)) return false;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        uint32_t low = 0;
                        // A high surrogate means nothing alone: the backslash and the u of a
                        // second escape must follow at once, and both must be there before they
                        // are looked at.
                        if (pos_ + 1 >= text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
                            return Fail("unpaired surrogate in string");
                        }
                        pos_ += 2;
                        if (!ReadHex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return Fail("unpaired surrogate in string");
                        // Each half carries 10 bits. For D83D and DE00 this is 0x10000 + (0x3D <<
                        // 10) + 0x200 = 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return Fail("unpaired surrogate in string");
                    }
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    return Fail("bad escape in string");
                }
            }
            // Checked after each character, so an overlong string stops growing within a few bytes
            // of the limit instead of being collected whole.
            if (out.size() > maxBytes) return Fail("string too long");
        }
    }

    // A JSON number that is a whole number in 64 bits.
    bool ReadInteger(int64_t& out) {
        SkipSpace();
        const size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        const std::string digits(text_.substr(start, pos_ - start));
        // "1.0" and "1e3" are refused although their values are whole. Any other character ends
        // the number and is left for the caller, which then expects a comma or a closing bracket.
        if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) {
            return Fail("expected a whole number");
        }
        // When no digit was found, as for a word or a leading plus sign, digits is empty or just
        // "-" and fails here.
        if (!ParseStrictInt(digits, std::numeric_limits<int64_t>::min() + 1, std::numeric_limits<int64_t>::max(),
                            out)) {
            return Fail("expected a whole number");
        }
        return true;
    }

    // A whole number given as a JSON number or as a string of digits.
    bool ReadIntegerOrString(int64_t& out) {
        if (Peek('"')) {
            std::string text;
            // 32 bytes leave ample room, as a signed 64-bit number takes at most 20 characters.
            if (!ReadString(text, 32)) return false;
            if (!ParseStrictInt(text, std::numeric_limits<int64_t>::min() + 1, std::numeric_limits<int64_t>::max(),
                                out)) {
                return Fail("expected a whole number");
            }
            return true;
        }
        return ReadInteger(out);
    }

    // Reads past one value of any type and keeps nothing. Objects and arrays recurse with depth +
    // 1, so the depth limit is also what bounds the call stack. Parse starts at 1: a value at
    // depth 32 is still read, one at depth 33 fails.
    bool SkipValue(int depth) {
        if (depth > ReplayDocument::kMaxNestingDepth) return Fail("nesting too deep");
        SkipSpace();
        if (pos_ >= text_.size()) return Fail("unexpected end");
        const char c = text_[pos_];
        if (c == '"') {
            std::string ignored;
            // Parse has already refused a longer text, and decoding does not lengthen a string, so
            // this limit is not what stops a string read from there.
            return ReadString(ignored, ReplayDocument::kMaxTextBytes);
        }
        if (c == '{') {
            ++pos_;
            if (Peek('}')) {
                ++pos_;
                return true;
            }
            while (true) {
                std::string key;
                if (!ReadString(key, ReplayDocument::kMaxTextBytes) || !Expect(':') || !SkipValue(depth + 1)) {
                    return false;
                }
                if (Peek(',')) {
                    // After a comma the loop demands another key, so a comma right before the
                    // closing brace is an error.
                    ++pos_;
                    continue;
                }
                return Expect('}');
            }
        }
        if (c == '[') {
            ++pos_;
            if (Peek(']')) {
                ++pos_;
                return true;
            }
            while (true) {
                if (!SkipValue(depth + 1)) return false;
                if (Peek(',')) {
                    ++pos_;
                    continue;
                }
                return Expect(']');
            }
        }
        for (const char* word : {"true", "false", "null"}) {
            const std::string_view w(word);
            // substr stops at the end of the text, so a word cut short there compares unequal
            // without reading past it. Letters left over after a match, as in "trueish", make the
            // caller fail on its next expected character.
            if (text_.substr(pos_, w.size()) == w) {
                pos_ += w.size();
                return true;
            }
        }
        // A number of any form.
        const size_t start = pos_;
        // Only the characters are checked, not their order, so "1-2" is passed over as well. The
        // value is thrown away, so its exact form does not matter.
        while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '-' ||
                                       text_[pos_] == '+' || text_[pos_] == '.' || text_[pos_] == 'e' ||
                                       text_[pos_] == 'E')) {
            ++pos_;
        }
        // A character that can start no value ends up here, having moved nothing.
        if (pos_ == start) return Fail("unexpected character");
        return true;
    }

private:
    bool ReadHex4(uint32_t& out) {
        // All four digits must be present before the loop, which reads without further bounds
        // checks.
        if (pos_ + 4 > text_.size()) return Fail("bad \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            // Each digit pushes the earlier ones up by 4 bits: "20ac" builds 0x2, 0x20, 0x20A,
            // 0x20AC.
            out <<= 4;
            if (h >= '0' && h <= '9') {
                out |= static_cast<uint32_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                out |= static_cast<uint32_t>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                out |= static_cast<uint32_t>(h - 'A' + 10);
            } else {
                return Fail("bad \\u escape");
            }
        }
        return true;
    }

    // The first byte marks the length and the later ones carry 6 bits each: 0x20AC becomes E2 82
    // AC and 0x1F600 becomes F0 9F 98 80. ReadString has ruled out lone surrogates, and a joined
    // pair reaches 0x10FFFF at most, so four bytes are enough.
    static void AppendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Only a view: the text given to the constructor must stay alive as long as the reader.
    std::string_view text_;
    // Moves forward only; no method goes back to an earlier position.
    size_t pos_ = 0;
    std::string error_;
};

// Reads the shape of the list only; whether the fields make sense is left to CheckEntries. Entries
// are added to what the list already holds, so the caller clears it first.
bool ReadEntries(JsonReader& reader, std::vector<std::vector<std::string>>& entries) {
    if (!reader.Expect('[')) return false;
    if (reader.Peek(']')) return reader.Expect(']');
    while (true) {
        // Tested before another entry is read: exactly kMaxEntries pass and the next one fails.
        if (entries.size() >= ReplayDocument::kMaxEntries) return reader.Fail("too many replay entries");
        std::vector<std::string> fields;
        if (!reader.Expect('[')) return false;
        // An empty entry is accepted here and refused later by CheckEntry.
        if (!reader.Peek(']')) {
            while (true) {
                if (fields.size() >= ReplayDocument::kMaxFieldsPerEntry) {
                    // The entry being read is not in the list yet, so the list's size is its
                    // zero-based index, the same numbering CheckEntries uses in its messages.
                    return reader.Fail("too many fields in replay entry " + std::to_string(entries.size()));
                }
                std::string field;
                if (reader.Peek('"')) {
                    if (!reader.ReadString(field, ReplayDocument::kMaxFieldBytes)) return false;
                } else {
                    // Whole numbers are accepted in place of their text.
                    int64_t number = 0;
                    if (!reader.ReadInteger(number)) return false;
                    // The number is written out afresh, so 007 becomes "7", whereas a quoted field
                    // keeps its text as given.
                    field = std::to_string(number);
                }
                fields.push_back(std::move(field));
                if (reader.Peek(',')) {
                    reader.Expect(',');
                    continue;
                }
                break;
            }
        }
        if (!reader.Expect(']')) return false;
        entries.push_back(std::move(fields));
        if (reader.Peek(',')) {
            reader.Expect(',');
            continue;
        }
        return reader.Expect(']');
    }
}

} // namespace

// ---- Writing ------------------------------------------------------------------------

std::string ReplayDocument::ToJson() const {
    // Every field is written as a string, even a number, while the version and the score are plain
    // JSON numbers. The reader takes either form for all of them. Nothing is checked on the way
    // out.
    std::string out = "{\"logic_version\":" + std::to_string(logicVersion) + ",\"score\":" + std::to_string(score) +
                      ",\"replay_moves\":[";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ',';
        out += '[';
        for (size_t j = 0; j < entries[i].size(); ++j) {
            if (j > 0) out += ',';
            AppendJsonString(out, entries[i][j]);
        }
        out += ']';
    }
    out += "]}";
    return out;
}

ReplayDocument ReplayDocument::FromLog(const std::vector<ReplayData*>& log, int logicVersion, int64_t score) {
    ReplayDocument document;
    document.logicVersion = logicVersion;
    document.score = score;
    document.entries.reserve(log.size());
    // The fields are copied, so the document stays valid after the pool takes its entries back.
    // The pointers are used without a check and must not be null.
    for (const ReplayData* entry : log) document.entries.push_back(entry->fields);
    return document;
}

ReplayDocument ReplayDocument::FromEngine(const KruspLogic& engine) {
    return FromLog(engine.GetReplayLog(), engine.GetConfig()->logicVersion,
                   static_cast<int64_t>(engine.GetScoreKeeper()->GetTotal()));
}

// ---- Reading ------------------------------------------------------------------------

bool ReplayDocument::CheckEntry(const std::vector<std::string>& fields, std::string& error) {
    if (fields.empty()) {
        error = "the entry is empty";
        return false;
    }
    int64_t code = 0;
    if (!ParseStrictInt(fields[0], kInt32Min, kInt32Max, code)) {
        error = "the code is not a whole number";
        return false;
    }
    // A code may have more than one layout, told apart by their field counts (the first is the
    // one the engine writes now).
    const EntryLayout* layout = nullptr;
    // Rozazi has two rows. An entry of 5 texts fits the first (4 fields and the code), one of 4
    // texts fits the second. With 6 texts neither fits, the first row stays chosen, and the error
    // says that 5 are needed.
    for (const EntryLayout& candidate : Layouts()) {
        if (candidate.code != code)
            continue;
        // The fallback for the message when no row has the right count; a null layout then means
        // that the code itself is unknown.
        if (layout == nullptr)
            layout = &candidate;
        if (fields.size() == candidate.fields.size() + 1) {
            layout = &candidate;
            break;
        }
    }
    if (layout == nullptr) {
        error = "unknown code " + fields[0];
        return false;
    }
    if (fields.size() != layout->fields.size() + 1) {
        error = "code " + fields[0] + " needs " + std::to_string(layout->fields.size() + 1) + " fields, not " +
                std::to_string(fields.size());
        return false;
    }
    for (size_t i = 0; i < layout->fields.size(); ++i) {
        std::string why;
        if (!CheckField(layout->fields[i], fields[i + 1], why)) {
            // The code counts as field 0, so the number in the message is also the index into the
            // entry.
            error = "field " + std::to_string(i + 1) + " of code " + fields[0] + " " + why;
            return false;
        }
    }
    // The fields passed the gem id check above, so these parses cannot fail. The ids are compared
    // as numbers: "7" and "07" name the same gem.
    if (code == KruspLogic::kCodeSwap) {
        int64_t first = 0;
        int64_t second = 0;
        ParseStrictInt(fields[2], 0, kInt32Max, first);
        ParseStrictInt(fields[3], 0, kInt32Max, second);
        if (first == second) {
            error = "the swap names gem " + fields[2] + " twice";
            return false;
        }
    }
    return true;
}

// Adds to the checks of single entries the two rules that span the whole list: the sum of the time
// added and the order of the time stamps. It stops at the first entry that breaks a rule.
bool ReplayDocument::CheckEntries(const std::vector<std::vector<std::string>>& entries, std::string& error) {
    int64_t timeAdded = 0;
    int64_t lastStamp = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string why;
        if (!CheckEntry(entries[i], why)) {
            error = "replay entry " + std::to_string(i) + " is damaged: " + why;
            return false;
        }
        const auto& fields = entries[i];
        int64_t code = 0;
        // CheckEntry has accepted this entry, so the parses from here on succeed and the fixed
        // indexes exist.
        ParseStrictInt(fields[0], kInt32Min, kInt32Max, code);
        int64_t ticks = 0;
        if (code == KruspLogic::kCodeStartTime) {
            ParseStrictInt(fields[1], 0, kMaxTimeAdded, ticks);
        } else if (code == KruspLogic::kCodeTimeBonus) {
            ParseStrictInt(fields[2], 0, kMaxTimeAdded, ticks);
        }
        timeAdded += ticks;
        // Tested after each entry, so the sum never grows past the limit by more than one entry's
        // ticks. Six bonuses of 60000 make 360000 and pass; one more tick is refused.
        if (timeAdded > kMaxTotalTimeAdded) {
            error = "replay entry " + std::to_string(i) + " is damaged: the replay adds more than " +
                    std::to_string(kMaxTotalTimeAdded) + " ticks in all";
            return false;
        }
        // Entries are logged in the order they were recorded: their moments never go back.
        int64_t stamp = -1;
        // Codes of 0 and above carry the stamp right after the code, the three token and gem codes
        // after their gem id. For the remaining codes stamp stays at -1 and the order check is
        // skipped.
        if (code >= 0) {
            ParseStrictInt(fields[1], 0, kInt32Max, stamp);
        } else if (code == KruspLogic::kCodeCoinToken || code == KruspLogic::kCodeMultiplierGem ||
                   code == KruspLogic::kCodeRareGemToken) {
            ParseStrictInt(fields[2], 0, kInt32Max, stamp);
        }
        if (stamp >= 0) {
            // Equal stamps pass, since several entries may belong to one moment: 5, 5, 7 is fine,
            // and a 6 after that is refused.
            if (stamp < lastStamp) {
                error = "replay entry " + std::to_string(i) + " is damaged: its time stamp goes back";
                return false;
            }
            lastStamp = stamp;
        }
    }
    return true;
}

bool ReplayDocument::Parse(std::string_view text, ReplayDocument& out, std::string& error) {
    // Checked before reading starts, which bounds the work and memory of everything below.
    if (text.size() > kMaxTextBytes) {
        error = "replay too large";
        return false;
    }
    JsonReader reader(text);
    // Filled in place of out, so a failure at any step leaves the caller's document as it was.
    ReplayDocument document;
    // A missing version could not be told from a version of 0 by the value alone. The score has no
    // such flag: when it is absent it stays 0 and the replay is still accepted.
    bool haveVersion = false;
    bool haveMoves = false;
    bool ok = reader.Expect('{');
    if (!ok) {
        // Reported below with the other unreadable texts.
    } else if (reader.Peek('}')) {
        reader.Expect('}');
    } else {
        while (ok) {
            std::string key;
            ok = reader.ReadString(key, kMaxTextBytes) && reader.Expect(':');
            if (!ok) break;
            if (key == "logic_version") {
                int64_t version = 0;
                ok = reader.ReadIntegerOrString(version);
                // The range must be tested on the 64-bit value, before the cast narrows it. If
                // this fails the document is dropped, so what the cast stores no longer matters.
                if (ok && (version < kInt32Min || version > kInt32Max)) ok = reader.Fail("logic_version out of range");
                document.logicVersion = static_cast<int>(version);
                haveVersion = true;
            } else if (key == "score") {
                ok = reader.ReadIntegerOrString(document.score);
            } else if (key == "replay_moves") {
                // If the member appears twice the last one counts; without the clear, the second
                // list would be joined to the first.
                document.entries.clear();
                ok = ReadEntries(reader, document.entries);
                haveMoves = true;
            } else {
                ok = reader.SkipValue(1);
            }
            if (!ok) break;
            if (reader.Peek(',')) {
                reader.Expect(',');
                continue;
            }
            ok = reader.Expect('}');
            break;
        }
    }
    // White space after the closing brace is allowed, anything else is not.
    if (ok && !reader.AtEnd()) ok = reader.Fail("text after the document");
    if (!ok) {
        error = "replay is not readable: " + reader.Error();
        return false;
    }
    if (!haveVersion) {
        error = "replay has no logic_version";
        return false;
    }
    if (!haveMoves) {
        error = "replay has no replay_moves";
        return false;
    }
    // These messages already name the entry, so they go out without the "not readable" prefix.
    if (!CheckEntries(document.entries, error)) return false;
    out = std::move(document);
    return true;
}

bool ReplayDocument::LoadInto(KruspLogic& engine, std::string& error) const {
    // This check and the next both come before the pool or the log is touched, so a refused replay
    // leaves the engine's log as it was.
    if (logicVersion != engine.GetConfig()->logicVersion) {
        error = "replay logic_version " + std::to_string(logicVersion) + " differs from the rules' " +
                std::to_string(engine.GetConfig()->logicVersion);
        return false;
    }
    if (!CheckEntries(entries, error)) return false;
    ReplayDataPool* pool = engine.GetReplayDataPool();
    // The log still points at the released entries at this stage, so it has to be emptied before
    // entries are acquired again.
    pool->ReleaseAll(false);
    std::vector<ReplayData*>& log = engine.GetReplayLog();
    log.clear();
    for (const auto& fields : entries) {
        ReplayData* entry = pool->AcquireTyped();
        // Replaces the whole field list, so nothing an earlier use left in a pooled entry remains.
        // It is a copy, so the document can be loaded again. The document's score is not passed on
        // to the engine.
        entry->fields = fields;
        log.push_back(entry);
    }
    return true;
}

} // namespace KruspCore
