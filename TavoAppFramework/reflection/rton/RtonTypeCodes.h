#pragma once

// Type bytes of RTON values. The stream form is what files hold and what
// RtonWriter produces; the indexed form is the random-access copy that
// RtonDocument builds from it. Fixed-width numbers are little-endian in both.

#include <cstdint>

namespace Tavo::RtonCode {

// File framing.
inline constexpr char kMagic[4] = {'R', 'T', 'O', 'N'};
inline constexpr char kDone[4] = {'D', 'O', 'N', 'E'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::uint32_t kHeaderSize = 8;

// Stream form.
inline constexpr std::uint8_t kFalse = 0x00;
inline constexpr std::uint8_t kTrue = 0x01;
inline constexpr std::uint8_t kStar = 0x02;  // the one-character string "*"
inline constexpr std::uint8_t kInt8 = 0x08;
inline constexpr std::uint8_t kInt8Zero = 0x09;
inline constexpr std::uint8_t kUInt8 = 0x0A;
inline constexpr std::uint8_t kUInt8Zero = 0x0B;
inline constexpr std::uint8_t kInt16 = 0x10;
inline constexpr std::uint8_t kInt16Zero = 0x11;
inline constexpr std::uint8_t kUInt16 = 0x12;
inline constexpr std::uint8_t kUInt16Zero = 0x13;
inline constexpr std::uint8_t kInt32 = 0x20;
inline constexpr std::uint8_t kInt32Zero = 0x21;
inline constexpr std::uint8_t kFloat = 0x22;
inline constexpr std::uint8_t kFloatZero = 0x23;
inline constexpr std::uint8_t kInt32VarInt = 0x24;
inline constexpr std::uint8_t kInt32ZigZag = 0x25;
inline constexpr std::uint8_t kUInt32 = 0x26;
inline constexpr std::uint8_t kUInt32Zero = 0x27;
inline constexpr std::uint8_t kUInt32VarInt = 0x28;
inline constexpr std::uint8_t kInt64 = 0x40;
inline constexpr std::uint8_t kInt64Zero = 0x41;
inline constexpr std::uint8_t kDouble = 0x42;
inline constexpr std::uint8_t kDoubleZero = 0x43;
inline constexpr std::uint8_t kInt64VarInt = 0x44;
inline constexpr std::uint8_t kInt64ZigZag = 0x45;
inline constexpr std::uint8_t kUInt64 = 0x46;
inline constexpr std::uint8_t kUInt64Zero = 0x47;
inline constexpr std::uint8_t kUInt64VarInt = 0x48;
inline constexpr std::uint8_t kString = 0x81;
inline constexpr std::uint8_t kWString = 0x82;
inline constexpr std::uint8_t kRtId = 0x83;
inline constexpr std::uint8_t kNullRtId = 0x84;
inline constexpr std::uint8_t kObject = 0x85;
inline constexpr std::uint8_t kArray = 0x86;
inline constexpr std::uint8_t kBinaryBlob = 0x87;
inline constexpr std::uint8_t kCachedString = 0x90;
inline constexpr std::uint8_t kCachedStringRef = 0x91;
inline constexpr std::uint8_t kCachedWString = 0x92;
inline constexpr std::uint8_t kCachedWStringRef = 0x93;
inline constexpr std::uint8_t kArrayElementType = 0xFD;  // what writers put after 0x86
inline constexpr std::uint8_t kEndArray = 0xFE;
inline constexpr std::uint8_t kEndObject = 0xFF;

// Indexed form (numbers keep the fixed-width stream codes above).
inline constexpr std::uint8_t kIxString = 0xB0;
inline constexpr std::uint8_t kIxStringRef = 0xB1;
inline constexpr std::uint8_t kIxWString = 0xB2;
inline constexpr std::uint8_t kIxWStringRef = 0xB3;
inline constexpr std::uint8_t kIxKeyString = 0xB4;
inline constexpr std::uint8_t kIxKeyStringRef = 0xB5;
inline constexpr std::uint8_t kIxKeyWString = 0xB6;
inline constexpr std::uint8_t kIxKeyWStringRef = 0xB7;
inline constexpr std::uint8_t kIxObject = 0xB8;
inline constexpr std::uint8_t kIxArray = 0xB9;
inline constexpr std::uint8_t kIxRtId = 0xBA;
inline constexpr std::uint8_t kIxBinaryBlob = 0xBB;
inline constexpr std::uint8_t kIxBool = 0xBC;

// Kinds that open an RtId payload.
inline constexpr std::uint8_t kIdNull = 0;
inline constexpr std::uint8_t kIdKey = 1;        // key in the default table
inline constexpr std::uint8_t kIdTableKey = 2;   // key in a named table
inline constexpr std::uint8_t kIdNamed = 3;      // table name and object name

}  // namespace Tavo::RtonCode
