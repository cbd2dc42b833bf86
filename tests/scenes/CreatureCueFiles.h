#pragma once
// The sound archive of a scene test with the nineteen creature cues in it
// (one short WAV each), so that a scene's set-up can register them.
#include "audio/SoundBytes.h"
#include "creature/Cues.h"
#include "data/DatArchiveWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quolis::testing_util {

template <class Root> void WriteCreatureCueArchive(Root& root) {
    std::vector<ArchiveMemberSource> members;
    for (int cue = 0; cue < kCharaCueCount; ++cue) {
        const auto wav = testbytes::MakeWav(1, 1, 8000, 8, 1, {0x80, 0x90});
        ArchiveMemberSource m;
        m.name = CueFile(cue);
        m.bytes.assign(wav.begin(), wav.end());
        m.length = static_cast<long>(m.bytes.size());
        members.push_back(std::move(m));
    }
    std::string bytes;
    ASSERT_TRUE(ComposeArchive(members, bytes));
    root.Write("GameData/SE/SE.Dat", bytes);
}

} // namespace quolis::testing_util
