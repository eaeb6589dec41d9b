#pragma once
// What DesignViewModel.h names without needing it defined: the editor it
// stamps onto, its job queue, its drag index and the board builder's result.

class EditorScreen;
class JobQueue;
struct DesignDragIndex;
namespace CircuitPCBBuilder {
struct CompactBoard;
}
