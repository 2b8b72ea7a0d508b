#pragma once
// Registers the episode-flow component types by name for content: "GamePlayHandler", "UImanager",
// "LevelTriggerHandler", "CinematicsHandler".
namespace game {
void RegisterEpisodeTypes();
}
