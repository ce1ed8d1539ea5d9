#pragma once

// Ids of the rare dudu whose powers are built in, compared byte for byte everywhere. The empty
// text stands for no rare gem; every id not listed here names a data-driven gem defined by its
// configuration record.
namespace KruspCore::RareGemIds {

inline constexpr char kZuvevadod[] = "zuvevadod";
inline constexpr char kVozevor[] = "vozevor";
inline constexpr char kDazuzuzAzuri[] = "dazuzuzAzuri";
inline constexpr char kRodudezIziru[] = "rodudezIziru";
inline constexpr char kZirorOvor[] = "zirorOvor";
// Two further Ziror Ovor rules objects of the rules core; outside it they are configured gems.
inline constexpr char kZirorOvor2[] = "zirorOvor2";
inline constexpr char kZirorOvor3[] = "zirorOvor3";

}  // namespace KruspCore::RareGemIds
