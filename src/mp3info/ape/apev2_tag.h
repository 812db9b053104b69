#pragma once

// The APEv2 tag that Monkey's Audio, WavPack and Musepack files carry at their end, and that
// some MP3 taggers append too.

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// The six texts of the APEv2 (or APEv1) tag at the end of `file`, or right before an ID3v1 tag
// there: the items Title, Artist, Album, Year (its first four characters), Track and Genre,
// keys in any case, UTF-8 converted to code page 932, the first of several values. Binary and
// locator items are passed over by their size; of a key given twice the first counts. All empty
// without a tag. Reads the tag in at most eight windows of 8 KiB, or of an item's text where
// that is longer (at most kMaxItemTextSize).
TagTexts ReadApev2Tag(fileio::RandomAccessFile& file);

}  // namespace mp3info
