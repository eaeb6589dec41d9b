#pragma once
// Ids of the commands the Edit panel's Favorites and Macros menus offer.
// Those naming a stored entry take its name as CommandContext::item.

namespace EffectCommandID {
inline constexpr char saveFavorite[] = "edit.saveFavorite";
inline constexpr char loadFavorite[] = "edit.loadFavorite";
inline constexpr char saveMacro[] = "edit.saveMacro";
inline constexpr char clearMacroRecording[] = "edit.clearMacroRecording";
inline constexpr char runMacro[] = "edit.runMacro";
}  // namespace EffectCommandID
