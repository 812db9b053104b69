#pragma once

#include "mp3info/common/facts.h"
#include "mp3info/mp4/mp4_box.h"

namespace mp3info {

// The texts of moov/udta/meta/ilst: ©nam ©ART ©alb ©day trkn, and ©gen or gnre (whichever
// comes first). Each item's first `data` value; pictures and other items are passed over
// unread.
TagTexts ReadMp4Tags(Mp4Source& source, const Mp4Box& moov);

}  // namespace mp3info
