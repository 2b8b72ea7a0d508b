/*
 * Gives the content tests types whose fields cover numbers, text, lists, references, bindings,
 * template links and shared assets. The static Describe functions tie a content key to a member or
 * method, and RegisterTestTypes ties component classes to the names used in content files.
 * Registration has to come before any content naming these components is built.
 */
#pragma once
// Small component types for content tests.
#include <string>
#include <vector>

#include "engine/core/Binding.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/TypeRegistry.h"

namespace test {

struct Attack {
    std::string name;
    int damage = 0;
    static void Describe(engine::Describer<Attack>& d) {
        d.Field("name", &Attack::name);
        d.Field("damage", &Attack::damage);
    }
};

// Plain data, not a component: it is loaded through AssetLibrary and so is absent from
// RegisterTestTypes.
struct Tuning {
    float speed = 1;
    std::vector<Attack> attacks;
    static void Describe(engine::Describer<Tuning>& d) {
        d.Field("speed", &Tuning::speed);
        d.Field("attacks", &Tuning::attacks);
    }
};

class TestHealth : public engine::Component {
public:
    float health = 0;
    engine::Ref<engine::SceneObject> body;
    engine::Ref<engine::SceneObject> target;
    // Lets a test check that a reference to the component itself ends at the built instance.
    engine::Ref<TestHealth> self;
    // Described as a method, so a Binding in content can call it by name.
    void Heal(int amount) { health += static_cast<float>(amount); }
    static void Describe(engine::Describer<TestHealth>& d) {
        d.Field("health", &TestHealth::health);
        d.Field("body", &TestHealth::body);
        d.Field("target", &TestHealth::target);
        d.Field("self", &TestHealth::self);
        d.Method("Heal", &TestHealth::Heal);
    }
};

class TestHitBox : public engine::Component {
public:
    // Content gives an object path; the object found there must carry a TestHealth.
    engine::Ref<TestHealth> owner;
    float damageScale = 1;
    static void Describe(engine::Describer<TestHitBox>& d) {
        d.Field("owner", &TestHitBox::owner);
        d.Field("damageScale", &TestHitBox::damageScale);
    }
};

class TestButton : public engine::Component {
public:
    std::vector<engine::Binding> onClick;
    engine::TemplateRef spawn;
    // Shared with the asset library, so a change made through one holder is seen by the others.
    std::shared_ptr<Tuning> tuning;
    static void Describe(engine::Describer<TestButton>& d) {
        d.Field("onClick", &TestButton::onClick);
        d.Field("spawn", &TestButton::spawn);
        d.Field("tuning", &TestButton::tuning);
    }
};

inline void RegisterTestTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<TestHealth>("TestHealth");
    r.Register<TestHitBox>("TestHitBox");
    r.Register<TestButton>("TestButton");
}

}  // namespace test
