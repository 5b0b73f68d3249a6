#pragma once
// The hub of the fight's scripted moves: it swaps the fighters for their combo actors. Its flags,
// what the fighters, the AI, the cameras and the panels read, are its base ComboState
// (moves/combo_state.h), the header other folders include for them.
#include <optional>
#include <string>
#include <vector>

#include "common/types.h"
#include "moves/combo_state.h"

namespace gp {
class TweenPosition;
class TweenRotation;
}  // namespace gp

namespace grapplore {

class ComboManager : public gp::Component, public ComboState {
  GP_COMPONENT(ComboManager)

 public:
  std::vector<ControllerPtr> playerCombos_Animator;
  std::vector<ControllerPtr> enemiesCombos_Animator;
  std::vector<ControllerPtr> comboPlayersAnimator;
  std::vector<ControllerPtr> comboEnemiesAnimator;
  ObjRef secondE_Hint;
  ObjRef p2Player;
  ObjRef hint;
  ControllerPtr entry, entryRev;
  ControllerPtr hammerAttack, hammerAttackRev;
  ObjRef ring, rope;
  gp::AudioClipPtr hammerPain, chairTableAttackSound, onGroundSound, throwSound, pickSound,
      _throwSound;
  gp::AudioClipPtr youWin, youLoose;  // the result voice after the closing count
  ControllerPtr winner, loser;
  ControllerPtr chairTableAttack, chairTableAttackRev;
  ControllerPtr HandTouch, EntryAfterHandTouch, idleState;
  ObjRef hammerAttackButton;
  ObjRef playerComboButton;
  ObjRef tempPos, tempPos_E;
  ObjRef _Camera;
  ObjList roundEndPoints;
  /// The chair, the table and the stairs standing at ringside, in that order.
  ObjList groundWeapons;
  /// Seconds after a furniture attack before the next standing item is offered.
  float groundWeaponDelay = 12.f;

  static inline gp::Ref<ComboManager> cm_Instance;

  gp::Ref<gp::TweenRotation> rot;
  gp::Ref<gp::TweenPosition> pos;
  gp::Vec3 lastPos{0.f}, lastRot{0.f};

  static void Reflect(gp::ClassInfo& c);

  void Awake() override;
  void Start() override;
  void Update() override;

  // Actor swap and fighter restore, shared by every scripted sequence.
  void ActorSwap();
  void FighterRestore();

  // Combos and taunts.
  void OnComboClick(const std::string& comboPerson);
  void EnemyComboTurnOn();
  void OnComboAttackVfx();
  void OnComboEffect();
  void Vibrate();
  void DisableAnimator();
  void WaitForPause();
  void onAnimationComplete();
  void OnTauntCall();
  void WaitForHammer();
  void PlayerTauntDelay();
  void EnemyTaunt();
  void PlayerComboButtonNonIteractive(float t);
  void AnimationSpeedSlower();
  void AnimationSpeedFaster();
  void CameraZoomOut();
  void CameraZoomIn();
  void LookAtTarget() {}

  // Tag-in and round end.
  void TrueForUpdate();
  void SecondPlayerCall();
  void SecondEnemyCall();
  void OnHandTouchPlayer();
  void OnHandTouchEnemy();
  void SP_Entry();
  void SE_Entry();
  void RoundEnd(const std::string& winner);
  void WaitForLoser();

  // Hammer and furniture.
  void HammerAttack(const std::string& HammerAttackPerson);
  void EnemyDelayForAttack();
  void AttackByEnemy();
  void WaitForHammerAttack();
  void PainByHammer();
  void ChairTableAttack(const std::string& HammerAttackPerson);
  void AttackCallFunc_Enemy();
  void OnAttackComplete();
  /// Puts one ringside item still standing within both fighters' reach.
  void EnableRandomGroundWeapon();
  /// A defend broke the opponent's combo: what its end step would have reset.
  void OnComboBroken();

  /// The space a camera close-up's target is given in (the pose of a scene "CloseUpFrame").
  struct CloseUpFrame {
    gp::Vec3 at;
    gp::Quat rotation;
  };

 private:
  gp::Coroutine DelayForCombo(std::string person);
  gp::Coroutine PlayerComboButtonIteractive(float time);
  /// Tweens the match camera to a close-up target. The targets are given in the space of
  /// `frame` (the scene places one child "CloseUpFrame" by each tag spot and round-end stage,
  /// framing what the close-up shows); without one, in the camera's parent's space.
  void CameraCloseUp(const gp::Vec3& position, const gp::Vec3& rotation,
                     std::optional<CloseUpFrame> frame = std::nullopt);
  void CameraReturn();
  std::optional<CloseUpFrame> RoundEndFrame(gp::GameObject* staged);
  void PlaySound(const gp::AudioClipPtr& clip);
  void RoundEndContact();
  void EndFurnitureAttack();

  bool roundEnded_ = false;     // RoundEnd acts once per match
  bool comboStarting_ = false;  // between a combo's start and its swap
  unsigned comboTicket_ = 0;    // the combo whose timer may still release the fighters
};

}  // namespace grapplore
