/*
 * Runs a match from the waiting time through the fight to the end screen, driving the opening
 * shots, HUD, clock, camera and on-screen buttons along the way. Update calls the steps in a fixed
 * order that matters. MatchSetup turns the run-out wait into RoundStarted, which the clock, the AI
 * switch, the bell and the fist bump wait for. EndRound comes later in the frame and raises
 * RoundEnded once a fighter is down, so MatchSetup acts on it one frame later. The fighters come
 * from the level manager and may be unset, so the steps check for null.
 */
#include "match/fk_manage.h"

#include <cmath>
#include <string>

#include <spdlog/fmt/fmt.h>

#include "common/keys.h"
#include "common/wrestler_names.h"
#include "match/ai_control_input.h"
#include "match/camera_rig.h"
#include "match/ik_control.h"
#include "match/left_android_controller.h"
#include "match/user_stats.h"
#include "moves/combo_state.h"
#include "moves/level_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace grapplore {

namespace {

User_Stats* StatsOf(gp::GameObject* o) {
  return o ? o->GetComponent<User_Stats>() : nullptr;
}

gp::Animator* FighterAnimator(gp::GameObject* fighter) {
  if (User_Stats* s = StatsOf(fighter); s && s->anim) return s->anim.Get();
  return AnimatorOf(fighter);
}

void SetAnimatorEnabled(gp::GameObject* o, bool on) {
  if (gp::Animator* a = AnimatorOf(o)) a->SetEnabled(on);
}

void SetFill(gp::Image* image, float amount) {
  if (image) image->SetFillAmount(amount);
}

// The trailing image closes half of its remaining gap to the fill per second, from either side,
// so damage shows as a shrinking band and a refill as a growing one.
void TrailFill(gp::Image* trailing, float fill, float dt) {
  if (!trailing) return;
  const float gap = trailing->fillAmount() - fill;
  // With trailing 1.0, fill 0.6 and dt 0.02 the gap is 0.4 and the step -0.004, giving 0.996. A
  // refill gives a negative gap and so a positive step.
  if (gap != 0.f) trailing->SetFillAmount(trailing->fillAmount() + gap * -0.5f * dt);
}

void ShowBars(gp::Slider* stamina, gp::Slider* health, const User_Stats& stats) {
  if (stamina) {
    stamina->SetRange(0.f, 100.f);
    stamina->SetValue(stats.Stamina);
  }
  if (health) {
    health->SetRange(0.f, 100.f);
    health->SetValue(stats.Health);
  }
}

void SetFieldOfView(gp::Engine& engine, float fov) {
  if (gp::Camera* cam = gp::Camera::main(engine)) cam->fieldOfView = fov;
}

gp::GameObject* CineTrackerOf(gp::GameObject* fighter) {
  User_Stats* s = StatsOf(fighter);
  return s ? s->CineTracker.Get() : nullptr;
}

// Linear interpolation of rotations along the shorter arc, renormalised.
gp::Quat LerpRotation(const gp::Quat& a, gp::Quat b, float t) {
  t = gp::Clamp01(t);
  // A quaternion and its negation are the same rotation, so a negative dot product means the blend
  // would go the long way round; flipping one operand avoids that.
  if (glm::dot(a, b) < 0.f) b = -b;
  return glm::normalize(gp::Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t,
                                 a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

// Names are UTF-8: spacing goes between code points, never inside one, and only ASCII letters
// change case so other scripts survive untouched.
std::string Spaced(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    out += name[i];
    // A following byte whose top bits are 10 continues the same code point, which holds the space
    // back. "Al" becomes "A l ", with a space after the last letter too.
    const bool nextContinues =
        i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80;
    if (!nextContinues) out += ' ';
  }
  return out;
}

std::string Upper(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

void SetText(gp::Text* t, const std::string& value) {
  if (t) t->text = value;
}

// Counts a scene timer down towards zero; true once it is found at zero.
bool CountDown(float& timer, float dt) {
  // The frame that brings the timer to zero still returns false: 0.01 left with dt 0.02 is stored
  // as 0, and the next call returns true, as do later ones until the timer is set again.
  if (timer > 0.f) {
    timer = std::max(0.f, timer - dt);
    return false;
  }
  timer = 0.f;
  return true;
}

}  // namespace

// The strings given to Invoke, IsInvoking and CancelInvoke below match names registered here, so a
// rename has to change both.
void FKManage::Reflect(gp::ClassInfo& c) {
  c.Method("PunchFunc", &FKManage::PunchFunc)
      .Method("KickFunc", &FKManage::KickFunc)
      .Method("WaitForWhile", &FKManage::WaitForWhile)
      .Method("BlockFunc", &FKManage::BlockFunc)
      .Method("DodgeFunc", &FKManage::DodgeFunc)
      .Method("PunchAnimTrue", &FKManage::PunchAnimTrue)
      .Method("KickAnimTrue", &FKManage::KickAnimTrue)
      .Method("Wait", &FKManage::Wait)
      .Method("DelayForAttackPunch", &FKManage::DelayForAttackPunch)
      .Method("DelayForAttackKick", &FKManage::DelayForAttackKick)
      .Method("StartCine", &FKManage::StartCine)
      .Method("Show1", &FKManage::Show1)
      .Method("Show2", &FKManage::Show2)
      .Method("Show3", &FKManage::Show3)
      .Method("SetUpStamina", &FKManage::SetUpStamina)
      .Method("TimeWorks", &FKManage::TimeWorks)
      .Method("TimeUISetup", &FKManage::TimeUISetup)
      .Method("RoundSetup", &FKManage::RoundSetup)
      .Method("MatchSetup", &FKManage::MatchSetup)
      .Method("EndRound", &FKManage::EndRound)
      .Method("ControlSetup", &FKManage::ControlSetup)
      .Method("StartFriendly", &FKManage::StartFriendly)
      .Method("SetupName", &FKManage::SetupName)
      .Method("MobileInput", &FKManage::MobileInput)
      .Method("StartVoice", &FKManage::StartVoice);
  c.Field("ControlScheme", &FKManage::ControlScheme)
      .Field("LocalPlayer", &FKManage::LocalPlayer)
      .Field("Enemy", &FKManage::Enemy)
      .Field("Player1Name", &FKManage::Player1Name)
      .Field("Player2Name", &FKManage::Player2Name)
      .Field("WaitTimer", &FKManage::WaitTimer)
      .Field("waitTimer2", &FKManage::waitTimer2)
      .Field("NumberOfRounds", &FKManage::NumberOfRounds)
      .Field("RoundStarted", &FKManage::RoundStarted)
      .Field("RoundEnded", &FKManage::RoundEnded)
      .Field("minutes", &FKManage::minutes)
      .Field("seconds", &FKManage::seconds)
      .Field("bellplayed", &FKManage::bellplayed)
      .Field("onHitClick", &FKManage::onHitClick)
      .Field("playerwon", &FKManage::playerwon)
      .Field("AddedReward", &FKManage::AddedReward)
      .Field("Fistbumped", &FKManage::Fistbumped)
      .Field("AppliedName", &FKManage::AppliedName);
}

// Without a roster the references stay as they were; with one, both are replaced on every call, so
// a change of fighter in the roster is picked up by the next fixed step.
void FKManage::ResolveFighters() {
  LevelManager* roster = LevelManager::level_Manager.Get();
  if (!roster) return;
  Enemy = roster->EnemyFighter();
  LocalPlayer = roster->PlayerFighter();
}

void FKManage::Start() {
  ResolveFighters();
  Wait();
  SetFill(playerHealth, 1.f);
  SetFill(enemyHealth, 1.f);
  SetFill(playerHealth_R, 1.f);
  SetFill(enemyHealth_R, 1.f);
  onHitClick = false;
  if (!OnlineReward) Player1Name = "Player Name Offline";
  if (IntroAct) {
    if (gp::Animator* a = FighterAnimator(LocalPlayer)) a->SetTrigger("Intro2");
    if (gp::Animator* a = FighterAnimator(Enemy)) a->SetTrigger("Intro");
  }
  if (!RandomPlayerName.empty())
    Player2Name = RandomPlayerName[static_cast<std::size_t>(
        Random().RangeExclusive(0, static_cast<int>(RandomPlayerName.size())))];
  SetText(Player1NameBanner, Player1Name);
  SetText(Player2NameBanner, Player2Name);
  seconds = 0.f;
  minutes = static_cast<float>(PerRoundTime);
}

void FKManage::FixedUpdate() {
  ResolveFighters();
}

void FKManage::Update() {
  if (CinemeticStart) {
    ResolveFighters();
    StartCine();
  }
  SetUpStamina();
  TimeWorks();
  TimeUISetup();
  RoundSetup();
  MatchSetup();
  EndRound();
  ControlSetup();
  StartFriendly();
  // CountDown stands last so that nameTimer runs only while the match has started and the names
  // are still to be written; SetupName then sets AppliedName, which ends these calls.
  if (MatchStarted && !AppliedName && CountDown(nameTimer, Time().deltaTime())) SetupName();
  // The two control layouts are switched once; a later change of ControlScheme shows on screen
  // only after AppliedControlScheme is cleared, though the input test below reads the scheme every
  // frame.
  if (!AppliedControlScheme) {
    const bool keyboard = ControlScheme == ControlSetUp::Keyboard;
    SetActive(ControlSchemeOBJ, keyboard);
    SetActive(MobileControlOBJ, !keyboard);
    AppliedControlScheme = true;
  }
  if (ControlScheme == ControlSetUp::Mobile) MobileInput();
}

// ---- on-screen controls

void FKManage::PunchFunc(int state) {
  User_Stats* stats = StatsOf(LocalPlayer);
  // onHitClick is shared with KickFunc, so one press locks both buttons. A release, or a press
  // while locked, takes the lower path, which clears the flag and lets CoolDown schedule the
  // unlock: press at 0.0 s, release at 0.1 s, and the next attack is accepted from about 0.6 s.
  if (state == 1 && !onHitClick) {
    if (stats) stats->Punch = true;
    onHitClick = true;
    return;
  }
  if (stats) stats->Punch = false;
  CoolDown();
}

void FKManage::CoolDown() {
  // The re-arm stays where the first release put it: a press during the cool-down neither
  // attacks nor pushes it back, so tapping faster than twice a second still attacks twice a
  // second.
  if (!IsInvoking("WaitForWhile")) Invoke("WaitForWhile", 0.5f);
}

void FKManage::KickFunc(int state) {
  User_Stats* stats = StatsOf(LocalPlayer);
  if (state == 1 && !onHitClick) {
    if (stats) stats->Kick = true;
    onHitClick = true;
    return;
  }
  if (stats) stats->Kick = false;
  CoolDown();
}

void FKManage::WaitForWhile() {
  onHitClick = false;
}

void FKManage::BlockFunc(int state) {
  if (User_Stats* stats = StatsOf(LocalPlayer)) stats->Block = state == 1;
}

void FKManage::DodgeFunc(int state) {
  if (User_Stats* stats = StatsOf(LocalPlayer)) stats->Dodge = state == 1;
}

void FKManage::PunchAnimTrue() {
  SetAnimatorEnabled(_Punch, true);
  Invoke("Wait", 0.3f);
}

void FKManage::KickAnimTrue() {
  SetAnimatorEnabled(_Kick, true);
  Invoke("Wait", 0.3f);
}

void FKManage::Wait() {
  SetAnimatorEnabled(_Punch, false);
  SetAnimatorEnabled(_Kick, false);
}

void FKManage::DelayForAttackPunch() {
  if (User_Stats* stats = StatsOf(LocalPlayer)) stats->Punch = false;
}

void FKManage::DelayForAttackKick() {
  if (User_Stats* stats = StatsOf(LocalPlayer)) stats->Kick = false;
}

// ---- the opening shots

void FKManage::StartCine() {
  // Called every frame while CinemeticStart is set, and moves on one shot at a time: Show1 at
  // once, Show2 about 3 s later, Show3 about 3 s after that. The ShowCam flags hold the position
  // in the sequence, so they must be cleared to play it again.
  if (!MatchStarted) return;
  if (!ShowCam1) {
    Show1();
    return;
  }
  if (!ShowCam2) {
    // One pending call stands for the first one scheduled; later frames add nothing.
    if (!IsInvoking("Show2")) Invoke("Show2", 3.f);
    return;
  }
  CancelInvoke("Show2");
  if (!ShowCam3) {
    if (!IsInvoking("Show3")) Invoke("Show3", 3.f);
  } else {
    CancelInvoke("Show3");
  }
}

void FKManage::Show1() {
  if (CameraScript) CopyPose(CineTrackerOf(LocalPlayer), CameraScript->GameCamera);
  ShowCam1 = true;
  SetActive(GameScreenUI, false);
  SetFieldOfView(engine(), 35.f);
}

void FKManage::Show2() {
  if (CameraScript) CopyPose(CineTrackerOf(Enemy), CameraScript->GameCamera);
  ShowCam2 = true;
}

void FKManage::Show3() {
  if (CameraScript) CopyPose(CameraScript->MainCamHolder, CameraScript->GameCamera);
  ShowCam3 = true;
  SetActive(GameScreenUI, true);
  SetFieldOfView(engine(), 45.f);
}

// ---- HUD and clock

void FKManage::SetUpStamina() {
  const float dt = Time().deltaTime();
  if (User_Stats* player = StatsOf(LocalPlayer)) {
    ShowBars(StaminaBar, HealthBar, *player);
    SetFill(playerHealth, player->Health / 100.f);
    if (playerHealth) TrailFill(playerHealth_R, playerHealth->fillAmount(), dt);
  }
  if (User_Stats* enemy = StatsOf(Enemy)) {
    ShowBars(EnemySBar, EnemyHBar, *enemy);
    SetFill(enemyHealth, enemy->Health / 100.f);
    if (enemyHealth) TrailFill(enemyHealth_R, enemyHealth->fillAmount(), dt);
  }
}

void FKManage::TimeWorks() {
  // Runs only inside a started round with time left. From 3:00 a 0.02 s frame gives seconds -0.02,
  // which the loop turns into 2 minutes and 59.98 seconds; a 70 s step takes two passes and leaves
  // 1:50.
  if (!RoundStarted || !(minutes > 0.f || seconds > 0.f)) return;
  seconds -= Time().deltaTime();
  // A minute has sixty seconds: what a frame takes past zero comes off the next minute.
  while (seconds < 0.f && minutes > 0.f) {
    seconds += 60.f;
    minutes -= 1.f;
  }
  // Run out, the clock holds at zero; running out decides nothing.
  if (!(minutes > 0.f) && !(seconds > 0.f)) minutes = seconds = 0.f;
}

std::string FKManage::ClockText(float minutes, float seconds) {
  const double left = static_cast<double>(minutes) * 60.0 + static_cast<double>(seconds);
  // A count-down shows the second it is in: 2:59.4 left reads 3:00, and 0:00 only once time is up.
  const long long shown =
      std::isfinite(left) && left > 0.0 ? static_cast<long long>(std::ceil(left)) : 0;
  // With 65 seconds shown this gives 1:05, the padding keeping two digits. A time that is not
  // finite was mapped to 0 above, because converting it to an integer is undefined.
  return fmt::format("{}:{:02}", shown / 60, shown % 60);
}

void FKManage::TimeUISetup() {
  // EndRound raises RoundEnded later in Update, so this sees the value left by the frame before
  // and keeps the last written time on screen while a fighter is down.
  if (RoundEnded) return;
  if (Timer) Timer->text = ClockText(minutes, seconds);
}

// ---- round flow

void FKManage::EaseCamera(const gp::Vec3& position, gp::GameObject* rotationSource) {
  if (!CamStore) return;
  gp::Transform& t = CamStore->transform();
  // Covers 1% of the remaining distance per call whatever the frame time, so after about 69 calls
  // half of it is left; more frames per second bring the camera in sooner.
  t.SetLocalPosition(gp::Lerp(t.localPosition(), position, 0.01f));
  if (rotationSource)
    t.SetLocalRotation(
        gp::Slerp(t.localRotation(), rotationSource->transform().localRotation(), 0.01f));
}

void FKManage::RoundSetup() {
  User_Stats* player = StatsOf(LocalPlayer);
  AIControlInput* ai = Enemy ? Enemy->GetComponent<AIControlInput>() : nullptr;
  if (!RoundStarted) {
    if (player) player->SetInput = false;
    if (ai) ai->SetEnabled(false);
    EaseCamera(StartUp, StartUpRot);
    return;
  }
  if (ShowCamboCamera1) EaseCamera(Combo1Pos, Combo1Rot);
  if (ShowComboCamera2)
    EaseCamera(Combo2Pos, Combo2Rot);
  else
    EaseCamera(GamePos, GameRot);
  if (player) player->SetInput = true;
  if (ai) ai->SetEnabled(true);
  if (!bellplayed && StartingBell) {
    spdlog::info("Bell rings");
    if (keys::Sound.IsOn(Prefs())) {
      PlaySound(StartingBell);
      Invoke("StartVoice", 1.8f);
    }
    // Set even with sound off, so turning sound on during the round does not ring a late bell; the
    // bell and voice come once unless this is cleared.
    bellplayed = true;
  }
}

void FKManage::MatchSetup() {
  const float dt = Time().deltaTime();
  // With NumberOfRounds at 1, the first frame that finds RoundEnded spends the round, dropping the
  // count to 0. While a fighter stays down EndRound raises the flag again in the same frame, and
  // the next frame falls through to the match-end branch below.
  if (RoundEnded && NumberOfRounds != 0) {
    NumberOfRounds -= 1;
    WaitTimer = 5.f;
    RoundEnded = false;
    roundAnnounced_ = false;
    return;
  }
  if (RoundEnded) {
    RoundStarted = false;
    RoundEnded = false;
    if (playerwon && !AddedReward) {
      for (bool reward : {OfflineReward, OnlineReward}) {
        if (!reward) continue;
        if (keys::Sound.IsOn(Prefs())) PlaySound(StartingBell);
        AddedReward = true;
      }
    }
    // waitTimer2 drops only in this branch, from 5 s by default. leaving_ keeps the scene load to
    // a single request, should further frames run before the scene changes.
    if (CountDown(waitTimer2, dt) && !OnlineReward && !leaving_) {
      leaving_ = true;
      engine().LoadScene(0);
    }
    return;
  }
  if (NumberOfRounds == 0) return;
  // WaitTimer stays at zero through the round, so this is true on later frames too;
  // roundAnnounced_ limits the count and the log line to the first.
  if (CountDown(WaitTimer, dt)) {
    RoundStarted = true;
    if (!roundAnnounced_) {
      roundAnnounced_ = true;
      ++roundNumber_;
      spdlog::info("Round {} starts: {} vs {}", roundNumber_,
                   LocalPlayer ? RingName(LocalPlayer->name()) : std::string("?"),
                   Enemy ? RingName(Enemy->name()) : std::string("?"));
    }
  }
}

void FKManage::EndRound() {
  User_Stats* enemy = StatsOf(Enemy);
  User_Stats* player = StatsOf(LocalPlayer);
  if (!enemy || !player) return;
  if (player->Alive && enemy->Alive) {
    RoundEnded = false;
    SetActive(EndScreenUI, false);
    if (RoundStarted) {
      SetActive(GameScreenUI, true);
      ComboState* cm = ComboState::Current();
      if (cm && cm->cameraPivot && cm->cameraPivot->activeInHierarchy())
        SetFieldOfView(engine(), cm->cameraViewValue);
    }
    return;
  }
  RoundEnded = true;
  SetActive(EndScreenUI, true);
  SetActive(GameScreenUI, false);
  SetFieldOfView(engine(), 40.f);
  gp::GameObject* camera = CameraScript ? CameraScript->GameCamera.Get() : nullptr;
  if (!player->Alive) CopyPose(CineTrackerOf(Enemy), camera);
  // Tested second, so with both fighters down in the same frame the player counts as the winner
  // and the camera takes the player's tracker.
  if (!enemy->Alive) {
    playerwon = true;
    CopyPose(CineTrackerOf(LocalPlayer), camera);
  }
}

// Runs after RoundSetup in Update, so this value is the one that stands at the end of these steps:
// true for the keyboard scheme and false for touch.
void FKManage::ControlSetup() {
  if (User_Stats* player = StatsOf(LocalPlayer))
    player->SetInput = ControlScheme == ControlSetUp::Keyboard;
}

void FKManage::StartFriendly() {
  User_Stats* enemy = StatsOf(Enemy);
  User_Stats* player = StatsOf(LocalPlayer);
  if (!RoundStarted || !enemy || !player || !FriendlyStart) return;
  IKControl* playerIK = LocalPlayer->GetComponent<IKControl>();
  IKControl* enemyIK = Enemy->GetComponent<IKControl>();
  // Clears the hand targets on every frame of a started round after the bump, so a left-hand
  // target set elsewhere does not last while FriendlyStart is on.
  if (Fistbumped) {
    if (playerIK) playerIK->leftHandObj = nullptr;
    if (enemyIK) enemyIK->leftHandObj = nullptr;
    return;
  }
  const float apart =
      gp::Distance(LocalPlayer->transform().position(), Enemy->transform().position());
  const bool attacking = player->Punch || player->Kick || enemy->Punch || enemy->Kick;
  // Hands reach for the fist targets while the fighters stand apart. With BumpDistance 1.5 and a
  // gap of 3.0 the bump stays pending; closing to 1.4, or any punch or kick, falls through and
  // ends it, and the next frame releases the hands.
  if (apart > BumpDistance) {
    if (playerIK) playerIK->leftHandObj = fistTarget1;
    if (enemyIK) enemyIK->leftHandObj = fistTarget2;
    if (!attacking) return;
  }
  Fistbumped = true;
}

void FKManage::SetupName() {
  if (OnlineReward) {
    if (LocalPlayer) Player1Name = LocalPlayer->name();
    if (Enemy) Player2Name = Enemy->name();
  }
  std::string spaced1 = Spaced(Player1Name);
  std::string spaced2 = Spaced(Player2Name);
  // Spaced leaves a trailing space, so "Al" reads "A L (AI)" once upper-cased.
  if (LocalPlayer && LocalPlayer->GetComponent<AIControlInput>()) spaced1 += "(AI)";
  if (Enemy && Enemy->GetComponent<AIControlInput>()) spaced2 += "(AI)";
  SetText(Player1NameUI, Upper(spaced1));
  SetText(Player2NameUI, Upper(spaced2));
  SetText(Player1NameUI2, Upper(Player1Name));
  SetText(Player2NameUI2, Upper(Player2Name));
  AppliedName = true;
}

void FKManage::MobileInput() {
  if (!LocalPlayer || !Enemy) {
    spdlog::warn("LocalPlayer or Enemy is not assigned.");
    return;
  }
  gp::Transform& me = LocalPlayer->transform();
  // The turn below covers a share of 5 times the frame time: 0.1 of the way at 0.02 s, and the
  // whole way from 0.2 s up, where the share is clamped to 1.
  const gp::Vec3 toEnemy = Enemy->transform().position() - me.position();
  // A direction this short has no meaningful heading; turning towards it would spin at random.
  if (glm::length(toEnemy) > 0.00001f)
    me.SetRotation(LerpRotation(me.rotation(), gp::LookRotation(glm::normalize(toEnemy)),
                                5.f * Time().deltaTime()));
  User_Stats* stats = StatsOf(LocalPlayer);
  if (!stats) return;
  gp::Vec3 stick = LeftAndroidController::Direction();
  // A keyboard beside the touch controls (the desktop window): the movement keys steer while
  // the stick is idle, J and K press punch and kick as their buttons do.
  const gp::Input& keys = engine().GetSystem<gp::Input>();
  if (stick.x == 0.f && stick.y == 0.f)
    stick = {keys.GetAxis("Horizontal"), keys.GetAxis("Vertical"), 0.f};
  // The keys go through the button handlers, so they share their lock and cool-down.
  if (keys.GetButtonDown("Punch")) PunchFunc(1);
  if (keys.GetButtonUp("Punch")) PunchFunc(0);
  if (keys.GetButtonDown("Kick")) KickFunc(1);
  if (keys.GetButtonUp("Kick")) KickFunc(0);
  stats->Speed = -stick.y;
  stats->Dir = stick.x;
  if (stats->Speed != 0.f || stats->Dir != 0.f)
    if (gp::Animator* a = FighterAnimator(LocalPlayer)) a->SetInteger("PlayerTaunt", 0);
}

void FKManage::StartVoice() {
  PlaySound(fightSound);
}

void FKManage::PlaySound(const gp::AudioClipPtr& clip) {
  if (!clip) return;
  engine().GetSystem<gp::AudioSystem>().PlayClipAtPoint(clip, transform().position(), 1.f);
}

}  // namespace grapplore
