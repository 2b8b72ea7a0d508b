/*
 * Draws the developer windows with Dear ImGui and writes edits straight into the live objects.
 * Draw runs the panels in a fixed order while the overlay is visible; the hierarchy comes before
 * the inspector, so a click that sets selected_ shows its object in the same frame. EditRecord and
 * EditValue call each other to walk reflected fields, for components and for the game record
 * alike, and the field's kind picks the widget. Plain values are changed in place through their
 * address, so an edit is in the object as soon as the widget returns.
 */
#include "engine/render/DevOverlay.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <algorithm>
#include <cctype>

#include "engine/core/Binding.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
// Records, assets and array elements go one level deeper each, so data that leads back to itself
// still ends: from depth 8 on, a plain label stands where the tree node would be.
constexpr int kMaxDepth = 8;          // nested records shown
constexpr size_t kMaxElements = 256;  // array elements shown

// Matches either spelling anywhere in the name and in any case, so "fogColor" and "TintColour"
// both count. The cast to unsigned char matters because tolower is undefined for negative char
// values.
bool LooksLikeColor(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("color") != std::string::npos || lower.find("colour") != std::string::npos;
}

// A component is shown with the path of the object it sits on; one whose type name is empty reads
// "component on" and that path.
std::string RefLabel(RefTarget* target) {
    if (!target) return "(none)";
    if (auto* o = dynamic_cast<SceneObject*>(target)) return o->Path();
    if (auto* c = dynamic_cast<Component*>(target))
        return fmt::format("{} on {}", c->TypeName().empty() ? "component" : c->TypeName(),
                           c->Object().Path());
    return "(object)";
}

// Declared ahead because EditValue and EditRecord call each other.
void EditRecord(const RecordInfo& info, void* base, int depth);

// One reflected value as an editable widget. The label is unique within the enclosing ID scope.
void EditValue(const char* label, const TypeDesc& type, void* addr, int depth) {
    switch (type.kind) {
        case FieldKind::Bool:
            ImGui::Checkbox(label, static_cast<bool*>(addr));
            break;
        case FieldKind::Int:
            ImGui::InputInt(label, static_cast<int*>(addr));
            break;
        case FieldKind::Float:
            ImGui::DragFloat(label, static_cast<float*>(addr), 0.01f);
            break;
        case FieldKind::String:
            ImGui::InputText(label, static_cast<std::string*>(addr));
            break;
        case FieldKind::Vec2:
            ImGui::DragFloat2(label, &static_cast<Vec2*>(addr)->x, 0.01f);
            break;
        case FieldKind::Vec3:
            ImGui::DragFloat3(label, &static_cast<Vec3*>(addr)->x, 0.01f);
            break;
        case FieldKind::Vec4:
            // The choice goes by label, and array elements are labelled "[0]", "[1]" and so on, so
            // a Vec4 inside an array gets plain drag fields even when the array's own name
            // mentions a colour.
            if (LooksLikeColor(label))
                ImGui::ColorEdit4(label, &static_cast<Vec4*>(addr)->x);
            else
                ImGui::DragFloat4(label, &static_cast<Vec4*>(addr)->x, 0.01f);
            break;
        case FieldKind::Quat: {
            auto* q = static_cast<Quat*>(addr);
            // The angles are derived anew each frame and written back only when dragged. Writing
            // them back unasked would push the rotation through a lossy conversion just because it
            // is on show.
            Vec3 euler = ToEulerDegrees(*q);
            if (ImGui::DragFloat3(label, &euler.x, 0.5f)) *q = EulerDegrees(euler);
            break;
        }
        case FieldKind::Enum: {
            const long long value = type.getEnum(addr);
            const std::vector<std::string>* names = type.enumNames;
            if (names && !names->empty()) {
                // The value is used as an index into the names. With three names, a value of 5 or
                // -1 shows as that number and no entry is marked, until a pick replaces it.
                const std::string current = value >= 0 && static_cast<size_t>(value) < names->size()
                                                ? (*names)[static_cast<size_t>(value)]
                                                : std::to_string(value);
                if (ImGui::BeginCombo(label, current.c_str())) {
                    for (size_t i = 0; i < names->size(); ++i)
                        if (ImGui::Selectable((*names)[i].c_str(), static_cast<long long>(i) == value))
                            type.setEnum(addr, static_cast<long long>(i));
                    ImGui::EndCombo();
                }
            } else {
                int v = static_cast<int>(value);
                if (ImGui::InputInt(label, &v)) type.setEnum(addr, v);
            }
            break;
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            // References, bindings and templates are labels only; they can't be changed from here.
            ImGui::LabelText(label, "%s", RefLabel(type.getRef(addr)).c_str());
            break;
        case FieldKind::Binding: {
            const auto* b = static_cast<const Binding*>(addr);
            ImGui::LabelText(label, "%s.%s", RefLabel(b->target.Get()).c_str(), b->method.c_str());
            break;
        }
        case FieldKind::Template: {
            const auto* t = static_cast<const std::shared_ptr<const ObjectTemplate>*>(addr);
            ImGui::LabelText(label, "%s", *t ? "(template)" : "(none)");
            break;
        }
        case FieldKind::Record:
            if (depth >= kMaxDepth) {
                ImGui::LabelText(label, "...");
            } else if (ImGui::TreeNode(label)) {
                EditRecord(*type.record(), addr, depth + 1);
                ImGui::TreePop();
            }
            break;
        case FieldKind::Asset: {
            // The local shared_ptr keeps the asset alive while its fields are drawn and edited.
            std::shared_ptr<void> asset = type.getAsset(addr);
            if (!asset || depth >= kMaxDepth) {
                ImGui::LabelText(label, asset ? "..." : "(none)");
            } else if (ImGui::TreeNode(label)) {
                EditRecord(*type.record(), asset.get(), depth + 1);
                ImGui::TreePop();
            }
            break;
        }
        case FieldKind::Array: {
            // The tree node takes its ID from the label alone and shows the count only in its
            // text, so a node stays open when the array grows or shrinks.
            const size_t n = type.size(addr);
            if (depth >= kMaxDepth) {
                ImGui::LabelText(label, "[%zu]", n);
            } else if (ImGui::TreeNode(label, "%s [%zu]", label, n)) {
                // With 300 elements, 256 are drawn and the line below the loop says "... 44 more".
                for (size_t i = 0; i < std::min(n, kMaxElements); ++i) {
                    ImGui::PushID(static_cast<int>(i));
                    EditValue(fmt::format("[{}]", i).c_str(), *type.element, type.at(addr, i), depth + 1);
                    ImGui::PopID();
                }
                if (n > kMaxElements) ImGui::TextDisabled("... %zu more", n - kMaxElements);
                ImGui::TreePop();
            }
            break;
        }
    }
}

// Resolves each field's address from the record's base address. The field name opens an ID scope,
// so equal labels in nested records don't share widget state.
void EditRecord(const RecordInfo& info, void* base, int depth) {
    for (const FieldInfo& f : info.fields) {
        ImGui::PushID(f.name.c_str());
        EditValue(f.name.c_str(), *f.type, f.address(base), depth);
        ImGui::PopID();
    }
}
}  // namespace

DevOverlay::DevOverlay() : log_(1000) {}
DevOverlay::~DevOverlay() = default;

// Keeps the getter and not a record pointer, so DrawGameRecord asks again each frame and a record
// that was replaced is never edited through an old address.
void DevOverlay::SetGameRecordRaw(std::function<void*()> get, const RecordInfo* info) {
    record_ = std::move(get);
    recordInfo_ = info;
}

// Hidden means no work at all: DrawTimings takes no samples then, and its graph goes on where it
// stopped.
void DevOverlay::Draw() {
    if (!visible_) return;
    DrawHierarchy();
    DrawInspector();
    DrawLog();
    DrawTimings();
    DrawGameRecord();
}

// Draws one object and recurses into its children while its node is open. The ID comes from the
// handle's index, not the name, because siblings may share a name.
void DevOverlay::DrawNode(SceneObject& o) {
    ImGui::PushID(static_cast<int>(o.GetHandle().index));
    bool active = o.ActiveSelf();
    if (ImGui::Checkbox("##active", &active)) o.SetActive(active);  // takes effect at once, as in game code
    ImGui::SameLine();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.Get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    // The pop below repeats this test and must get the same answer, or the style stack goes out of
    // balance. So nothing between the two may change activation; the checkbox has already done so
    // above.
    if (!o.ActiveInHierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
    const bool open = ImGui::TreeNodeEx("node", flags, "%s", o.Name().c_str());
    if (!o.ActiveInHierarchy()) ImGui::PopStyleColor();
    // Both queries refer to the last item, so this has to follow the node directly. A click on the
    // arrow only opens or closes the node and leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &o;
    if (open) {
        // Children are walked by index: the toggles above may activate objects, never reparent them.
        for (size_t i = 0; i < o.ChildCount(); ++i) DrawNode(o.Child(i));
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void DevOverlay::DrawHierarchy() {
    // Position and size are first-time defaults; once the window has been moved or resized, ImGui
    // keeps the user's layout.
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 420), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Hierarchy")) {
        if (Runtime::Exists()) {
            Runtime& rt = Runtime::Current();
            ImGui::TextDisabled("scene: %s", rt.Scenes().ActiveSceneName().c_str());
            const std::vector<SceneObject*> roots =
                rt.GetWorld().Roots();  // copy: toggles may attach objects
            for (SceneObject* root : roots) DrawNode(*root);
        }
    }
    // End is due even when Begin returned false for a collapsed window, so it stands outside the
    // condition.
    ImGui::End();
}

void DevOverlay::DrawInspector() {
    ImGui::SetNextWindowPos(ImVec2(320, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 420), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector")) {
        SceneObject* o = selected_.Get();
        if (!o) {
            ImGui::TextDisabled("select an object in the hierarchy");
        } else {
            ImGui::Text("%s", o->Path().c_str());
            ImGui::TextDisabled("tag %s, layer %d", o->Tag().c_str(), o->Layer());
            engine::Transform& t = o->Transform();
            // These are copies for the widgets. The setters run only on a change, so looking at an
            // object never writes its transform.
            Vec3 p = t.LocalPosition(), e = t.LocalEulerAngles(), s = t.LocalScale();
            if (ImGui::DragFloat3("position", &p.x, 0.01f)) t.SetLocalPosition(p);
            if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t.SetLocalEulerAngles(e);
            if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t.SetLocalScale(s);
            int index = 0;
            for (const auto& c : o->Components()) {
                // Two components of one type would have the same header text, so their position in
                // the list tells their widgets apart.
                ImGui::PushID(index++);
                const std::string& name = c->TypeName();
                bool enabled = c->Enabled();
                if (ImGui::Checkbox("##enabled", &enabled)) c->SetEnabled(enabled);
                ImGui::SameLine();
                if (ImGui::CollapsingHeader(name.empty() ? "(unregistered component)" : name.c_str(),
                                            ImGuiTreeNodeFlags_DefaultOpen)) {
                    // A component without a field description gets a header with nothing below it.
                    if (const RecordInfo* info = FieldsOf(*c)) {
                        EditRecord(*info, FieldBase(*c), 0);
                        c->OnFieldsWritten();  // any widget may have written; re-reading is cheap
                    }
                }
                ImGui::PopID();
            }
        }
    }
    ImGui::End();
}

void DevOverlay::DrawLog() {
    ImGui::SetNextWindowPos(ImVec2(10, 440), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(690, 260), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Log")) {
        ImGui::SetNextItemWidth(200);
        ImGui::InputText("filter", &logFilter_);
        ImGui::SameLine();
        ImGui::Checkbox("errors and warnings", &logErrorsOnly_);
        ImGui::SameLine();
        if (ImGui::Button("clear")) log_.Clear();
        ImGui::BeginChild("lines");
        for (const LogLine& line : log_.Lines()) {
            if (logErrorsOnly_ && line.severity == Severity::Info) continue;
            // A case-sensitive substring search; an empty filter lets the line through.
            if (!logFilter_.empty() && line.text.find(logFilter_) == std::string::npos) continue;
            const ImVec4 colour = line.severity == Severity::Error     ? ImVec4(1.0f, 0.4f, 0.4f, 1)
                                  : line.severity == Severity::Warning ? ImVec4(1.0f, 0.85f, 0.3f, 1)
                                                                       : ImVec4(0.9f, 0.9f, 0.9f, 1);
            ImGui::TextColored(colour, "%s", line.text.c_str());
        }
        // Only a view that is already at the bottom is moved along, so scrolling up holds the
        // older lines in place.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);  // follow the tail
        ImGui::EndChild();
    }
    ImGui::End();
}

void DevOverlay::DrawTimings() {
    ImGui::SetNextWindowPos(ImVec2(710, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 230), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Frame")) {
        if (Runtime::Exists()) {
            const FrameTimings& t = Runtime::Current().Timings();
            const double total =
                t.input + t.physics + t.scripts + t.routines + t.animation + t.tweens + t.render + t.end;
            // A ring of 240 samples: after slot 239 the index returns to 0. Once advanced it
            // points at the oldest sample, which is where PlotLines starts, so the graph runs from
            // old to new. Its fixed scale of 0 to 33 ms keeps heights comparable between frames.
            frameHistory_[historyAt_] = static_cast<float>(total);
            historyAt_ = (historyAt_ + 1) % frameHistory_.size();
            ImGui::Text("frame    %6.2f ms (%.0f fps)", total, ImGui::GetIO().Framerate);
            ImGui::PlotLines("##history", frameHistory_.data(), static_cast<int>(frameHistory_.size()),
                             static_cast<int>(historyAt_), nullptr, 0.0f, 33.0f, ImVec2(0, 50));
            ImGui::Text("input    %6.2f ms", t.input);
            ImGui::Text("physics  %6.2f ms (%d steps)", t.physics,
                        Runtime::Current().PhysicsStepsLastFrame());
            // Routines are counted in with the scripts, and the end phase appears only in the
            // total.
            ImGui::Text("scripts  %6.2f ms", t.scripts + t.routines);
            ImGui::Text("animation%6.2f ms", t.animation);
            ImGui::Text("tweens   %6.2f ms", t.tweens);
            ImGui::Text("render   %6.2f ms (previous frame)", t.render);
        }
    }
    ImGui::End();
}

void DevOverlay::DrawGameRecord() {
    ImGui::SetNextWindowPos(ImVec2(710, 250), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 450), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Game record")) {
        void* record = record_ ? record_() : nullptr;
        if (record && recordInfo_)
            EditRecord(*recordInfo_, record, 0);
        else
            ImGui::TextDisabled("no game record");
        // Runs with or without a record, so the extra content may not count on one being there.
        if (recordExtra_) recordExtra_();
    }
    ImGui::End();
}

}  // namespace engine
