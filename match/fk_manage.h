#pragma once
// The match manager: round wait and start, clock, HUD, the touch hookup and the buttons.
#include <string>
#include <vector>

#include "common/types.h"

namespace gp {
class Slider;
class Image;
class Text;
}  // namespace gp

namespace grapplore {

class CameraRig;

enum class ControlSetUp { Keyboard = 0, Mobile = 1 };

class FKManage : public gp::Component {
  GP_COMPONENT(FKManage)

 public:
  ControlSetUp ControlScheme = ControlSetUp::Mobile;
  bool IntroAct = false;
  bool OfflineReward = true;
  bool OnlineReward = false;
  bool AddedReward = false;
  bool playerwon = false;
  bool FriendlyStart = true;
  float BumpDistance = 1.5f;
  ObjRef fistTarget1, fistTarget2;
  bool Fistbumped = false;
  ObjRef LocalPlayer, Enemy;
  ObjRef _Punch, _Kick;
  std::string Player1Name, Player2Name;
  std::vector<std::string> RandomPlayerName;
  bool CinemeticStart = false;
  float WaitTimer = 5.f;
  float waitTimer2 = 5.f;
  int NumberOfRounds = 1;
  int PerRoundTime = 3;
  bool MatchStarted = true;
  bool RoundStarted = false, RoundEnded = false;
  gp::AudioClipPtr StartingBell, fightSound;
  bool bellplayed = false;
  bool onHitClick = false;
  gp::Ref<CameraRig> CameraScript;
  ObjRef CamStore;
  gp::Vec3 StartUp{0.f};
  ObjRef StartUpRot;
  gp::Vec3 GamePos{0.f};
  ObjRef GameRot;
  gp::Vec3 Combo1Pos{0.f};
  ObjRef Combo1Rot;
  gp::Vec3 Combo2Pos{0.f};
  ObjRef Combo2Rot;
  float seconds = 0.f, minutes = 0.f;
  gp::Ref<gp::Text> Player1NameBanner, Player2NameBanner;
  gp::Ref<gp::Slider> StaminaBar, EnemySBar, HealthBar, EnemyHBar;
  gp::Ref<gp::Image> playerHealth, enemyHealth;
  gp::Ref<gp::Image> playerHealth_R, enemyHealth_R;
  gp::Ref<gp::Text> Player1NameUI, Player2NameUI, Player1NameUI2, Player2NameUI2;
  gp::Ref<gp::Text> Timer;
  ObjRef EndScreenUI, GameScreenUI;
  ObjRef ControlSchemeOBJ, MobileControlOBJ;
  bool ShowCam1 = false, ShowCam2 = false, ShowCam3 = false;
  bool ShowCamboCamera1 = false, ShowComboCamera2 = false;
  bool AppliedName = false, AppliedControlScheme = false;
  float nameTimer = 2.f;

  static void Reflect(gp::ClassInfo& c);

  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  // On-screen controls: 1 pressed, anything else released.
  void PunchFunc(int state);
  void KickFunc(int state);
  void WaitForWhile();
  void BlockFunc(int state);
  void DodgeFunc(int state);
  void PunchAnimTrue();
  void KickAnimTrue();
  void Wait();
  void DelayForAttackPunch();
  void DelayForAttackKick();

  void StartCine();
  void Show1();
  void Show2();
  void Show3();
  void SetUpStamina();
  void TimeWorks();
  void TimeUISetup();
  void RoundSetup();
  void MatchSetup();
  void EndRound();
  void ControlSetup();
  void StartFriendly();
  void SetupName();
  void MobileInput();
  void StartVoice();

  /// The time left as "m:ss", counting whole seconds up (2:59.4 left is "3:00"); "0:00" once out.
  static std::string ClockText(float minutes, float seconds);

 private:
  void ResolveFighters();
  /// Schedules the re-arm of the punch and kick buttons unless one is pending.
  void CoolDown();
  void EaseCamera(const gp::Vec3& position, gp::GameObject* rotationSource);
  void PlaySound(const gp::AudioClipPtr& clip);

  int roundNumber_ = 0;          // for the transcript line
  bool roundAnnounced_ = false;  // this round's start has been logged
  bool leaving_ = false;         // the match-end scene load has been asked for
};

}  // namespace grapplore
