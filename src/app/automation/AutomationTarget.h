#pragma once
// What the launch runners drive: every module through its public state
// object and the registries, and the shell through core's requests. The shell
// hands one over when a launch flag asks for a run.

class AppRegistries;
class DesignViewModel;
class EditorScreen;
class GrokImagineAPI;
class ShellRequests;
class Studio3DViewModel;

struct AutomationTarget {
    EditorScreen& editorScreen;
    ShellRequests& shell;
    AppRegistries& registries;
    DesignViewModel& design;
    Studio3DViewModel& studio3D;
    GrokImagineAPI& grok;
};
