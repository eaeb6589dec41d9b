/*
 * Each command's id is a dot-separated text with the group's prefix ("file.", "edit.", "image."),
 * kept as an inline constexpr char array so every file that includes this one shares one
 * definition. The registry, the module table and the menus all find a command by comparing this
 * text, so the text is what counts, not the C++ name: exportImage is "file.export", closePhoto is
 * "file.close", fillSelection is "edit.fill". Renaming a constant changes nothing outside;
 * changing its text changes what surfaces and automation must ask for. The module table reads ids
 * as Latin-1, so ids stay in plain ASCII.
 */
#pragma once
// The ids of the program's commands, as surfaces and automation name them.

namespace CommandID {
// File
inline constexpr char openImage[] = "file.open";
// Two commands must never share a text: the registry's lookup returns only the first command with
// a given id.
inline constexpr char openProject[] = "file.openProject";
inline constexpr char save[] = "file.save";
inline constexpr char saveProject[] = "file.saveProject";
inline constexpr char exportImage[] = "file.export";
inline constexpr char print[] = "file.print";
inline constexpr char newBlankCanvas[] = "file.newBlankCanvas";
inline constexpr char newDesignPage[] = "file.newDesignPage";
inline constexpr char newFromClipboard[] = "file.newFromClipboard";
inline constexpr char previousPhoto[] = "file.previousPhoto";
inline constexpr char nextPhoto[] = "file.nextPhoto";
inline constexpr char closePhoto[] = "file.close";
inline constexpr char saveAs[] = "file.saveAs";
inline constexpr char share[] = "file.share";
// Edit
inline constexpr char undo[] = "edit.undo";
inline constexpr char redo[] = "edit.redo";
inline constexpr char redoTwice[] = "edit.redoTwice";
inline constexpr char revert[] = "edit.revert";
inline constexpr char selectTextInPhoto[] = "edit.selectTextInPhoto";
inline constexpr char editTextInPhoto[] = "edit.editTextInPhoto";
inline constexpr char copyTextFromPhoto[] = "edit.copyTextFromPhoto";
inline constexpr char straighten[] = "edit.straighten";
inline constexpr char showInfo[] = "edit.showInfo";
inline constexpr char copyToClipboard[] = "edit.copyToClipboard";
inline constexpr char paste[] = "edit.paste";
inline constexpr char fillSelection[] = "edit.fill";
inline constexpr char strokeSelection[] = "edit.stroke";
inline constexpr char contentAwareFill[] = "edit.contentAwareFill";
inline constexpr char freeTransform[] = "edit.freeTransform";
// Selection
inline constexpr char selectAll[] = "selection.selectAll";
inline constexpr char deselect[] = "selection.deselect";
inline constexpr char invertSelection[] = "selection.invert";
inline constexpr char copySelection[] = "selection.copy";
inline constexpr char copyMask[] = "selection.copyMask";
// Image
inline constexpr char rotateLeft[] = "image.rotateLeft";
inline constexpr char rotateRight[] = "image.rotateRight";
inline constexpr char flipHorizontal[] = "image.flipHorizontal";
inline constexpr char flipVertical[] = "image.flipVertical";
inline constexpr char rotate180[] = "image.rotate180";
inline constexpr char resetRotation[] = "image.resetRotation";
inline constexpr char cutOutAI[] = "image.cutOutAI";
inline constexpr char removeBackground[] = "image.removeBackground";
// Tools
inline constexpr char screenCapture[] = "tools.screenCapture";
inline constexpr char colorPicker[] = "tools.colorPicker";
inline constexpr char rename[] = "tools.rename";
inline constexpr char grokImagine[] = "tools.grokImagine";
inline constexpr char expandCanvas[] = "tools.expandCanvas";
inline constexpr char toolsPalette[] = "tools.palette";
// View
inline constexpr char viewFit[] = "view.fit";
inline constexpr char viewFill[] = "view.fill";
inline constexpr char viewActual[] = "view.actual";
inline constexpr char fullScreenPreview[] = "view.fullScreenPreview";
inline constexpr char toggleRulers[] = "view.toggleRulers";
inline constexpr char toggleInspector[] = "view.toggleInspector";
inline constexpr char toggleBrushMask[] = "view.toggleBrushMask";
inline constexpr char showOriginal[] = "view.showOriginal";
inline constexpr char compare[] = "view.compare";
// Modules
inline constexpr char circuitToolbox[] = "module.circuit";
inline constexpr char returnToGIF[] = "module.returnToGIF";
// Help
inline constexpr char privacyPolicy[] = "help.privacyPolicy";
inline constexpr char webPage[] = "help.webPage";
}  // namespace CommandID
