#pragma once
// Registers the episode-flow component types by name for content: "GamePlayHandler", "UImanager",
// "LevelTriggerHandler", "CinematicsHandler", and the panels, wave and timer parts: "EpisodePanelHandler",
// "ObjSpawner", "SpecialEventHandler", "TimerScript", "PausePanelHandler", "LevelFailedPanel",
// "WeaponUnlockHandler", "WeaponUpgrade".
namespace game {
void RegisterEpisodeTypes();
}
