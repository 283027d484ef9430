#pragma once

#include <QtGlobal>

// Bounds that keep hostile files from costing unbounded time or memory.
namespace RtfLimits {

constexpr int kMaxStateDepth = 256;          // deeper groups share the deepest state
constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;
constexpr int kMaxCellsPerRow = 64;
constexpr int kMaxGridColumns = 128;
constexpr int kMaxTabs = 64;
constexpr int kMaxTwips = 31680;             // 22 inches: pictures and frames larger than any page
constexpr int kFramePixelLimit = 2000;
// The budget of the whole document; past it the rest of that kind is
// dropped and the text kept.
constexpr qint64 kMaxImageBytes = 256 * 1024 * 1024; // pictures and frames together
constexpr int kMaxPictures = 2000;
constexpr qint64 kMaxTableCells = 100000;            // rows times columns of every table
constexpr int kMaxFonts = 4096;
constexpr int kMaxColors = 4096;
constexpr int kMaxStyles = 4096;
constexpr int kMaxStyleWords = 256;        // formatting words of one style
constexpr int kMaxStyleDepth = 16;         // styles based on styles

} // namespace RtfLimits
