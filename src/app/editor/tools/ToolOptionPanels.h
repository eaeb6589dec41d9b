#pragma once
// The option panels built so far, as the factories their tool descriptors
// hold. A tool without a panel of its own shows the unbuilt one.

class AppViewModel;
class QString;
class QWidget;

QWidget* makePaintToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makePaintBucketToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeScatterToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeDrawToolPanel(AppViewModel& app, QWidget* parent);
// Retouch brushes.
QWidget* makeEraserToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeSharpenToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeSoftenSkinToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeMosaicToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeRemoveStainToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeSpotHealingToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeRedEyeToolPanel(AppViewModel& app, QWidget* parent);
// Mode lists, bloom, clone and patch.
QWidget* makeAdjustColorToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeBlurToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeLiquifyToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeBloomToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeCloneStampToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makePatchToolPanel(AppViewModel& app, QWidget* parent);
// Selection tools.
QWidget* makeMarqueeToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeLassoToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeTitledLassoToolPanel(AppViewModel& app, const QString& title, QWidget* parent);
QWidget* makePolygonalLassoToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeMagneticLassoToolPanel(AppViewModel& app, QWidget* parent);
QString lassoHint(const QString& title);
QWidget* makeMagicWandToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeQuickMaskToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeQuickSelectionToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeObjectSelectToolPanel(AppViewModel& app, QWidget* parent);
// Mixer brush, tone brushes, gradient fill, eyedropper.
QWidget* makeMixerBrushToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeDodgeToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeBurnToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeSpongeToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeSmudgeToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeGradientFillToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeEyedropperToolPanel(AppViewModel& app, QWidget* parent);
// Tools whose panel is a hint and the active effect.
QWidget* makeHistoryToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeArtHistoryToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeMagicEraserToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeColorReplacementToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeHealingBrushToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeRemoveToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeContentAwareMoveToolPanel(AppViewModel& app, QWidget* parent);
// Navigation.
QWidget* makeHandToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makeZoomToolPanel(AppViewModel& app, QWidget* parent);
QWidget* makePerspectiveCropToolPanel(AppViewModel& app, QWidget* parent);
// The header and "<title> options are not available yet".
QWidget* makeUnbuiltToolPanel(AppViewModel& app, const QString& title, QWidget* parent);
