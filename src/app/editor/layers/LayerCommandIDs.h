/*
 * String ids for every command of the layer, text and figure menus, as inline constexpr character
 * arrays so each id has a single definition however many files include it. The prefix groups them:
 * layer.* for image or text layer actions, text.* for text-only ones, figure.* for figure strokes.
 * LayerCommands pairs each id with its title and action when it registers them, and the menus
 * refer to commands by these same ids.
 */
#pragma once
// Ids of the commands the layer, figure and text menus offer.

namespace LayerCommandID {
// Layer ids: deletion, copying, merging, boundary, stacking order, fixed opacities, turns and
// flips.
inline constexpr char deleteLayer[] = "layer.delete";
inline constexpr char duplicate[] = "layer.duplicate";
inline constexpr char copyToClipboard[] = "layer.copyToClipboard";
inline constexpr char copyMask[] = "layer.copyMask";
inline constexpr char mergeAll[] = "layer.mergeAll";
inline constexpr char mergeSelected[] = "layer.mergeSelected";
inline constexpr char toggleBoundary[] = "layer.toggleBoundary";
inline constexpr char bringToFront[] = "layer.bringToFront";
inline constexpr char bringForward[] = "layer.bringForward";
inline constexpr char sendBackward[] = "layer.sendBackward";
inline constexpr char sendToBack[] = "layer.sendToBack";
inline constexpr char opacity100[] = "layer.opacity100";
inline constexpr char opacity75[] = "layer.opacity75";
inline constexpr char opacity50[] = "layer.opacity50";
inline constexpr char opacity25[] = "layer.opacity25";
inline constexpr char rotateLeft[] = "layer.rotateLeft";
inline constexpr char rotateRight[] = "layer.rotateRight";
inline constexpr char rotate180[] = "layer.rotate180";
inline constexpr char flipHorizontal[] = "layer.flipHorizontal";
inline constexpr char flipVertical[] = "layer.flipVertical";
inline constexpr char resetRotation[] = "layer.resetRotation";
// Text-only ids: symbols, templates, burning into the photo and resetting.
inline constexpr char symbols[] = "text.symbols";
inline constexpr char saveTemplate[] = "text.saveTemplate";
inline constexpr char loadTemplate[] = "text.loadTemplate";
inline constexpr char burnText[] = "text.burnIntoPhoto";
inline constexpr char resetText[] = "text.reset";
// Figure ids, acting on one figure stroke, except the last, which covers all of them.
inline constexpr char duplicateFigure[] = "figure.duplicate";
inline constexpr char addBend[] = "figure.addBend";
inline constexpr char flipFigureHorizontal[] = "figure.flipHorizontal";
inline constexpr char flipFigureVertical[] = "figure.flipVertical";
inline constexpr char deleteFigure[] = "figure.delete";
inline constexpr char mergeAllFigures[] = "figure.mergeAll";
}  // namespace LayerCommandID
