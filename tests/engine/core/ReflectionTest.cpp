/*
 * Checks the run-time description of a component: its fields with their kinds and addresses, its
 * typed references, and methods called by name. Target and the nested Stats list their members in
 * Describe, and registering Target turns that list into a RecordInfo. The tests then read and
 * write a live Target through that data, and finally call it through a Binding.
 */
#include <gtest/gtest.h>

#include "engine/core/Binding.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

namespace {
enum class Mood { Calm, Angry };

// Held in Target's vector, so the description has to nest: an array of records, one of whose
// fields is itself an array.
struct Stats {
    int kills = 0;
    std::vector<int> perLevel;
    static void Describe(Describer<Stats>& d) {
        d.Field("kills", &Stats::kills);
        d.Field("perLevel", &Stats::perLevel);
    }
};

class Target : public Component {
public:
    float health = 100;
    Mood mood = Mood::Calm;
    std::vector<Stats> stats;
    Ref<SceneObject> friendObject;
    Ref<Target> friendTarget;
    std::string lastCall;
    void Hit(float d) { health -= d; }
    void Say(const std::string& s) { lastCall = s; }
    void Reset() { health = 100; }
    // The order of the Field calls is the order of info->fields, which the first test reads by
    // index. A new field belongs at the end, or those indices shift.
    static void Describe(Describer<Target>& d) {
        d.Field("health", &Target::health);
        d.Field("mood", &Target::mood);
        d.Field("stats", &Target::stats);
        d.Field("friendObject", &Target::friendObject);
        d.Field("friendTarget", &Target::friendTarget);
        d.Method("Hit", &Target::Hit);
        d.Method("Say", &Target::Say);
        d.Method("Reset", &Target::Reset);
    }
};
}  // namespace

TEST(Reflection, FieldsAreDescribedInDeclarationOrderWithTheirKinds) {
    // Each test registers Target under the same name itself, so it can run alone; registering
    // again is accepted.
    const RecordInfo* info = TypeRegistry::Instance().Register<Target>("ReflectionTarget").info;
    ASSERT_EQ(info->fields.size(), 5u);
    const std::vector<std::pair<std::string, FieldKind>> want{{"health", FieldKind::Float},
                                                              {"mood", FieldKind::Enum},
                                                              {"stats", FieldKind::Array},
                                                              {"friendObject", FieldKind::ObjectRef},
                                                              {"friendTarget", FieldKind::ComponentRef}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(info->fields[i].name, want[i].first);
        EXPECT_EQ(info->fields[i].type->kind, want[i].second);
    }
    const TypeDesc* stats = info->fields[2].type;
    EXPECT_EQ(stats->element->kind, FieldKind::Record);
    // Index 1 is perLevel, so the path runs from stats to the Stats record, to its perLevel array,
    // to int.
    EXPECT_EQ(stats->element->record()->fields[1].type->element->kind, FieldKind::Int);
}

TEST(Reflection, FieldAddressesAndRefSettersWork) {
    Runtime rt;
    TypeRegistry::Instance().Register<Target>("ReflectionTarget");
    SceneObject* o = rt.GetWorld().CreateObject("T");
    auto* t = o->AddComponent<Target>();
    const RecordInfo* info = FieldsOf(*t);
    ASSERT_NE(info, nullptr);
    *static_cast<float*>(info->FindField("health")->address(FieldBase(*t))) = 5.0f;
    EXPECT_FLOAT_EQ(t->health, 5.0f);
    const TypeDesc* ref = info->FindField("friendTarget")->type;
    // An untyped pointer to the field inside this very component; setRef knows the reference type
    // to write there.
    void* addr = info->FindField("friendTarget")->address(FieldBase(*t));
    EXPECT_FALSE(ref->setRef(addr, o));  // an object is not a Target
    EXPECT_TRUE(ref->setRef(addr, t));
    EXPECT_EQ(t->friendTarget.Get(), t);
    // Finds the component of the reference's type on an object, which is how an object can stand
    // for its Target.
    EXPECT_EQ(ref->findOn(*o), t);
}

TEST(Reflection, BoundMethodsConvertArgumentsAndReportMistakes) {
    Runtime rt;
    TypeRegistry::Instance().Register<Target>("ReflectionTarget");
    SceneObject* o = rt.GetWorld().CreateObject("T");
    auto* t = o->AddComponent<Target>();
    // The result is an error text, so empty means success. With no component name given, the
    // method is still found on the object. Health goes from 100 to 90.
    EXPECT_EQ(CallMethod(*o, "", "Hit", MethodArg{10}), "");  // int converts to float
    EXPECT_FLOAT_EQ(t->health, 90.0f);
    EXPECT_EQ(CallMethod(*o, "ReflectionTarget", "Say", MethodArg{std::string("hi")}), "");
    EXPECT_EQ(t->lastCall, "hi");
    EXPECT_NE(CallMethod(*o, "", "Say", MethodArg{3}), "");
    EXPECT_NE(CallMethod(*o, "", "Missing", {}), "");
    // Created after the two failing calls above, so the one line counted below comes from the
    // broken binding.
    CaptureSink log;
    // The last value says where the binding lives. It has no part in the call but must appear in
    // the error line of a binding that fails.
    Binding b{Ref<SceneObject>(o), "", "Reset", {}, "Canvas/Button.onClick[0]"};
    EXPECT_TRUE(b.Invoke());
    EXPECT_FLOAT_EQ(t->health, 100.0f);
    Binding broken{Ref<SceneObject>(o), "", "Nope", {}, "Canvas/Button.onClick[1]"};
    EXPECT_FALSE(broken.Invoke());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("Canvas/Button.onClick[1]"), std::string::npos);
}
