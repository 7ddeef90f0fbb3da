#pragma once
// One-time initialisation of SDL_image's loaders (PNG, JPEG). Internal to the canvas.
// Threads: any.
namespace melodeck {
void EnsureSdlImage();
}  // namespace melodeck
