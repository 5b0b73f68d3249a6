/*
 * Plays one frame of a match by offering it to a chain of handlers in fixed order: service
 * screens, menus, pre-fight, end-of-match panels, the defend window, then the fight itself. The
 * first one that claims the frame ends it. All touches in this class go through one simulated
 * finger, so pressing, tapping or starting a drag first lifts whatever was held, which keeps Down
 * and Up events paired. Positions of the stick and the ring are measured once per scene load and
 * reused by the fight logic.
 */
#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "common/scene_paths.h"
#include "match/fk_manage.h"
#include "match/left_android_controller.h"
#include "match/user_stats.h"
#include "moves/combo_state.h"
#include "moves/level_manager.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "progress/ui_state.h"

namespace grapplore {
namespace {

std::optional<gp::Vec2> CentreOf(gp::Engine& engine, std::string_view path) {
  gp::GameObject* o = engine.Find(path);
  if (!o) return std::nullopt;
  auto rect = gp::CanvasRectOf(*o);
  if (!rect) return std::nullopt;
  return rect->Center();
}

/// What a person sees of a fighter: is it swinging at you right now?
bool WindingUp(gp::GameObject* fighter) {
  auto* anim = fighter ? fighter->GetComponent<gp::Animator>() : nullptr;
  if (!anim || anim->GetFloat("Attacking") == 0.f) return false;
  const std::string state = anim->GetCurrentAnimatorStateInfo(0).shortName;
  // The second test of each pair is a prefix match, so "Punch2" counts as a swing while
  // "PunchRecover" is ruled out by its recovery part.
  return state.find("Recover") == std::string::npos &&
         (state.rfind("Punch", 0) == 0 || state.rfind("Kick", 0) == 0);
}

}  // namespace

Autopilot::Autopilot(std::uint64_t seed, AutopilotSettings settings)
    : settings_(settings),
      preFight_(settings.preFight),
      services_(settings.services),
      random_(seed ^ 0x5eed0f0a11ULL) {}

// Fails until the joystick area has a rectangle, and BeforeFrame then tries again on the next
// frame. The controller and the ropes are optional: without the controller the previous stick
// reach is kept.
bool Autopilot::Locate(gp::Engine& engine) {
  auto centre = CentreOf(engine, paths::kJoystickArea);
  if (!centre) return false;
  stickCentre_ = *centre;
  if (gp::GameObject* area = engine.Find(paths::kJoystickArea))
    if (auto* stick = area->GetComponent<LeftAndroidController>())
      stickReach_ = stick->MaxStickDistance;
  // Zero means no ring was measured and makes StickToMiddle give no direction, so a scene without
  // ropes does not inherit the last ring.
  ringHalf_ = 0.f;
  if (gp::GameObject* ropes = engine.Find("Ropes"); ropes && ropes->transform().childCount() > 0) {
    gp::Vec3 sum{0.f};
    const int posts = ropes->transform().childCount();
    for (int i = 0; i < posts; ++i) sum += ropes->transform().GetChild(i)->position();
    ringCentre_ = sum / static_cast<float>(posts);
    for (int i = 0; i < posts; ++i) {
      const gp::Vec3 d = ropes->transform().GetChild(i)->position() - ringCentre_;
      // Takes the larger of the two floor axes, half the side of a square and not its diagonal:
      // posts at x and z of plus or minus 3 give 3, not 4.24.
      ringHalf_ = std::max({ringHalf_, std::abs(d.x), std::abs(d.z)});
    }
  }
  return true;
}

std::optional<gp::Vec2> Autopilot::StickToMiddle(gp::GameObject* me) const {
  if (!(settings_.middleReach >= 0.f) || !(ringHalf_ > 0.f)) return std::nullopt;
  const gp::Vec3 out = me->transform().position() - ringCentre_;
  // The free zone is a square too: with a reach of 0.7, an offset of 0.6 on both axes stays put
  // although it is about 0.85 from the centre.
  if (std::max(std::abs(out.x), std::abs(out.z)) <= settings_.middleReach) return std::nullopt;
  // The stick is read in the fighter's own frame: right walks towards the one it faces, up
  // side-steps to its left.
  const gp::Vec3 home = -out;
  const float ahead = glm::dot(home, me->transform().forward());
  const float rightward = glm::dot(home, me->transform().right());
  // With the middle 2 units to the fighter's left, ahead is 0 and rightward is -2, so the stick
  // becomes (0, 2) and is scaled to (0, 1), straight up.
  const gp::Vec2 stick{ahead, -rightward};
  const float length = glm::length(stick);
  if (!(length > 1e-4f)) return std::nullopt;
  return stick / length;
}

// Lifts the finger where it was last put down or dragged to, and does nothing to the input when it
// is already free, so callers need not check first.
void Autopilot::Release(gp::Engine& engine) {
  auto& input = engine.GetSystem<gp::Input>();
  if (finger_ == Finger::Stick)
    input.PushPointer(gp::PointerPhase::Up, stickCentre_ + stickDirection_ * stickReach_);
  if (finger_ == Finger::Button) input.PushPointer(gp::PointerPhase::Up, heldAt_);
  finger_ = Finger::Free;
  heldButton_.clear();
}

// The old touch is lifted even when the new target is not found, which leaves the finger free. The
// button is held until BeforeFrame sees the release time pass.
void Autopilot::Press(gp::Engine& engine, std::string_view path, double holdSeconds) {
  Release(engine);
  auto at = CentreOf(engine, path);
  if (!at) return;
  heldAt_ = *at;
  engine.GetSystem<gp::Input>().PushPointer(gp::PointerPhase::Down, *at);
  finger_ = Finger::Button;
  heldButton_ = path;
  releaseAt_ = engine.Time().unscaledTime() + holdSeconds;
}

void Autopilot::Drag(gp::Engine& engine, gp::Vec2 direction) {
  auto& input = engine.GetSystem<gp::Input>();
  // Down is sent only when the finger is not yet on the stick. Later calls just move it, so a walk
  // over many looks is one unbroken touch.
  if (finger_ != Finger::Stick) {
    Release(engine);
    input.PushPointer(gp::PointerPhase::Down, stickCentre_);
    finger_ = Finger::Stick;
  }
  stickDirection_ = direction;
  input.PushPointer(gp::PointerPhase::Drag, stickCentre_ + direction * stickReach_);
}

void Autopilot::Tap(gp::Engine& engine, gp::GameObject* button) {
  if (!button) return;
  Release(engine);
  auto rect = gp::CanvasRectOf(*button);
  if (!rect) return;
  // The point is stored so that the lift lands where the press did, even if the button has moved
  // or gone by then.
  heldAt_ = rect->Center();
  engine.GetSystem<gp::Input>().PushPointer(gp::PointerPhase::Down, heldAt_);
  finger_ = Finger::Button;
  heldButton_ = button->Path();
  releaseAt_ = engine.Time().unscaledTime() + 0.05;
}

bool Autopilot::HandlePanels(gp::Engine& engine) {
  UIState* ui = UIState::Current();
  if (!ui) return false;
  auto open = [](const ObjRef& panel) { return panel && panel->activeInHierarchy(); };
  // A tap is still being held, so nothing new is tapped. Tapping again each frame would keep
  // lifting and pressing the finger.
  if (finger_ == Finger::Button)
    return open(ui->RevivePanel) || open(ui->ratePanel) || open(ui->winPanel) ||
           open(ui->failPanel);
  // Without rewarded videos on this platform the revive offer is declined.
  if (open(ui->RevivePanel)) {
    Tap(engine, engine.Find(paths::kReviveNoThanks));
    return true;
  }
  if (open(ui->ratePanel)) {
    Tap(engine, engine.Find(paths::kRateLater));
    return true;
  }
  // Comes before the win panel, so when both are open this one is dealt with first.
  if (open(ui->CongratulationsPanel)) {
    Tap(engine, engine.Find(paths::kCongratulationsBack));
    return true;
  }
  if (open(ui->winPanel)) {
    if (!claimed_) {
      if (gp::GameObject* claim = engine.Find(paths::kWinClaim)) {
        // Set only once the button has been found, so a missing button is looked for again next
        // frame, while a found one is tapped a single time.
        claimed_ = true;
        Tap(engine, claim);
      }
    }
    return true;
  }
  if (open(ui->failPanel)) {
    if (restartAfterLoss_ && !restarted_) {
      if (gp::GameObject* restart = engine.Find(paths::kFailRestart)) {
        restarted_ = true;
        Tap(engine, restart);
      }
    }
    return true;
  }
  return false;
}

void Autopilot::BeforeFrame(gp::Engine& engine) {
  // The counter starts at the largest value, so the very first frame also counts as a new scene
  // and resets the per-match state.
  if (engine.sceneLoadCount() != sceneLoads_) {
    sceneLoads_ = engine.sceneLoadCount();
    finger_ = Finger::Free;
    located_ = false;
    claimed_ = restarted_ = false;
    inTrouble_ = false;
    nextLook_ = 0;
  }
  if (services_.BeforeFrame(engine)) {
    // A service screen that came up over a panel may have swallowed a tap: ask again after.
    claimed_ = restarted_ = false;
    return;
  }
  if (menus_.BeforeFrame(engine)) return;
  if (preFight_.BeforeFrame(engine)) return;
  if (!located_ && !(located_ = Locate(engine))) return;

  const double now = engine.Time().unscaledTime();
  // Must run before the panels are handled: they return early while a button is held, so a tap on
  // a panel would otherwise never be lifted.
  if (finger_ == Finger::Button && now >= releaseAt_) Release(engine);
  if (HandlePanels(engine)) return;
  // Sits ahead of the reaction delay below, because the moving marker has to be checked on every
  // frame.
  if (PlayDefend(engine)) return;
  auto* fk = engine.FindObjectOfType<FKManage>();
  ComboState* combos = ComboState::Current();
  LevelManager* roster = LevelManager::level_Manager.Get();
  gp::GameObject* me = roster ? roster->PlayerFighter() : nullptr;
  gp::GameObject* them = roster ? roster->EnemyFighter() : nullptr;
  const bool fighting = fk && fk->RoundStarted && me && them && me->activeInHierarchy() &&
                        them->activeInHierarchy() && !(combos && !combos->winnerPerson.empty());
  if (!fighting) {
    if (finger_ != Finger::Free) Release(engine);
    return;
  }
  if (finger_ == Finger::Button && now >= releaseAt_) Release(engine);
  if (now < nextLook_) return;
  // Spreads the looks around the reaction time: 0.18 s becomes anything from about 0.126 to 0.234
  // s.
  nextLook_ = now + settings_.reactionSeconds * (0.7 + 0.6 * random_.Value01());

  const float distance = gp::Distance(me->transform().position(), them->transform().position());
  const bool threat = WindingUp(them) && distance < 1.9f;
  auto* myStats = me->GetComponent<User_Stats>();
  auto* theirStats = them->GetComponent<User_Stats>();
  // Stays set until the next scene load, even if health recovers.
  if (myStats && myStats->Health < settings_.troubleBelow) inTrouble_ = true;
  // With a lead of -30, health 50 against 75 (-25) is still loose play, while 40 against 75 (-35)
  // is not.
  const bool loose = !inTrouble_ && myStats && theirStats &&
                     myStats->Health - theirStats->Health > settings_.comfortLead;
  // A lapse comes before the threat is recorded, so an attack missed here can still get its
  // decision at the next look.
  if (loose && random_.Value01() < settings_.looseLapseChance) {
    if (finger_ == Finger::Stick) Release(engine);
    return;
  }
  auto* myAnim = me->GetComponent<gp::Animator>();

  // Each attack seen coming gets one decision, not one per look.
  const std::string theirState =
      them->GetComponent<gp::Animator>()
          ? them->GetComponent<gp::Animator>()->GetCurrentAnimatorStateInfo(0).shortName
          : "";
  if (threat && theirState != lastThreat_) {
    // Recorded before the draw, so a declined defence is not drawn again. At a chance of 0.3,
    // three draws for one attack would add up to about 0.66.
    lastThreat_ = theirState;
    if (random_.Value01() < (loose ? settings_.looseDefendChance : settings_.defendChance)) {
      if (random_.Value01() < settings_.dodgeShare)
        Press(engine, paths::kDodge, 0.08);
      else
        Press(engine, paths::kBlock, 0.7);
      return;
    }
  }
  if (!threat) lastThreat_.clear();
  // A block is kept up while the threat lasts, within its 0.7 s hold, and nothing else is tried
  // meanwhile because that would lift the finger.
  if (finger_ == Finger::Button && heldButton_ == paths::kBlock) {
    if (!threat) Release(engine);
    return;
  }
  if (finger_ == Finger::Button) return;

  if (!loose && PlayWeapons(engine, distance, now)) return;
  // Offered a combo: take it. Worn down in a tag team with a fresher partner: tag out.
  gp::GameObject* combo = engine.Find(paths::kCombo);
  const gp::Button* comboButton = combo ? combo->GetComponent<gp::Button>() : nullptr;
  // The combo button stays on screen, greyed while no combo can start.
  if (!loose && settings_.attacks && comboButton && combo->activeInHierarchy() &&
      comboButton->IsInteractable() && distance < 2.5f && now >= comboRetryAt_) {
    // A tap that starts nothing (a fighter too worn for a throw) is not repeated at once.
    comboRetryAt_ = now + 4.0;
    Press(engine, paths::kCombo, 0.05);
    return;
  }
  if (myStats && myStats->Health < settings_.tagOutHealth && roster) {
    gp::GameObject* partner = At(roster->players, roster->s_playerRand);
    auto* partnerStats = partner ? partner->GetComponent<User_Stats>() : nullptr;
    gp::GameObject* portrait = engine.Find(paths::kPartnerPortrait);
    auto* image = portrait ? portrait->GetComponent<gp::Image>() : nullptr;
    // The partner must be clearly fresher: at health 11 it needs more than 31. The portrait must
    // also be enabled and accept touches.
    if (partner != me && partnerStats && partnerStats->Health > myStats->Health + 20.f && image &&
        image->raycastTarget && image->enabled()) {
      Press(engine, paths::kPartnerPortrait, 0.05);
      return;
    }
  }

  // Low stamina alone is not enough: stamina 15 with health 40 backs off, but with health 10 the
  // fighter keeps going.
  const bool tired = myStats && myStats->Stamina < 20.f && myStats->Health > myStats->Stamina;
  if (tired && distance < 1.6f) {
    Drag(engine, {-1.f, 0.f});  // back off and get the wind back
    return;
  }
  const auto home = StickToMiddle(me);
  if (distance > settings_.engageDistance) {
    // About 15% of the looks veer to one side or the other. Normalising turns (1, 0.4) into about
    // (0.93, 0.37), so the stick is not pushed past its reach.
    const float sway = random_.Value01() < 0.15f ? (random_.Value01() < 0.5f ? -0.4f : 0.4f) : 0.f;
    Drag(engine, glm::normalize(gp::Vec2{1.f, sway}));
    return;
  }
  const bool busy = myAnim && myAnim->GetFloat("Attacking") != 0.f;
  // Only the rest between attacks is used for this walk; once the rest is over, attacking comes
  // first.
  if (home && !busy && now < cooldownUntil_) {
    Drag(engine, *home);
    return;
  }
  // In range with no attack due, the stick has to be let go or the fighter would keep walking.
  if (finger_ == Finger::Stick) Release(engine);
  if (settings_.attacks && !busy && now >= cooldownUntil_ && !(myStats && myStats->Block)) {
    const bool kick = random_.Value01() < settings_.kickShare;
    Press(engine, kick ? paths::kKick : paths::kPunch, 0.05);
    // Nobody presses at machine rhythm: a beat between attacks, much longer when playing loose.
    const double pause = settings_.attackPause + settings_.attackPauseSpread * random_.Value01();
    // By default the rest is 0.6 to 1.4 s, and twelve times that, 7.2 to 16.8 s, in loose play.
    cooldownUntil_ = now + pause * (loose ? settings_.loosePauseFactor : 1.0);
  }
}

}  // namespace grapplore
