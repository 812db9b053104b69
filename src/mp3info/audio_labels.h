#pragma once

#include "mp3info/common/facts.h"

namespace mp3info {

// The label indexes of a container's audio from its numbers, as full reading labels MPEG
// audio: a bitrate or sampling rate of the MPEG-1 Layer III tables takes its label, one channel
// the single-channel label, two the stereo label; anything else keeps -1 and shows as its
// number.
void LabelContainerAudio(AudioFacts& audio);

}  // namespace mp3info
