/*
 * Opens the completion panel and reveals four totals through a routine that sleeps between them.
 * OpenPanel starts the turn and hands over to StatsCalculation, which clears the texts and starts
 * Count; Count passes each value to Show for its sound, text and pop. Saving and the interstitial
 * request come last in Count, so a count that is stopped early, or loses its statistics, reaches
 * neither.
 */
#include "game/episode/EpisodePanelHandler.h"

#include "engine/core/Log.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "game/episode/EpisodeServices.h"
#include "game/state/GameSounds.h"
#include "game/state/NumberFormat.h"

namespace game {

namespace {
// Grows the text with a bounce and lets it settle back, whatever the time scale.
void Pop(engine::Text& text) {
    // The callback runs after the first tween, when the text may be gone, so it holds a Ref and
    // checks it again.
    engine::Ref<engine::Text> ref(&text);
    // Growing and settling take 0.2 s each, so a pop lasts 0.4 s and at normal time scale ends
    // before the next value appears.
    engine::Tweens::Scale(text.Transform(), EpisodePanelHandler::kPopScale, EpisodePanelHandler::kPopSeconds)
        .SetEase(engine::Ease::OutBounce)
        .OnComplete([ref] {
            if (engine::Text* t = ref.Get())
                engine::Tweens::Scale(t->Transform(), 1.0f, EpisodePanelHandler::kPopSeconds)
                    .SetEase(engine::Ease::OutBounce);
        });
}
}  // namespace

void EpisodePanelHandler::Describe(engine::Describer<EpisodePanelHandler>& d) {
    d.Field("Fg", &EpisodePanelHandler::Fg);
    d.Field("Diamonds", &EpisodePanelHandler::Diamonds);
    d.Field("Score", &EpisodePanelHandler::Score);
    d.Field("Kills", &EpisodePanelHandler::Kills);
    d.Field("Time", &EpisodePanelHandler::Time);
    d.Method("OpenPanel", &EpisodePanelHandler::OpenPanel);
    d.Method("StatsCalculation", &EpisodePanelHandler::StatsCalculation);
}

void EpisodePanelHandler::OpenPanel() {
    if (engine::SceneObject* fg = Fg.Get()) engine::Tweens::LocalRotate(fg->Transform(), {0, 0, 0}, kTurnSeconds);
    StatsCalculation();
}

void EpisodePanelHandler::StatsCalculation() {
    // Must come before the clearing, or the old routine could write a value into the emptied
    // texts.
    StopRoutine(counting_);
    // A new count starts from empty texts, not from the last one's values.
    for (const auto* t : {&Diamonds, &Kills, &Time, &Score})
        if (engine::Text* text = t->Get()) text->SetText("");
    counting_ = StartRoutine(Count());
}

void EpisodePanelHandler::Show(const engine::Ref<engine::Text>& text, const std::string& value) {
    GameSounds::Effect(&AudioClips::ScoreReward);
    if (engine::Text* t = text.Get()) {
        t->SetText(value);
        Pop(*t);
    }
}

engine::Routine EpisodePanelHandler::Count() {
    // At normal time scale diamonds appear after 1 s, kills after 2 s, time after 3 s and score
    // after 4 s.
    co_await engine::Wait(kStepSeconds);
    const Episodesstats* e = EpisodeServices::CurrentStats("EpisodePanelHandler");
    if (!e) co_return;
    Show(Diamonds, NumberFormat::Whole(e->DiamondsInEachEpisode));
    co_await engine::Wait(kStepSeconds);
    // Looked up again after each wait, because the record or the selection may have changed
    // meanwhile and the old pointer may no longer hold.
    if (!(e = EpisodeServices::CurrentStats("EpisodePanelHandler"))) co_return;
    Show(Kills, NumberFormat::Whole(e->EnemiesKilledInEachEpisode));
    co_await engine::Wait(kStepSeconds);
    if (!(e = EpisodeServices::CurrentStats("EpisodePanelHandler"))) co_return;
    Show(Time, NumberFormat::MinutesSeconds(e->timeSpend));
    co_await engine::Wait(kStepSeconds);
    if (!(e = EpisodeServices::CurrentStats("EpisodePanelHandler"))) co_return;
    Show(Score, NumberFormat::Shortest(e->Score));
    EpisodeServices::Save("EpisodePanelHandler");
    const GameData* data = EpisodeServices::Record("EpisodePanelHandler");
    // A missing record counts as not allowed, so no request goes out.
    EpisodeServices::Interstitial(data && data->CompAd);
    counting_ = {};
}

}  // namespace game
