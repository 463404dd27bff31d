// The level select: which page opens, the page buttons' bounds, stars and
// locks from the player model, and what a press on a level does.
#include "MenuScreensFixture.h"
#include "engine/render/Text.h"
#include "engine/ui/Image.h"
#include "game/ui/LevelBtn.h"

namespace {

// Sets up the player model, shows the level box through the manager, then reads the view's own
// widgets to see what a player would see. The grid has 16 buttons that every page reuses, so a
// button's index is not its level number beyond the first page. Model changes are checked after
// the box is hidden and shown again.
class LevelViewTest : public MenuScreensTest {
 protected:
  // The numbers on the buttons that are shown, in grid order.
  std::vector<int> ShownLevels() {
    std::vector<int> levels;
    for (LevelBtn* button : Levels().LevelBtnList) {
      // The number comes from the drawn caption, so a button whose text was not updated on paging
      // is caught. Buttons switched off on a short last page are skipped, and std::stoi throws if
      // a shown caption is not a number.
      if (button->GetGameObject().ActiveSelf()) levels.push_back(std::stoi(button->TxLevelID->GetText()));
    }
    return levels;
  }
  bool PreShown() { return Levels().PreBtnObj->ActiveSelf(); }
  bool NextShown() { return Levels().NextBtnObj->ActiveSelf(); }
};

TEST_F(LevelViewTest, OpensOnThePageOfTheCurrentLevelAndPagesStayInBounds) {
  // The page is (level - 1) / 16, counted from 0: level 16 gives 15 / 16 = 0, level 17 gives 16 /
  // 16 = 1 and level 33 gives 32 / 16 = 2.
  struct Case {
    int CurLevel;
    int Page;
  } cases[] = {{1, 0},
               {16, 0},
               {17, 1},
               {20, 1},
               {33, 2},
               {40, 2},
               // saves outside 1..40 open on the nearest real page
               {0, 0},
               {-50, 0},
               {99, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "current level " << c.CurLevel);
    Player().SetCurLevel(c.CurLevel);
    Ui->ShowBox(UIBoxType::Level);
    EXPECT_EQ(Levels().SelectPageIndex(), c.Page);
    EXPECT_EQ(Levels().LevelBtnList.size(), 16u) << "the buttons are made once and reused";
    // front() needs at least one shown button. Page 2 must start at 2 * 16 + 1 = 33.
    EXPECT_EQ(ShownLevels().front(), c.Page * 16 + 1);
    Levels().HideBox();
  }

  Player().SetCurLevel(1);
  Ui->ShowBox(UIBoxType::Level);
  EXPECT_FALSE(PreShown());
  EXPECT_TRUE(NextShown());
  // The handler is called directly because the button is hidden here and could not be tapped.
  Levels().OnPreBtn_Clicked();  // nothing before the first page
  EXPECT_EQ(Levels().SelectPageIndex(), 0);

  Tap(*Levels().NextBtnObj);
  EXPECT_EQ(ShownLevels(), (std::vector<int>{17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}));
  EXPECT_TRUE(PreShown());
  EXPECT_TRUE(NextShown());

  Tap(*Levels().NextBtnObj);
  // 40 levels less the 32 on the first two pages leave 8, so the other 8 buttons must be switched
  // off.
  EXPECT_EQ(ShownLevels(), (std::vector<int>{33, 34, 35, 36, 37, 38, 39, 40}));
  EXPECT_FALSE(NextShown());
  // The caption counts from 1 while the page index counts from 0: index 2 reads as 3, and 40 / 16
  // rounds up to 3 pages.
  EXPECT_EQ(Levels().TxPage->GetText(), "3 / 3");
  Levels().OnNextBtn_Clicked();  // nothing after the last page
  EXPECT_EQ(Levels().SelectPageIndex(), 2);
  EXPECT_EQ(ShownLevels().size(), 8u);

  Tap(*Levels().PreBtnObj);
  EXPECT_EQ(Levels().SelectPageIndex(), 1);

  // A shorter game has fewer pages.
  Const->MaxLevel = 16;
  // The view was left on page 1 and the current level is still 1, so reopening must both return to
  // page 0 and take in the new level count.
  Levels().HideBox();
  Ui->ShowBox(UIBoxType::Level);
  EXPECT_EQ(Levels().MaxPage(), 1);
  EXPECT_FALSE(PreShown());
  EXPECT_FALSE(NextShown());
}

TEST_F(LevelViewTest, StarsAndLocksComeFromThePlayerEveryTimeItOpens) {
  Player().SetMaxLevel(5);
  Player().SetLevelStar(2, 3);
  Player().SetLevelStar(3, 1);
  Ui->ShowBox(UIBoxType::Level);
  // Indexing by nLevel - 1 holds only while the first page is open, where button 0 is level 1.
  auto stars = [&](int nLevel) {
    int lit = 0;
    for (engine::Image* star : Levels().LevelBtnList[static_cast<size_t>(nLevel - 1)]->ImgLevelStars)
      lit += star->Enabled();
    return lit;
  };
  auto locked = [&](int nLevel) {
    LevelBtn& button = *Levels().LevelBtnList[static_cast<size_t>(nLevel - 1)];
    // Each query also checks that the padlock picture agrees with the button's lock flag.
    EXPECT_EQ(button.ImgLock->Enabled(), button.Lock());
    return button.Lock();
  };
  EXPECT_EQ(stars(1), 0);
  EXPECT_EQ(stars(2), 3);
  EXPECT_EQ(stars(3), 1);
  EXPECT_FALSE(locked(5)) << "the highest level reached is playable";
  EXPECT_TRUE(locked(6));
  auto button = [&](int nLevel) -> LevelBtn& { return *Levels().LevelBtnList[static_cast<size_t>(nLevel - 1)]; };
  EXPECT_TRUE(button(6).ImgBg->Gray());
  EXPECT_FALSE(button(5).ImgBg->Gray());
  EXPECT_TRUE(button(1).ImgCurrent->Enabled()) << "the level being played is framed";
  EXPECT_FALSE(button(2).ImgCurrent->Enabled());

  Player().SetMaxLevel(6);
  // Lowering level 2 from three stars to one shows that reopening also switches stars off on a
  // reused button, not just on.
  Player().SetLevelStar(2, 1);
  Levels().HideBox();
  Ui->ShowBox(UIBoxType::Level);
  EXPECT_EQ(stars(2), 1);
  EXPECT_FALSE(locked(6));
  EXPECT_TRUE(locked(7));
  EXPECT_FALSE(button(6).ImgBg->Gray());
}

TEST_F(LevelViewTest, ALockedLevelOnlyToastsAndCloseGoesBackToTheBoard) {
  Player().SetMaxLevel(3);
  Ui->ShowBox(UIBoxType::Level);
  Tap(Levels().LevelBtnList[3]->GetGameObject());  // level 4
  EXPECT_EQ(Toast(), "Level locked!");
  EXPECT_TRUE(Ui->UILevel->ActiveSelf());
  EXPECT_EQ(Player().CurLevel(), 1);

  // Without a board to play it, an unlocked level still closes the grid.
  Tap(Levels().LevelBtnList[2]->GetGameObject());
  EXPECT_FALSE(Ui->UILevel->ActiveSelf());

  Ui->ShowBox(UIBoxType::Level);
  Levels().OnBtnClose_Clicked();
  EXPECT_FALSE(Ui->UILevel->ActiveSelf());
  EXPECT_FALSE(Ui->UISet->ActiveSelf()) << "not back to the settings it was opened from";
  EXPECT_TRUE(Ui->UIGame->ActiveSelf());
}

}  // namespace
