#include "TavoAppFramework/files/parsers/EncodingParser.h"

#include <cstdint>
#include <cstdio>

#include "TavoAppFramework/files/PakInterface.h"

namespace Tavo {

namespace {
EncodingParser::MemoryFileOpener gEncodingParserMemoryOpener = nullptr;
}

EncodingParser::EncodingParser() = default;

EncodingParser::~EncodingParser() {
    CloseFile();
}

void EncodingParser::SetEncodingType(int type) {
    if (type < Ascii || type > Utf16Be)
        return;
    mEncoding = type;
    mEncodingForced = true;
}

bool EncodingParser::OpenFile(const std::string& path) {
    CloseFile();
    if (gEncodingParserMemoryOpener)
        mFile = gEncodingParserMemoryOpener(path.c_str());
    if (!mFile)
        mFile = PakFileOpen(path.c_str(), "rb");
    if (!mFile)
        return false;
    DetectEncoding();
    return true;
}

bool EncodingParser::OpenMemory(const uint8_t* data, uint64_t size)
{
    CloseFile();
    mFile = new PakFileHandle();
    mFile->mData = data;
    mFile->mSize = data != nullptr ? size : 0;
    DetectEncoding();
    return true;
}

void EncodingParser::DetectEncoding()
{
    if (!mEncodingForced) {
        PakFileSeek(mFile, 0, SEEK_END);
        std::uint64_t size = PakFileTell(mFile);
        PakFileSeek(mFile, 0, SEEK_SET);
        mEncoding = Ascii;
        if (size >= 2) {
            int b0 = PakFileGetChar(mFile);
            int b1 = PakFileGetChar(mFile);
            if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
                mEncoding = Utf16Bom;
            PakFileSeek(mFile, 0, SEEK_SET);
        }
        if (mEncoding == Ascii && size >= 3) {
            int b0 = PakFileGetChar(mFile);
            int b1 = PakFileGetChar(mFile);
            int b2 = PakFileGetChar(mFile);
            if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF)
                mEncoding = Utf8;
            PakFileSeek(mFile, 0, SEEK_SET);
        }
    }
    mAtFirstChar = true;
}

bool EncodingParser::CloseFile() {
    if (!mFile)
        return false;
    PakFileClose(mFile);
    mFile = nullptr;
    return true;
}

bool EncodingParser::EndOfFile() {
    if (!mStack.empty())
        return false;
    if (!mFile)
        return true;
    return PakFileAtEnd(mFile);
}

void EncodingParser::SetStringSource(const std::wstring& text) {
    mStack.assign(text.rbegin(), text.rend());
}

EncodingParser::GetCharResult EncodingParser::GetChar(wchar_t* out) {
    if (!out)
        return NoTarget;
    if (!mStack.empty()) {
        *out = mStack.back();
        mStack.pop_back();
        return Ok;
    }
    if (!mFile || PakFileAtEnd(mFile))
        return End;
    bool error = false;
    bool ok = false;
    switch (mEncoding) {
        case Ascii: ok = DecodeAscii(*out, error); break;
        case Utf8: ok = DecodeUtf8(*out, error); break;
        default: ok = DecodeUtf16(*out, error); break;
    }
    if (ok)
        return Ok;
    return error ? DecodeError : End;
}

bool EncodingParser::PutChar(wchar_t ch) {
    mStack.push_back(ch);
    return true;
}

bool EncodingParser::PutString(const std::wstring& text) {
    mStack.insert(mStack.end(), text.rbegin(), text.rend());
    return true;
}

bool EncodingParser::ReadByte(unsigned& byte) {
    unsigned char b = 0;
    if (PakFileRead(&b, 1, 1, mFile) != 1)
        return false;
    byte = b;
    return true;
}

bool EncodingParser::ReadUnit(unsigned& unit, bool bigEndian) {
    unsigned char b[2] = {0, 0};
    if (PakFileRead(b, 1, 2, mFile) != 2)
        return false;
    unit = bigEndian ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0];
    return true;
}

bool EncodingParser::DecodeAscii(wchar_t& out, bool& error) {
    unsigned byte = 0;
    error = false;
    if (!ReadByte(byte))
        return false;
    out = static_cast<wchar_t>(byte);
    return true;
}

bool EncodingParser::DecodeUtf8(wchar_t& out, bool& error) {
    for (;;) {
        error = false;
        unsigned lead = 0;
        if (!ReadByte(lead))
            return false;
        error = true;
        unsigned value = 0;
        int continuations = 0;
        if (lead < 0x80) {
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            continuations = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            continuations = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            continuations = 3;
            value = lead & 0x07;
        } else if ((lead & 0xFC) == 0xF8) {
            continuations = 4;
            value = lead & 0x03;
        } else {
            return false;  // a continuation byte or 0xFC-0xFF as a lead
        }
        unsigned first = 0;
        for (int i = 0; i < continuations; ++i) {
            unsigned byte = 0;
            if (!ReadByte(byte) || (byte & 0xC0) != 0x80)
                return false;
            if (i == 0)
                first = byte;
            value = value * 64 + (byte & 0x3F);
        }
        // Overlong forms.
        if ((continuations == 1 && (lead & 0x1E) == 0) ||
            (continuations == 2 && (lead & 0x0F) == 0 && (first & 0x20) == 0) ||
            (continuations == 3 && (lead & 0x07) == 0 && (first & 0x30) == 0) ||
            (continuations == 4 && (lead & 0x03) == 0 && (first & 0x38) == 0))
            return false;
        if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
            return false;
        if (mAtFirstChar) {
            mAtFirstChar = false;
            if (value == 0xFEFF)
                continue;  // the byte-order mark
        }
        out = static_cast<wchar_t>(value);
        return true;
    }
}

bool EncodingParser::DecodeUtf16(wchar_t& out, bool& error) {
    bool bigEndian = mEncoding == Utf16Be;
    for (;;) {
        error = false;
        unsigned unit = 0;
        if (!ReadUnit(unit, bigEndian))
            return false;
        if (mEncoding == Utf16Bom) {
            if (mAtFirstChar) {
                mAtFirstChar = false;
                if (unit == 0xFFFE || unit == 0xFEFF) {
                    mSwapBytes = unit == 0xFFFE;
                    continue;
                }
            }
            if (mSwapBytes)
                unit = ((unit & 0xFF) << 8) | (unit >> 8);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            error = true;
            unsigned second = 0;
            if (!ReadUnit(second, bigEndian))
                return false;
            if (mEncoding == Utf16Bom && mSwapBytes)
                second = ((second & 0xFF) << 8) | (second >> 8);
            if (second < 0xDC00 || second > 0xDFFF)
                return false;
            unit = ((unit & 0x3FF) * 1024 + (second & 0x3FF)) + 0x10000;
        }
        out = static_cast<wchar_t>(unit);
        return true;
    }
}

}  // namespace Tavo
