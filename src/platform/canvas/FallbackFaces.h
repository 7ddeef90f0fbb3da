#pragma once
// The faces that draw what a font's own face lacks, found through fontconfig per
// character and opened on first need at the font's size and style, and which of them
// draws each character. Internal to the canvas.
// Threads: callers hold the font renderer lock (LockFontRenderer), also when the object
// is destroyed.
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace melodeck {

class FallbackFaces {
  public:
    // `pointSize` is the em size the font's own face was opened at; `weight` 100..1000.
    FallbackFaces(std::string faceUtf8, int weight, int pointSize, bool monochrome);
    ~FallbackFaces();
    FallbackFaces(const FallbackFaces&) = delete;
    FallbackFaces& operator=(const FallbackFaces&) = delete;

    // The face that draws `c`; nullptr when no font has it.
    TTF_Font* FaceFor(char32_t c);

  private:
    TTF_Font* Open(const std::string& path, int index, bool bold);

    struct Opened {
        std::string path;
        int index = 0;
        TTF_Font* face = nullptr;  // nullptr: the file did not open
    };
    std::string faceUtf8_;
    int weight_;
    int pointSize_;
    bool monochrome_;
    std::vector<Opened> opened_;
    std::unordered_map<char32_t, TTF_Font*> chosen_;
};

}  // namespace melodeck
