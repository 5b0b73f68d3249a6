#pragma once
// The one place where health is lost and a knock-out is detected.
#include <string>

#include "common/types.h"

namespace grapplore {

class User_Stats;

class HitReaction : public gp::Component {
  GP_COMPONENT(HitReaction)

 public:
  bool SlowmotionKO = true;
  gp::Ref<User_Stats> U_S;
  gp::AnimatorStateInfo stateInfo;
  float DistanceToReact = 0.5f;
  ClipList HitSFXlow;
  ClipList BlockSFXlow;
  gp::AudioClipPtr HardHitBoom;
  bool appliedSlowmo = false;
  bool AllowHit = false;
  bool Online = false;
  float Damage = 0.f;
  bool hitHappend = false;
  float Stamina = 0.f;
  std::string name;
  ObjRef leftPunchHit, rightPunchHit, leftKickHit, rightKickHit;

  static void Reflect(gp::ClassInfo& c);

  void Start() override;
  void Update() override;

  void TakeDamage(float damage);
  void TakeStamina(float damage);
  void SetDamage(float hitDamage);
  void HitReact(int hitID);
  void InitiationOfParticle(const std::string& hitPoint);
  void WaitForBell();
  void StopSlowMo();
  void WinLoosePanel();
  void Wait();
  void DelayForWhile();
  void DelayForWhileEnemy();
  void DelayForWhilePlayer();
  void SetupHealth();

  /// The in-match panel the knock-out asked for ("onFail" or "onLevelComplete"), empty before.
  const std::string& requestedPanel() const { return requestedPanel_; }

 private:
  // Where the in-match panels are opened from.
  void OpenFailPanel();
  void OpenLevelCompletePanel();
  bool SoundOn() const;
  void StartSlowMotion();
  void FlashShownBody(float strength);
  gp::AudioClipPtr PickClip(const ClipList& clips);
  void PlayAtMe(const gp::AudioClipPtr& clip, float volume);

  bool knockedOut_ = false;
  std::string requestedPanel_;
};

}  // namespace grapplore
