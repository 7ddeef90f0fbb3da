/*
 * Opens the file once, runs both ID3 readers into separate values and fills the gaps of the first
 * from the second.
 */
#include "mediainfo/Mp3TagReader.h"

#include "mediainfo/Mp3TagV1.h"
#include "mediainfo/Mp3TagV2.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {

Mp3TagValues CMp3TagReader::Read(std::u16string_view path, const FileAccessTable& files) {
    Mp3TagValues v2;
    Mp3TagValues v1;
    TagFileReader file(files, path);
    if (!file.IsOpen()) return v2;
    CMp3TagV2().Read(file, &v2);
    CMp3TagV1().Read(file, &v1);
    for (auto field : {&Mp3TagValues::title, &Mp3TagValues::artist, &Mp3TagValues::album,
                       &Mp3TagValues::genre, &Mp3TagValues::track, &Mp3TagValues::year}) {
        // A frame that is present but decodes to no text takes the ID3v1 value too.
        if ((v2.*field).empty()) v2.*field = std::move(v1.*field);
    }
    return v2;
}

}  // namespace melodeck
