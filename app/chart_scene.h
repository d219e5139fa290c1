#pragma once
// The tournament chart scene "ChartScene", drawn in code, and what it needs of
// the app object (scene loads, sounds, the connection-lost flag).

namespace pool {

class Engine;

/// Registers "ChartScene" and points the chart's ports at the app.
void RegisterChartScene(Engine& engine);

}  // namespace pool
