/*
 * Builds the home screen and the panels that open over it: profile, coin ladder, promotions,
 * settings and exit. The root object carries the long-lived components, while the canvas holds
 * what is seen; tables of rows give each button its place and the method it calls by name. The
 * build order matters, because the balance text must exist before the reward manager receives it,
 * and the panels before they are put on top. The close and back buttons gathered on the way end up
 * in one list for the back key.
 */
#include <spdlog/spdlog.h>

#include "platform/services/settings.h"
#include "platform/ui/ui.h"
#include "progress/avatar.h"
#include "progress/exit_out.h"
#include "progress/main_menus.h"
#include "progress/mainmenu.h"
#include "progress/panel_switch.h"
#include "progress/reward_coin_buttons.h"
#include "scenes/menu_parts.h"
#include "scenes/scenes.h"
#include "services/cross_promotion.h"
#include "services/icon_promotions.h"
#include "services/reward_manager_applovin.h"
#include "services/share_app.h"

namespace grapplore {

namespace {

using kit::kCentre;
using menu_parts::LabelledButton;

// One row of a button table. Unlike the kit's ButtonRow it carries a written label and a full
// Place, and its method is looked up by name on the component given to Buttons.
struct MenuButton {
  const char* name;
  const char* label;
  kit::Place at;
  const char* method;
};

// The home screen: the big way in at the centre, the pages along the bottom.
const MenuButton kHomeButtons[] = {
    {"Play", "PLAY", {kCentre, {0, 60}, {560, 190}}, "Play"},
    {"Modes", "MODES", {kCentre, {0, -170}, {440, 140}}, "ModeSelecion"},
    {"Settings", "SETTINGS", {kCentre, {-750, -420}, {270, 130}}, "OnSetting"},
    {"RateUs", "RATE US", {kCentre, {-450, -420}, {270, 130}}, "RateUs"},
    {"Privacy", "PRIVACY", {kCentre, {450, -420}, {270, 130}}, "Privacy"},
    {"Exit", "EXIT", {kCentre, {750, -420}, {270, 130}}, "onClickExit"},
};

// Each switch pair shares a place: only the one that changes the current state shows.
const MenuButton kSettingButtons[] = {
    {"MusicOff", "MUSIC: ON", {kCentre, {-260, 80}, {440, 150}}, "MusicOff"},
    {"MusicOn", "MUSIC: OFF", {kCentre, {-260, 80}, {440, 150}}, "MusicOn"},
    {"SoundOff", "SOUND: ON", {kCentre, {260, 80}, {440, 150}}, "SoundOff"},
    {"SoundOn", "SOUND: OFF", {kCentre, {260, 80}, {440, 150}}, "SoundOn"},
    {"Back", "BACK", {kCentre, {0, -200}, {340, 130}}, "SettingBack"},
};

// The order is relied on: the back key's list takes the second row, NO, by its index.
const MenuButton kExitButtons[] = {
    {"Yes", "YES", {kCentre, {-230, 120}, {340, 140}}, "onClickYes"},
    {"No", "NO", {kCentre, {230, 120}, {340, 140}}, "onClickNo"},
    {"MoreGames", "MORE GAMES", {kCentre, {0, -80}, {460, 130}}, "Crossonpromotion"},
};

constexpr int kAvatars = 4;
constexpr int kFlags = 4;
// One greeting for each flag, in the order of the flag sprites; the array's size is tied to
// kFlags, and a missing text would be a null pointer.
const char* const kGreetingTexts[kFlags] = {"HELLO!", "HOLA!", "BONJOUR!", "CIAO!"};

// Numbers the sprite names from 0: the stem "flag_" with a count of 4 gives "flag_0" to "flag_3".
// The number is also the index the profile buttons pass on.
std::vector<std::string> Sprites(const char* stem, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

// Keeps the order of the rows in its result. Callers take switches and back buttons from it by
// position, so moving a row in a table means checking the indices in BuildMainMenu.
std::vector<gp::Button*> Buttons(kit::Kit& b, gp::GameObject* parent, gp::Component* target,
                                 std::span<const MenuButton> rows) {
  std::vector<gp::Button*> out;
  for (const MenuButton& r : rows)
    out.push_back(LabelledButton(b, r.name, parent, r.at, r.label, target, r.method));
  return out;
}

/// The badge at the top left (tap it to edit the profile) and the profile panel it opens.
void BuildProfile(kit::Kit& b, gp::GameObject* root, gp::GameObject* canvas) {
  // The badge sits on the root and not on the panel, which starts hidden.
  auto* badge = root->AddComponent<mainmenu>();
  badge->charctersImg = Sprites("avatar_", kAvatars);
  badge->flagimages = Sprites("flag_", kFlags);

  gp::Button* open = b.Button("Profile", canvas, {kCentre, {-700, 290}, {460, 150}},
                              "profile_badge", badge, "OpenProfile");
  gp::GameObject* o = &open->gameObject();
  badge->CharctImg = b.Picture("Avatar", o, {kCentre, {-160, 0}, {120, 120}}, "avatar_0");
  badge->nameText = b.Label("Name", o, {kCentre, {40, 20}, {260, 60}}, "", 40);
  badge->flagimage = b.Picture("Flag", o, {kCentre, {40, -40}, {80, 50}}, "flag_0");

  // No calls are bound to the panel's opening here, so the list is empty; the badge is given the
  // panel below and has OpenProfile as its way in.
  gp::GameObject* panel = b.Panel("ProfilePanel", canvas, "PROFILE", badge, {});
  panel->AddComponent<PanelSwitch>();
  auto* avatar = panel->AddComponent<Avatar>();
  // Both components get the same lists, so that an avatar or flag index means the same picture on
  // the badge and in the panel.
  avatar->charctersImg = badge->charctersImg;
  avatar->flagsprit = badge->flagimages;
  badge->AwatarSelect = panel;

  // The name, with the chosen avatar and flag beside it.
  avatar->CharctImg =
      b.Picture("AvatarPreview", panel, {kCentre, {-620, 220}, {150, 150}}, "avatar_0");
  avatar->flagimage = b.Picture("FlagPreview", panel, {kCentre, {620, 220}, {150, 100}}, "flag_0");
  gp::GameObject* nameField = b.Widget("NameInput", panel, {kCentre, {0, 220}, {700, 120}});
  nameField->AddComponent<gp::Image>()->sprite = "input_field";
  auto* field = nameField->AddComponent<gp::InputField>();
  field->characterLimit = Avatar::kNameLimit;
  b.Label("Text", nameField, {kCentre, {0, 0}, {660, 100}}, "", 48);
  // The listener holds a reference that it tests before each call, not a bare pointer, as the
  // field's event may outlast the Avatar component.
  field->onValueChanged.AddListener([panel = gp::Ref<Avatar>(avatar)](const std::string&) {
    if (panel) panel->CheckState();
  });
  avatar->InputField = field;

  // The avatars' centres run from -690 to -150 and the flags' from 150 to 690, in steps of 180.
  // With tiles 150 wide that leaves 30 between neighbours and 150 between the two groups; a fifth
  // avatar would land at 30 and run into the flags.
  for (int i = 0; i < kAvatars; ++i)
    avatar->CharacterImg.push_back(
        b.Button("Avatar" + std::to_string(i), panel,
                 {kCentre, {-690 + 180 * static_cast<float>(i), 40}, {150, 150}},
                 badge->charctersImg[static_cast<std::size_t>(i)], avatar, "GetCharct", i));
  for (int i = 0; i < kFlags; ++i)
    avatar->flagimages.push_back(
        b.Button("Flag" + std::to_string(i), panel,
                 {kCentre, {150 + 180 * static_cast<float>(i), 40}, {150, 150}},
                 badge->flagimages[static_cast<std::size_t>(i)], avatar, "GetFlag", i));
  // The ticks are made after both loops because they are children of the first avatar and the
  // first flag, matching the pictures the previews start with. A 50 wide tick set 25 in from the
  // corner sits flush with the tile's edges.
  avatar->tickcharct = &b.Picture("Tick", &avatar->CharacterImg[0]->gameObject(),
                                  {kit::kTopRight, {-25, -25}, {50, 50}}, "tick")
                            ->gameObject();
  avatar->tickflag = &b.Picture("Tick", &avatar->flagimages[0]->gameObject(),
                                {kit::kTopRight, {-25, -25}, {50, 50}}, "tick")
                          ->gameObject();
  for (int i = 0; i < kFlags; ++i) {
    gp::Image* greeting = b.Picture("Greeting" + std::to_string(i), panel,
                                    {kCentre, {0, -110}, {700, 90}}, "greeting_frame");
    b.Label("Text", &greeting->gameObject(), {kCentre, {0, 0}, {680, 80}}, kGreetingTexts[i], 52);
    // The greetings lie on top of each other in one place, so only one may be active; the first
    // goes with flag_0, which the preview shows at the start.
    greeting->gameObject().SetActive(i == 0);
    avatar->greetings.push_back(greeting);
  }
  avatar->slider = b.Bar("Progress", panel, {kCentre, {-300, -230}, {700, 50}});
  // Replaces the bar's 0 to 100 range with a fraction and empties it, since Bar starts full.
  avatar->slider->SetRange(0.f, 1.f);
  avatar->slider->SetValueWithoutNotify(0.f);
  avatar->rank = b.Label("Rank", panel, {kCentre, {450, -230}, {360, 80}}, "RANK 01", 52);
  avatar->ContinueBtn = &LabelledButton(b, "Continue", panel, {kCentre, {0, -390}, {420, 140}},
                                        "CONTINUE", avatar, "ContinueAvatar")
                             ->gameObject();
}

// The maker's other games the promotions show: a name for the picture, the store page.
struct Promoted {
  // A sprite name, used for both the carousel's button and the changing icon.
  const char* icon;
  const char* link;
};
constexpr Promoted kPromoted[] = {
    {"promo_karate", "https://store.grapplore.example/apps/karate-kungfu"},
    {"promo_football", "https://store.grapplore.example/apps/football"},
    {"promo_aeroplane", "https://store.grapplore.example/apps/aeroplane"},
};
// SHARE and MORE GAMES fill the gap in the bottom row of kHomeButtons between RATE US at -450 and
// PRIVACY at 450. The centres are 300 apart and the buttons 270 wide, so a wider one would soon
// touch its neighbour.
constexpr kit::Place kShare{kCentre, {-150, -420}, {270, 130}};
constexpr kit::Place kMoreGames{kCentre, {150, -420}, {270, 130}};

/// SHARE, with the share sheet's text from the settings.
void BuildShare(kit::Kit& b, gp::GameObject* root, gp::GameObject* canvas) {
  auto* share = root->AddComponent<ShareApp>();
  const gp::Settings& s = b.engine.GetSystem<gp::Settings>();
  // The component's own subject is passed as the fallback, so it stays when the setting is absent;
  // the body falls back to the store page's link.
  share->subject = s.GetString("share.subject", share->subject);
  share->body = s.GetString("share.body", s.GetString("links.storePage"));
  LabelledButton(b, "Share", canvas, kShare, "SHARE", share, "shareText");
}

/// MORE GAMES and the panel it opens: the carousel of the other games, one at a time, and the
/// icon that changes at random; each opens its game's store page. Returns the panel's close.
gp::Button* BuildPromotions(kit::Kit& b, gp::GameObject* canvas) {
  // There is no target and no opening call: the PanelSwitch on the panel itself answers the open
  // and close buttons.
  gp::GameObject* panel = b.Panel("PromotionsPanel", canvas, "MORE GAMES", nullptr, {});
  auto* toggle = panel->AddComponent<PanelSwitch>();
  LabelledButton(b, "MoreGames", canvas, kMoreGames, "MORE GAMES", toggle, "Open");
  auto* carousel = panel->AddComponent<CrossPromotion>();
  // The index passed to the click is the entry's position in CrossPromo, so buttons and entries
  // must be added in the same order. The buttons share one place, as the carousel shows one game
  // at a time.
  for (int i = 0; i < static_cast<int>(std::size(kPromoted)); ++i) {
    const Promoted& p = kPromoted[i];
    gp::Button* button =
        b.Button("Game" + std::to_string(i), panel, {kCentre, {-300, 40}, {420, 420}}, p.icon,
                 carousel, "CrossPromotionButton", i);
    carousel->CrossPromo.push_back({button, p.link, p.icon});
  }
  auto* icons = panel->AddComponent<IconPromotions>();
  gp::Button* icon = b.Button("Icon", panel, {kCentre, {340, 40}, {300, 300}}, kPromoted[0].icon,
                              icons, "urls_btn_clicked");
  // Kit::Button puts an Image on the same object as the button, so this finds the picture to
  // change; it starts as the first game's.
  icons->icon_sprite = icon->GetComponent<gp::Image>();
  // The two lists are filled in step, so that one index gives a picture and the link that belongs
  // to it.
  for (const Promoted& p : kPromoted) {
    icons->icons.emplace_back(p.icon);
    icons->urls.emplace_back(p.link);
  }
  return LabelledButton(b, "Close", panel, {kCentre, {0, -380}, {340, 130}}, "CLOSE", toggle,
                        "Close");
}

/// The button that opens the reward coin ladder, and the ladder's five rungs; returns the
/// ladder's close button.
gp::Button* BuildCoinLadder(kit::Kit& b, gp::GameObject* canvas, RewardManagerApplovin* rewards) {
  gp::GameObject* panel = b.Panel("RewardPanel", canvas, "FREE COINS", nullptr, {});
  auto* toggle = panel->AddComponent<PanelSwitch>();
  auto* ladder = panel->AddComponent<RewardCoinButtons>();
  ladder->rewardedPnl = panel;
  LabelledButton(b, "CoinLadder", canvas, {kCentre, {690, -10}, {420, 140}}, "COIN LADDER", toggle,
                 "Open");
  // The rungs stand 360 apart from -720, so five of them end at 720 with outer edges at 880 from
  // the centre, inside the panel's 960. A sixth would be centred at 1080, off the panel. Each
  // rung's label and reward id come from the same rung number, which keeps the coins shown and the
  // reward asked for together.
  for (int rung = 0; rung < RewardCoinButtons::kRungs; ++rung)
    ladder->RewardCoinsButtons.push_back(menu_parts::RewardedVideoButton(
        b, "Rung" + std::to_string(rung + 1), panel,
        {kCentre, {-720 + 360 * static_cast<float>(rung), 60}, {320, 200}},
        std::to_string(RewardCoinButtons::CoinsOf(rung)), rewards,
        RewardCoinButtons::RewardIdOf(rung)));
  ladder->ProgressBar = b.Bar("Progress", panel, {kCentre, {-120, -150}, {900, 50}});
  // One unit of the bar is one rung, so the bar is full when the value reaches kRungs.
  ladder->ProgressBar->SetRange(0.f, static_cast<float>(RewardCoinButtons::kRungs));
  ladder->ProgressBar->SetValueWithoutNotify(0.f);
  ladder->RewardCounterText = b.Label("Counter", panel, {kCentre, {480, -150}, {200, 80}}, "0", 52);
  return LabelledButton(b, "Close", panel, {kCentre, {0, -380}, {340, 130}}, "CLOSE", toggle,
                        "Close");
}

}  // namespace

void BuildMainMenu(gp::Engine& e) {
  kit::Kit b(e);

  gp::GameObject* root = b.Obj("MainMenu");
  auto* menu = root->AddComponent<MainMenus>();
  auto* exitOut = root->AddComponent<ExitOut>();
  menu->sound = menu_parts::EffectsSource(b, root);
  menu->music = menu_parts::MenuMusicTemplate(b, root);

  gp::GameObject* canvas = menu_parts::MenuCanvas(b, "MenuCanvas", "menu_backdrop");
  b.Label("Title", canvas, {kCentre, {0, 255}, {800, 120}}, "GRAPPLORE", menu_parts::kTitleFont);
  menu->coin = b.CoinBalance("Balance", canvas, {kCentre, {820, 470}, {170, 90}}, "", 56);
  const auto home = Buttons(b, canvas, menu, kHomeButtons);
  // Comes after the balance is made, because the manager is handed that text; the same manager
  // then serves the free coins button and the ladder.
  RewardManagerApplovin* rewards = menu_parts::RewardManager(b, root, menu->coin.Get());
  menu_parts::RewardedVideoButton(b, "FreeCoins", canvas, {kCentre, {690, 170}, {420, 140}},
                                  "FREE 500 COINS", rewards, 0);

  BuildProfile(b, root, canvas);
  // Kept, like the promotions' close button below, for the back key's list at the end.
  gp::Button* ladderClose = BuildCoinLadder(b, canvas, rewards);
  BuildShare(b, root, canvas);
  gp::Button* promotionsClose = BuildPromotions(b, canvas);

  gp::GameObject* settings = b.Panel("SettingsPanel", canvas, "SETTINGS", menu, {});
  const auto switches = Buttons(b, settings, menu, kSettingButtons);
  // The indices follow kSettingButtons. The object named MusicOff is the one labelled MUSIC: ON:
  // it is shown while music plays and turns it off, and the sound pair works the same way.
  menu->musicOff = &switches[0]->gameObject();
  menu->musicOn = &switches[1]->gameObject();
  menu->soundOff = &switches[2]->gameObject();
  menu->soundOn = &switches[3]->gameObject();
  menu->settingPanel = settings;

  gp::GameObject* exit = b.Panel("ExitPanel", canvas, "LEAVE THE GAME?", menu, {});
  // YES, NO and MORE GAMES in that order; leave[1] below is NO, so the back key on this panel
  // means staying in the game.
  const auto leave = Buttons(b, exit, menu, kExitButtons);
  // The cross-promotion strip: another game of ours, with the way to the store.
  gp::GameObject* popUp = b.Widget("PopUp", exit, {kCentre, {0, -330}, {1300, 220}}, false);
  b.Backdrop("Frame", popUp, "cross_promotion_frame");
  b.Label("Promotion", popUp, {kCentre, {-220, 0}, {760, 120}}, "TRY OUR OTHER GAMES", 48);
  // A child of the strip, so it is hidden until the strip is shown; its method is MoreGames, while
  // the panel's own MORE GAMES button calls Crossonpromotion.
  LabelledButton(b, "Visit", popUp, {kCentre, {430, 0}, {340, 140}}, "VISIT", menu, "MoreGames");
  menu->popUpInExit = popUp;
  menu->exitPanel = exit;
  // The exit panel serves as the cross-promotion panel too, so the menu's two fields point at one
  // object and hiding either hides both.
  menu->crossPanel = exit;
  // Called once the canvas has all its panels and home widgets; a panel added later would miss it.
  menu_parts::PanelsOnTop(canvas);
  // The back key closes the open panel, and on the home screen asks whether to leave.
  exitOut->backButtons = {ladderClose, promotionsClose, switches.back(), leave[1], home.back()};
}

}  // namespace grapplore
