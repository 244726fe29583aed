// aster3 --join OUT PART...: the parts that the shards of one video capture
// wrote (CaptureShard.h) become the video OUT, as one run of the capture
// would have made it. The frames are copied, not encoded again: each part
// holds its frames in OUT's codec, starting on a key frame. The parts'
// sound, kept without loss, is encoded once for the whole span. Nothing is
// written unless every shard's part is there; OUT appears only complete.
#pragma once

#include <string>
#include <vector>

// Returns the process's exit code: 0 when OUT is written, else 1 after one
// error line on standard error (naming the missing frames when shards are
// missing).
int RunJoin(const std::string& out, const std::vector<std::string>& parts);
