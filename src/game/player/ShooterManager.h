#pragma once
// A first-person weapon (hand-and-gun model under the weapon camera). While drawn it reads the fire
// axis and the aim button, fires hitscan rays (or projectiles) at most once per FireTime, keeps the
// clip and reserve counts and their texts, reloads, moves in and out of the iron sight, damages
// enemies by body part and spawns impact effects by surface tag.
//
// Enemy layers sit above the player's: hit boxes, zombie reactions and agents are reached by their
// registered type names through reflection (see ShooterManager.cpp), never by header.
#include <cstdint>
#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class WeaponManager;
class FirstPersonController;
class PlayerManager;
class CameraRecoil;

class ShooterManager : public engine::Component {
public:
    enum class WeaponType : int32_t { Primary = 0, Secondery = 1 };
    enum class GunFireType : int32_t { ByRaycast = 0, Projectile = 1 };

    WeaponType currentWeaponType = WeaponType::Primary;
    int FireRange = 50;            // world units
    float forcetoVehicle = 10.0f;  // scale of the push passed with damage
    float DamagePower = 20.0f;
    float DamageMultiplier = 1.0f;  // set by zombie body part; kept between shots
    engine::Ref<engine::AnimationController> HandAnim;
    engine::Ref<engine::ParticleSystem> MuzzelFlash;
    int ignoreLayer = 0;  // layer mask the firing ray ignores
    float FireTime = 0.1f;  // seconds between shots
    engine::Ref<engine::AudioSource> GunAudio;
    std::string fireSound, Reload;  // clip names
    int ammo = 0;
    int AmmoRemaining = 0;
    int MaxAmmoClip = 6;
    float NextFire = 0.0f;   // seconds since the last shot
    float ReloadTime = 1.0f; // seconds, scaled time
    bool WeaponReloading = false;
    engine::Ref<engine::Camera> mainCam;
    engine::TemplateRef GroundEffect, TreeEffect, MatelEffect, RockEffect, bloodEffect, GlassEffect, WoodEffect,
        WallEffect, HayEffect;
    bool loaded = true;
    std::string Enemy, Ground, Tree, Metal, Rock, Box, CCTV, Character, Glass, practiceTargets, Door, Wood, Wall, Hay;
    engine::Vec3 OriginPos{0.0f}, IronSightPos{0.0f};
    bool IronSightActive = false;
    float IronSightTime = 0.2f;  // seconds
    float IronSightZoom = 40.0f, IronSightZoomOut = 60.0f;  // camera field of view, degrees
    engine::Ref<FirstPersonController> FPS;
    engine::Ref<WeaponManager> WM;
    engine::Ref<PlayerManager> PM;
    engine::Ref<CameraRecoil> Recoil;
    float XRecoil = 0.0f, YRecoil = 0.0f, ZRecoil = 0.0f;
    GunFireType firetype = GunFireType::ByRaycast;
    engine::TemplateRef ProjectileBullet;
    engine::Ref<engine::SceneObject> FirePoint;
    float BulletSpeed = 50.0f;
    engine::RaycastHit Rayhit;  // last projectile-mode ray (pointers valid only during the shot)

    static void Describe(engine::Describer<ShooterManager>& d);
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    // The aim button: a press toggles the sight, or, with the button in hold mode (input settings),
    // the sight is engaged while the button is held.
    void ReadAimButton();

    void Shoot();
    void ReloadWeapon();
    void CheckAmmoInitValue();
    void UpdateAmmos();
    void checkIronSight();
    void RestIronSigfht();
    void AddAmmo(int Ammos);

private:
    engine::Routine DelayedReset();
    engine::Routine ReloadRoutine();
    void ShootRay(const engine::Vec3& origin, const engine::Vec3& d);
    void ShootProjectile(const engine::Vec3& origin, const engine::Vec3& d);
    // False when the shot ends (an enemy without a hit box).
    bool DamageEnemy(const engine::RaycastHit& hit, const engine::Vec3& d);
    void Spawn(const engine::TemplateRef& effect, const engine::Vec3& point, float lifetime = 0.4f);
    void SetTexts();
    int Slot() const;
    bool aimedSinceEnable_ = false;
    // The gun's turn at the hip (content sets it so its side reads); aimed it turns straight, so the
    // sight lines up with the screen's centre.
    engine::Quat originRot_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game

NN_ENUM_NAMES(game::ShooterManager::WeaponType, "Primary", "Secondery");
NN_ENUM_NAMES(game::ShooterManager::GunFireType, "ByRaycast", "Projectile");
