#pragma once
// Draws every canvas of an engine's UI tree with the renderer, bottom canvas
// first, each in hierarchy order; scroll views clip their content.

#include "engine/sdl/renderer.h"
#include "engine/ui/widgets.h"

namespace pool {

class Engine;

/// Text widths from the renderer's font, for Text::preferredWidth.
class FontMetrics : public TextMetrics {
 public:
  explicit FontMetrics(Renderer& renderer) : renderer_(renderer) {}
  float Width(const std::string& text, float size, bool bold) const override;

 private:
  Renderer& renderer_;
};

/// Draws the UI tree; `time` (seconds) blinks input carets.
void PaintUi(Engine& engine, Renderer& renderer, float time);
/// Batches the UI tree as PaintUi draws it, leaving the batches to the caller
/// (Renderer::FlushUi draws them).
void BatchUi(Engine& engine, Renderer& renderer, float time);

}  // namespace pool
