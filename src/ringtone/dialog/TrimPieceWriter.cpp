/*
 * Chooses between a plain copy and an engine cut, and accepts a cut only if the destination is not
 * empty.
 */
#include "ringtone/dialog/TrimPieceWriter.h"

#include "platform/vfs/DeviceFileSystem.h"
#include "ringtone/trim/CClipwright.h"

namespace melodeck {

bool WriteTrimPiece(const DeviceFileSystem& files, std::u16string_view source,
                    std::u16string_view destination, int markIn, int markOut, int duration) {
    // With duration 30, marks 0 and 30 copy the file; 0 and 29 go through the engine.
    if (markIn == 0 && markOut == duration) return files.Copy(source, destination, false);
    CClipwright* engine = CreateClipwright(files);
    bool ok = false;
    if (engine->Open(source)) {
        engine->SetUseToc(1);
        ok = engine->Trim(destination, markIn, markOut);
        engine->Close();
    }
    DestroyClipwright(engine);
    return ok && files.FileSize(destination) > 0;
}

}  // namespace melodeck
