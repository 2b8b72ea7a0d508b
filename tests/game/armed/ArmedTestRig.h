/*
 * Adds the render, player and armed types to the zombie runtime and assembles its test objects in
 * code instead of from templates. Both builders fill in a detached object completely, then attach
 * it, so its components enter the world with their fields set. The world owns the result, and the
 * tests get plain pointers for looking inside. The explosives tests use the zombie as a target,
 * while the armed agents' runtime derives from this one and uses the player.
 */
#pragma once
// A zombie with a body of ragdoll parts (layers 11 and 12, kinematic bodies, a joint), health and a
// striking volume, on the zombie test runtime with the real player components.
#include "engine/physics/CharacterController.h"
#include "engine/physics/Joint.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "game/armed/AIHealth.h"
#include "game/armed/AiRagDoll.h"
#include "game/armed/ArmedTypes.h"
#include "game/armed/EnemyAttack.h"
#include "game/armed/HitBox.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerTypes.h"
#include "game/zombie/ZombieTestRig.h"

namespace gametest {

class ArmedRuntime : public ZombieRuntime {
public:
    // Only registers types. Bootstrap is left to the user of the class, so a derived runtime can
    // register its own types before calling it.
    ArmedRuntime() {
        engine::RegisterRenderTypes();
        game::RegisterPlayerTypes();
        game::RegisterArmedTypes();
    }

    // Pointers into a zombie owned by the world; they are valid only as long as that zombie
    // exists.
    struct Body {
        game::ZombieManager* zm = nullptr;
        game::AIHealth* health = nullptr;
        game::AiRagDoll* ragdoll = nullptr;
        engine::SceneObject* hips = nullptr;
        engine::SceneObject* head = nullptr;
        engine::BoxCollider* weapon = nullptr;
    };

    // Bones follow the zombie controller's bone map ("Hips", "Hips/Spine/Chest/Neck/Head").
    Body MakeBodyZombie(const ZombieDef& def, float maxHealth = 100.0f) {
        auto z = std::make_unique<engine::SceneObject>("Zombie");
        z->Transform().SetPosition(def.position);
        z->AddComponent<engine::AudioSource>();
        if (def.agent) z->AddComponent<engine::NavAgent>();
        auto* anim = z->AddComponent<engine::AnimationController>();
        anim->controller = "zombie";
        z->AddComponent<game::IdleState>();
        z->AddComponent<game::WayPointRoamState>();
        z->AddComponent<game::WaitState>();
        z->AddComponent<game::PursueTargetState>();
        z->AddComponent<game::AttackState>();
        z->AddComponent<game::AttackBackState>();
        z->AddComponent<game::DeadState>()->Force = 2.0f;
        z->AddComponent<game::ZombieEffectManager>();
        z->AddComponent<game::ZombieAnimatoinManager>();
        z->AddComponent<game::AiRagDoll>();
        auto* zm = z->AddComponent<game::ZombieManager>();
        zm->lookAngle = def.lookAngle;
        zm->lookRadius = def.lookRadius;
        zm->PlayerPrefValue = def.flag;
        // Masks hold one bit per layer, hence the shift; the layer number itself would select the
        // wrong layers.
        zm->targetMask = 1 << kPlayerLayer;
        zm->obstacle = 1 << kObstacleLayer;
        zm->hit = "";
        auto* health = z->AddComponent<game::AIHealth>();
        health->MaxHealth = maxHealth;
        health->BlinckIntencity = 2.0f;
        health->BlinckDuration = 0.2f;

        engine::SceneObject* hips = z->AdoptChild(std::make_unique<engine::SceneObject>("Hips"));
        hips->Transform().SetLocalPosition({0, 1, 0});
        hips->SetLayer(engine::Layers::kTorso);
        hips->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.6f, 0.3f});
        auto* hipsBody = hips->AddComponent<engine::RigidBody>();
        // The only renderer on this body, so the only one the health component can make blink.
        health->Mat.emplace_back(hips->AddComponent<engine::MeshRenderer>());
        engine::SceneObject* spine = hips->AdoptChild(std::make_unique<engine::SceneObject>("Spine"));
        engine::SceneObject* chest = spine->AdoptChild(std::make_unique<engine::SceneObject>("Chest"));
        engine::SceneObject* neck = chest->AdoptChild(std::make_unique<engine::SceneObject>("Neck"));
        engine::SceneObject* head = neck->AdoptChild(std::make_unique<engine::SceneObject>("Head"));
        // Spine, Chest and Neck add no offset, so the head sits at 1 + 0.6 = 1.6 above the
        // zombie's origin.
        head->Transform().SetLocalPosition({0, 0.6f, 0});
        head->SetLayer(engine::Layers::kHead);
        head->AddComponent<engine::BoxCollider>()->SetSize({0.25f, 0.25f, 0.25f});
        head->AddComponent<engine::RigidBody>();
        auto* joint = head->AddComponent<engine::Joint>();
        // The bones in between have no rigid body, so the head is joined directly to the hips.
        joint->connectedBody = hipsBody;

        engine::SceneObject* hand = chest->AdoptChild(std::make_unique<engine::SceneObject>("Strike"));
        // The volume is 0.8 deep and centred at 0.6, so it starts at z = 0.2, just in front of the
        // hips box that ends at 0.15.
        hand->Transform().SetLocalPosition({0, 0, 0.6f});
        hand->SetLayer(engine::Layers::kIgnoreRaycast);
        auto* weapon = hand->AddComponent<engine::BoxCollider>();
        weapon->SetSize({0.6f, 0.6f, 0.8f});
        // As a trigger it reports overlaps without pushing anything, and it starts disabled so
        // that standing close to the zombie does no harm.
        weapon->SetIsTrigger(true);
        weapon->SetEnabled(false);
        hand->AddComponent<game::EnemyAttack>()->DamageAmount = 10.0f;
        zm->WeaponCollider = weapon;

        W().Attach(std::move(z));
        // z is empty after the move, so the ragdoll is reached through zm. The other pointers stay
        // good because only ownership changed hands, not the object's place in memory.
        return {zm, health, zm->Object().GetComponent<game::AiRagDoll>(), hips, head, weapon};
    }

    // The real player components on a character controller.
    engine::SceneObject* MakeRealPlayer(const engine::Vec3& at) {
        auto p = std::make_unique<engine::SceneObject>("Player");
        p->SetTag("Player");
        // This is the layer that the zombie's targetMask selects; on another one the player would
        // go unnoticed.
        p->SetLayer(kPlayerLayer);
        p->Transform().SetPosition(at);
        p->AddComponent<engine::CharacterController>();
        p->AddComponent<game::PlayerManager>();
        p->AddComponent<game::PlayerHealth>();
        return W().Attach(std::move(p));
    }
};

}  // namespace gametest
