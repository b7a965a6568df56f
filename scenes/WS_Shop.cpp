/*
 * Runs a shop as a state machine: Update acts on the buttons for the current ShopState, and
 * methods such as BuyList or Sold switch the state, change the message and refresh the windows. A
 * deal goes from list to quantity to a timed message and back to the list. NumberWindow carries
 * the item and quantity between those steps, and gold and items change only in Bought and Sold.
 * Goods, ShopType, MessageType and ResultTarget must be set before the first Update after a Reset,
 * which enters the shop.
 */
#include "scenes/WS_Shop.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/GR_CharSet.h"
#include "data/WD_Item.h"
#include "data/WD_Map.h"
#include "data/WD_System.h"
#include "data/WD_Vocabulary.h"
#include "game/GameState.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/codepage/code_page.h"

namespace {

constexpr int32_t kLabelColor = 1;
enum { soundCursor, soundDecision, soundCancel, soundBuzzer };

// The text cut to at most max bytes. A double-byte character that would
// straddle the cut is left out whole, so no lone lead byte is drawn.
std::string Cut(const std::string& text, int32_t max) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t step = platform::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    // With max 5 and three double-byte characters, end stops at 4, since 4 + 2 passes 5. The
    // second test drops a lead byte that ends the text without its partner.
    if (end + step > static_cast<size_t>(max) || end + step > text.size()) break;
    end += step;
  }
  return text.substr(0, end);
}

std::string Figure(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%2d", value);
  return buffer;
}

}  // namespace

TWukShopScene::TWukShopScene(TGameState& state)
    : TWukScene(state),
      BlankWindow(state),
      ShopMessageWindow(state),
      HelpWindow(state),
      BuyWindow(state),
      SellWindow(state),
      NumberWindow(state),
      PartyBox(state),
      OwnedBox(state),
      GoldWindow(state) {
  // The window points at the scene's own list, so the filtering in Enter reaches it without
  // another call.
  BuyWindow.Goods = &Goods;
}

void TWukShopScene::Reset() {
  TWukScene::Reset();
  Entered = false;
  for (TWukWindow* w :
       std::initializer_list<TWukWindow*>{&BlankWindow, &ShopMessageWindow, &HelpWindow, &BuyWindow,
                                          &SellWindow, &NumberWindow, &PartyBox, &OwnedBox, &GoldWindow})
    w->Hide();
}

void TWukShopScene::PlaySound(int which) {
  TWukgSystem& system = *State().System;
  switch (which) {
    case soundCursor:
      system.PlaySound(system.CursorSound());
      break;
    case soundDecision:
      system.PlaySound(system.DecisionSound());
      break;
    case soundCancel:
      system.PlaySound(system.CancelSound());
      break;
    default:
      system.PlaySound(system.BuzzerSound());
      break;
  }
}

void TWukShopScene::Enter() {
  TGameState& state = State();
  Screen().Clear();
  // Goods the database does not know are not offered.
  Goods.erase(std::remove_if(Goods.begin(), Goods.end(), [](int32_t id) { return !DbItem->Find(id); }),
              Goods.end());
  // A type the shop does not have opens both lists, as its texts fall back
  // to the first set.
  if (ShopType < 0 || ShopType > 2) ShopType = 0;
  BlankWindow.Setup(0, 32, 320, 128);
  ShopMessageWindow.Setup(0, 160, 320, 80);
  HelpWindow.Setup(0, 0, 320, 32);
  BuyWindow.Open();
  SellWindow.Open();
  NumberWindow.Open();
  NumberWindow.ItemId = 0;
  PartyBox.Setup(184, 32, 136, 48);
  OwnedBox.Setup(184, 80, 136, 48);
  GoldWindow.Setup(184, 128, 136, 32);
  GoldWindow.Refresh();
  const TWukgSystem& system = *state.System;
  const bool face = system.FaceVisible();
  // A face on the left is drawn from x 16, so the text moves from 8 to 80; a face on the right
  // only shortens the lines.
  TextX = face && system.FaceRight == 0 ? 80 : 8;
  // Counted in bytes, as Cut does: 38 holds 19 double-byte characters, 50 holds 25.
  MaxChars = face ? 38 : 50;
  shownItem_ = -1;
  Entered = true;
  switch (ShopType) {
    case 1:
      BuyList();
      break;
    case 2:
      SellList();
      break;
    default:
      ShowMenu(true);
      break;
  }
  // Bought and Sold write 0, so a visit without a deal leaves this 1 behind.
  ResultTarget.Write(1);
  if (state.MapFile)
    for (int32_t slot = 0; slot < PartySize(state); ++slot)
      if (TWukgPlayerItem* actor = PartyMember(state, slot))
        if (!actor->CharSetName().empty()) state.MapFile->CharSetGraphic().Acquire(actor->CharSetName());
  FadeIn(20);
}

void TWukShopScene::Leave() { ReturnToField(20); }

// Turns the window into plain text, with the cursor hidden and no items to select. ShowMenu sets
// the item count and activates the window again.
void TWukShopScene::Message(const std::string& text) {
  ShopMessageWindow.ShowCursor(false);
  ShopMessageWindow.ItemCount = 0;
  ShopMessageWindow.Refresh();
  ShopMessageWindow.DrawText(TextX, 8, Cut(text, MaxChars), 0, true);
}

void TWukShopScene::ShowMenu(bool firstTime) {
  const TWukVocabularyShop& t = DbVocabulary->ShopTerms(MessageType);
  ShopState = stMenu;
  HelpWindow.SetText("");
  TWukWindow& w = ShopMessageWindow;
  w.LeftMargin = TextX + 6;
  // The prompt takes the first row, so the choices start one cursor height lower. The texts at y
  // 24, 40 and 56 answer to Cursor 0, 1 and 2 in Update.
  w.TopMargin = w.CursorHeight + 8;
  w.ItemWidth = State().System->FaceVisible() ? 220 : 292;
  w.ItemCount = 3;
  w.Refresh();
  w.DrawText(TextX, 8, Cut(firstTime ? t.Shop1 : t.Shop2, MaxChars), 0, true);
  const std::string* commands[] = {&t.Shop3, &t.Shop4, &t.Shop5};
  for (int32_t i = 0; i < 3; ++i) w.DrawText(TextX, 24 + 16 * i, Cut("  " + *commands[i], MaxChars), 0, true);
  w.SetActive(true);
}

// Records the item in shownItem_, so that Update redraws only when the selection changes. An id of
// 0 gives an empty help line and counts of 0.
void TWukShopScene::ShowOwned(int32_t itemId) {
  const TWukgPartyInfo& party = *State().PartyInfo;
  shownItem_ = itemId;
  HelpWindow.SetText(itemId > 0 ? DbItem->ItemById(itemId).Description : std::string());
  OwnedBox.Refresh();
  OwnedBox.DrawText(8, 8, DbVocabulary->Possessed, kLabelColor, true);
  OwnedBox.DrawText(8, 24, DbVocabulary->Equipped, kLabelColor, true);
  OwnedBox.DrawText(116, 8, Figure(itemId > 0 ? party.ItemCount(itemId) : 0), 0, true);
  OwnedBox.DrawText(116, 24, Figure(itemId > 0 ? party.EquippedCount(itemId) : 0), 0, true);
}

void TWukShopScene::BuyList() {
  ShopState = stBuyList;
  Message(DbVocabulary->ShopTerms(MessageType).Shop6);
  BuyWindow.Refresh();
  ShowOwned(BuyWindow.SelectedItem());
}

void TWukShopScene::BuyQuantity() {
  const TWukgPartyInfo& party = *State().PartyInfo;
  ShopState = stBuyQuantity;
  Message(DbVocabulary->ShopTerms(MessageType).Shop7);
  const int32_t id = BuyWindow.SelectedItem();
  const int32_t price = DbItem->ItemById(id).Price;
  // A free item would divide by zero, so the price is tested first. With 250 gold and a price of
  // 40, six are affordable.
  const int32_t affordable = price == 0 ? TWukgPartyInfo::kMaxItemCount : party.Gold() / price;
  NumberWindow.Selling = false;
  NumberWindow.ItemId = id;
  NumberWindow.Quantity = 1;
  // The smaller limit wins: six affordable but room for four more gives 4.
  NumberWindow.Maximum = std::min(affordable, TWukgPartyInfo::kMaxItemCount - party.ItemCount(id));
  NumberWindow.Refresh();
}

void TWukShopScene::Bought() {
  TWukgPartyInfo& party = *State().PartyInfo;
  const int32_t id = NumberWindow.ItemId;
  // Multiplied in 64 bits and capped before narrowing, so a large quantity times price cannot wrap
  // to a negative amount.
  const int64_t cost = int64_t{NumberWindow.Quantity} * DbItem->ItemById(id).Price;
  party.SubtractGold(static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX)));
  party.AddItem(id, NumberWindow.Quantity);
  ShopState = stBought;
  Message(DbVocabulary->ShopTerms(MessageType).Shop8);
  GoldWindow.Refresh();
  ShowOwned(id);
  BuyWindow.Refresh();
  ResultTarget.Write(0);
  NumberWindow.ItemId = 0;
  NumberWindow.Refresh();
  // Update counts this down and ignores the buttons meanwhile, which keeps the message up before
  // the list returns.
  WaitCounter = kDealFrames;
}

void TWukShopScene::SellList() {
  ShopState = stSellList;
  Message(DbVocabulary->ShopTerms(MessageType).Shop9);
  SellWindow.Refresh();
  ShowOwned(SellWindow.SelectedItem());
}

void TWukShopScene::SellQuantity() {
  ShopState = stSellQuantity;
  Message(DbVocabulary->ShopTerms(MessageType).Shop10);
  const int32_t id = SellWindow.SelectedItem();
  NumberWindow.Selling = true;
  NumberWindow.ItemId = id;
  NumberWindow.Quantity = 1;
  NumberWindow.Maximum = State().PartyInfo->ItemCount(id);
  NumberWindow.Refresh();
  // Kept for DrawPreview, because Sold clears NumberWindow.ItemId and the list's selection may
  // change once the items are gone.
  SoldItem = id;
}

void TWukShopScene::Sold() {
  TWukgPartyInfo& party = *State().PartyInfo;
  const int32_t id = NumberWindow.ItemId;
  // Halved per piece, rounding down, before the multiplication: three items of price 15 pay 3 * 7
  // = 21, not 22.
  const int64_t pay = int64_t{NumberWindow.Quantity} * (DbItem->ItemById(id).Price / 2);
  party.AddGold(static_cast<int32_t>(std::min<int64_t>(pay, INT32_MAX)));
  party.RemoveItem(id, NumberWindow.Quantity);
  ShopState = stSold;
  Message(DbVocabulary->ShopTerms(MessageType).Shop11);
  GoldWindow.Refresh();
  ResultTarget.Write(0);
  ShowOwned(id);
  SellWindow.Refresh();
  NumberWindow.ItemId = 0;
  NumberWindow.Refresh();
  WaitCounter = kDealFrames;
}

// The switch reads ShopState once, so a state set during this frame gets its input from the next
// one. Decision wins when both buttons are triggered together.
void TWukShopScene::Update() {
  TGameState& state = State();
  if (!Entered) Enter();
  const bool decision = ButtonTriggered(state.Input, TMultiInput::btnDecision);
  const bool cancel = ButtonTriggered(state.Input, TMultiInput::btnCancel);
  const TWukgPartyInfo& party = *state.PartyInfo;
  switch (ShopState) {
    case stMenu:
      ShopMessageWindow.Update();
      if (decision) {
        PlaySound(soundDecision);
        if (ShopMessageWindow.Cursor == 0) BuyList();
        else if (ShopMessageWindow.Cursor == 1) SellList();
        else Leave();
      } else if (cancel) {
        PlaySound(soundCancel);
        Leave();
      }
      break;
    case stBuyList: {
      BuyWindow.Update();
      const int32_t id = BuyWindow.SelectedItem();
      if (id != shownItem_) ShowOwned(id);
      if (decision) {
        // These tests match the limits in BuyQuantity, so the quantity screen opens only when at
        // least one can be bought.
        if (id > 0 && party.Gold() >= DbItem->ItemById(id).Price &&
            party.ItemCount(id) < TWukgPartyInfo::kMaxItemCount) {
          PlaySound(soundDecision);
          BuyQuantity();
        } else {
          PlaySound(soundBuzzer);
        }
      } else if (cancel) {
        PlaySound(soundCancel);
        // Only type 0 has a menu to go back to; types 1 and 2 opened on their list, so a cancel
        // there ends the visit.
        if (ShopType == 0) ShowMenu(false);
        else Leave();
      }
      break;
    }
    case stBuyQuantity:
      NumberWindow.Update();
      if (decision) {
        PlaySound(soundDecision);
        Bought();
      } else if (cancel) {
        PlaySound(soundCancel);
        BuyList();
      }
      break;
    case stBought:
    case stSold:
      if (WaitCounter > 0) --WaitCounter;
      if (WaitCounter == 0) {
        if (ShopState == stBought) BuyList();
        else SellList();
      }
      break;
    case stSellList: {
      SellWindow.Update();
      const int32_t id = SellWindow.SelectedItem();
      if (id != shownItem_) ShowOwned(id);
      if (decision) {
        if (id > 0 && DbItem->ItemById(id).Price != 0) {
          PlaySound(soundDecision);
          SellQuantity();
        } else {
          PlaySound(soundBuzzer);
        }
      } else if (cancel) {
        PlaySound(soundCancel);
        if (ShopType == 0) ShowMenu(false);
        else Leave();
      }
      break;
    }
    case stSellQuantity:
      NumberWindow.Update();
      if (decision) {
        PlaySound(soundDecision);
        Sold();
      } else if (cancel) {
        PlaySound(soundCancel);
        SellList();
      }
      break;
    default:
      break;
  }
}

// ---- drawing ----------------------------------------------------------------

bool TWukShopScene::MemberCanUse(int32_t slot, int32_t itemId) {
  TWukgPlayerItem* actor = PartyMember(State(), slot);
  const TWukItemItem* item = DbItem->Find(itemId);
  if (!actor || !item) return false;
  if (item->Kind == kItemShield && actor->TwoWeapons) return false;
  // The database setting picks the test; the class is passed as ClassId plus one, the actor by its
  // ID as it stands.
  if (DbSystem && DbSystem->ClassBasedEquipment != 0) return item->UsableByClass(actor->ClassId() + 1) != 0;
  return item->UsableByActor(actor->ID) != 0;
}

// Tries the item on the real actor, compares ParamTotal and puts the old equipment back. The
// result is 0 when the total rises, 2 when it falls, 1 when it stays equal, 3 when it stays equal
// and the item is already worn, and -1 when no mark applies.
int32_t TWukShopScene::PreviewMark(int32_t slot, int32_t itemId) {
  TWukgPlayerItem* actor = PartyMember(State(), slot);
  const TWukItemItem* item = DbItem->Find(itemId);
  if (!actor || !item || item->EquipSlot() < 0 || !MemberCanUse(slot, itemId)) return -1;
  int32_t mark = actor->IsEquipped(itemId) ? 3 : 1;
  // All five slots are kept, not just the one tried, so a change SetEquipment makes in another
  // slot is undone too.
  int32_t kept[5];
  for (int32_t s = 0; s < 5; ++s) kept[s] = actor->Equipment(s);
  const int32_t before = actor->ParamTotal();
  actor->SetEquipment(item->EquipSlot(), itemId);
  const int32_t after = actor->ParamTotal();
  if (after > before) mark = 0;
  else if (after < before) mark = 2;
  for (int32_t s = 0; s < 5; ++s) actor->SetEquipment(s, kept[s]);
  // The second trial, in slot 1, can only improve the mark: from a total of 100, 97 in slot 0 and
  // 103 in slot 1 end at 0.
  if (item->IsWeapon() && actor->TwoWeapons) {
    actor->SetEquipment(1, itemId);
    if (actor->ParamTotal() > before) mark = 0;
    for (int32_t s = 0; s < 5; ++s) actor->SetEquipment(s, kept[s]);
  }
  return mark;
}

void TWukShopScene::DrawPreview(int32_t itemId) {
  TGameState& state = State();
  if (!state.MapFile) return;
  TWukCharSetGraphic& sheets = state.MapFile->CharSetGraphic();
  TWukgSystem& system = *state.System;
  const int32_t counter = state.FrameCounter();
  // Each step lasts 12 frames: counter 30 gives step 2, and the cycle repeats after 48.
  const int32_t walk = (counter / 12) % 4;
  sheets.DepthLevel = 0;
  for (int32_t slot = 0; slot < PartySize(state); ++slot) {
    TWukgPlayerItem* actor = PartyMember(state, slot);
    if (!actor || actor->CharSetName().empty()) continue;
    // With item 0 everyone walks in colour without a mark; a member who cannot use the item stands
    // in grey on frame 1.
    const bool usable = itemId == 0 || MemberCanUse(slot, itemId);
    sheets.Greyscale = !usable;
    const int32_t sheet = sheets.Acquire(actor->CharSetName());
    sheets.DrawFrame(Screen(), 200 + 32 * slot, 68, sheet, actor->CharSetIndex(), 2, usable ? walk : 1, 0);
    const int32_t mark = itemId == 0 ? -1 : PreviewMark(slot, itemId);
    if (mark >= 0) system.Skin.DrawEquipMark(208 + 32 * slot, 60, mark, (counter / 8) % 4);
  }
  // The sheets belong to the map file, so a grey setting left on would carry over to the next
  // drawing made with them.
  sheets.Greyscale = false;
}

void TWukShopScene::Draw() {
  if (!Entered) return;
  HelpWindow.Draw();
  if (ShopState == stMenu) {
    BlankWindow.Draw();
    ShopMessageWindow.Draw();
  } else {
    ShopMessageWindow.Draw();
    switch (ShopState) {
      case stBuyList:
        BuyWindow.Draw();
        break;
      case stSellList:
        SellWindow.Draw();
        break;
      default:
        NumberWindow.Draw();
        break;
    }
    if (ShopState != stSellList) {
      PartyBox.Draw();
      OwnedBox.Draw();
      GoldWindow.Draw();
      // Relies on the enum order: the buying states must come no later than stBought and the
      // selling ones after it.
      DrawPreview(ShopState <= stBought ? BuyWindow.SelectedItem() : SoldItem);
    }
  }
  TWukgSystem& system = *State().System;
  if (system.FaceVisible())
    Screen().Draw(system.FaceRight != 0 ? 256 : 16, 176, system.FaceSheet, system.FaceSheet.BoundsRect());
}
