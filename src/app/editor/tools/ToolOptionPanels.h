/*
 * Declares the builders for the tools' option panels, grouped by tool family. Every builder takes
 * the editor screen and a parent widget and hands back the panel as a plain QWidget pointer, so
 * each can be held behind one factory shape. The unbuilt builder also takes the title to show, and
 * covers tools that have no builder of their own.
 */
#pragma once
// The option panels built so far, as the factories their tool descriptors
// hold. A tool without a panel of its own shows the unbuilt one.

class EditorScreen;
// Forward declarations are enough because every parameter and return type here is a reference or
// pointer, so this header pulls in no Qt headers.
class QString;
class QWidget;

QWidget* makePaintToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makePaintBucketToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeScatterToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeDrawToolPanel(EditorScreen& app, QWidget* parent);
// Retouch brushes.
QWidget* makeEraserToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeSharpenToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeSoftenSkinToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeMosaicToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeRemoveStainToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeSpotHealingToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeRedEyeToolPanel(EditorScreen& app, QWidget* parent);
// Mode lists, bloom, clone and patch.
QWidget* makeAdjustColorToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeBlurToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeLiquifyToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeBloomToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeCloneStampToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makePatchToolPanel(EditorScreen& app, QWidget* parent);
// Selection tools.
QWidget* makeMarqueeToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeLassoToolPanel(EditorScreen& app, QWidget* parent);
// Unlike the other lasso builders, this one takes the header title from its caller, so the caller
// chooses the text shown at the top of the panel.
QWidget* makeTitledLassoToolPanel(EditorScreen& app, const QString& title, QWidget* parent);
QWidget* makePolygonalLassoToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeMagneticLassoToolPanel(EditorScreen& app, QWidget* parent);
// Takes a title and returns a string rather than a widget, so it is not itself a panel builder.
QString lassoHint(const QString& title);
QWidget* makeMagicWandToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeQuickMaskToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeQuickSelectionToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeObjectSelectToolPanel(EditorScreen& app, QWidget* parent);
// Mixer brush, tone brushes, gradient fill, eyedropper.
QWidget* makeMixerBrushToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeDodgeToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeBurnToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeSpongeToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeSmudgeToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeGradientFillToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeEyedropperToolPanel(EditorScreen& app, QWidget* parent);
// Tools whose panel is a hint and the active effect.
QWidget* makeHistoryToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeArtHistoryToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeMagicEraserToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeColorReplacementToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeHealingBrushToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeRemoveToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeContentAwareMoveToolPanel(EditorScreen& app, QWidget* parent);
// Navigation.
QWidget* makeHandToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makeZoomToolPanel(EditorScreen& app, QWidget* parent);
QWidget* makePerspectiveCropToolPanel(EditorScreen& app, QWidget* parent);
// The header and "<title> options are not available yet".
QWidget* makeUnbuiltToolPanel(EditorScreen& app, const QString& title, QWidget* parent);
