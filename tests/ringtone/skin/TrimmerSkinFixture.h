#pragma once
// A temporary device with a small trimmer skin and solid-colour images, and a host that
// records what the controls ask of their window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "TempDir.h"
#include "platform/canvas/Bitmap.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "ringtone/skin/TrimControlHost.h"

namespace melodeck::test {

inline constexpr Colour kKey = 0xFF00FF;  // magenta: 16711935

class RecordingHost : public TrimControlHost {
  public:
    void PostNotification(uint32_t code, int controlId) override {
        posts.emplace_back(code, controlId);
    }
    void Invalidate(const Rect* rect) override {
        // A null rectangle is stored as all -1, so a test can tell it from a real area.
        invalidated.push_back(rect ? *rect : Rect{-1, -1, -1, -1});
    }
    void Beep() override { ++beeps; }
    void SendKey(uint32_t message, uint32_t key, intptr_t keyData) override {
        keys.emplace_back(message, key, keyData);
    }
    std::vector<uint32_t> Codes() const {
        // Keeps the order of the posts but drops the control ids; read posts directly to check
        // those.
        std::vector<uint32_t> codes;
        for (const auto& post : posts) codes.push_back(post.first);
        return codes;
    }
    void Clear() {
        posts.clear();
        invalidated.clear();
        keys.clear();
        beeps = 0;
    }

    std::vector<std::pair<uint32_t, int>> posts;
    std::vector<Rect> invalidated;
    std::vector<std::tuple<uint32_t, uint32_t, intptr_t>> keys;
    int beeps = 0;
};

class TrimmerSkinTestBase : public ::testing::Test {
  protected:
    // A derived SetUp has to call this first, since Image and Skin write below the folder made
    // here.
    void SetUp() override {
        std::string error;
        DeviceLayoutOptions options;
        options.deviceRoot = root_.str();
        options.cardsDirs = {(root_.path() / "cards").string()};
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
        std::filesystem::create_directories(root_.path() / "skin");
    }
    // A w x h image of one colour, optionally with its top row in the colour key.
    void Image(const std::string& name, int w, int h, Colour colour, bool keyedTopRow = false) {
        Bitmap image(w, h, colour);
        if (keyedTopRow) {
            for (int x = 0; x < w; ++x) image.SetPixel(x, 0, kKey);
        }
        ASSERT_TRUE(image.SavePng((root_.path() / "skin" / name).string()));
    }
    // Each call writes the same path, so a test can swap skins between loads.
    void Skin(const std::string& xml) { root_.Write("skin/Clipwright.xml", xml); }
    static constexpr char16_t kPath[] = u"\\skin\\Clipwright.xml";

    // Declared before files_, so the folder is destroyed after the file system that is rooted in
    // it.
    TempDir root_;
    DeviceFileSystem files_;
};

}  // namespace melodeck::test
