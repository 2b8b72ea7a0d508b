#pragma once
// The developer overlay (F1 in windowed runs; never in headless runs): the scene hierarchy with
// activation switches, an inspector that shows and edits the reflected fields of the selected
// object's components, the log, the frame timings, and a panel for the game record that the game
// fills in. Draw() issues Dear ImGui calls and runs inside the renderer's ImGui frame.
#include <array>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LogRing.h"

namespace engine {

class DevOverlay {
public:
    DevOverlay();
    ~DevOverlay();

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    void Toggle() { visible_ = !visible_; }

    // The game record panel: `get` returns the record to show (null: nothing to show now); its
    // described fields are shown and editable like a component's.
    template <class T>
    void SetGameRecord(std::function<T*()> get) {
        SetGameRecordRaw([get] { return static_cast<void*>(get()); }, RecordOf<T>());
    }
    void SetGameRecordRaw(std::function<void*()> get, const RecordInfo* info);
    // Extra Dear ImGui content drawn in the game record window, after the fields.
    void SetGameRecordExtra(std::function<void()> draw) { recordExtra_ = std::move(draw); }

    void Select(SceneObject* object) { selected_ = object; }
    SceneObject* Selected() const { return selected_.Get(); }
    const LogRing& LogLines() const { return log_; }

    void Draw();

private:
    void DrawHierarchy();
    void DrawNode(SceneObject& o);
    void DrawInspector();
    void DrawLog();
    void DrawTimings();
    void DrawGameRecord();

    bool visible_ = false;
    Ref<SceneObject> selected_;
    LogRing log_;
    std::string logFilter_;
    bool logErrorsOnly_ = false;
    std::array<float, 240> frameHistory_{};
    size_t historyAt_ = 0;
    std::function<void*()> record_;
    const RecordInfo* recordInfo_ = nullptr;
    std::function<void()> recordExtra_;
};

}  // namespace engine
