#pragma once
// What ImageEditorViewModel.h names without needing it defined: its parts
// (each in its feature's header) and the records of its operations.

class Clock;
class JobQueue;
class BrushPart;
class SelectionPart;
class MasksPart;
class LayersPart;
class TextPart;
class FiguresPart;
class CropPart;
class ToolsPart;
class VisionPart;
class EffectsPart;
class LooksPart;
enum class CropAspectPreset;
enum class FilterPreset;
enum class TransformEditKind;
struct OpenedLegacyProject;
struct OpenedProjectPackage;
struct ProjectKeptItems;
