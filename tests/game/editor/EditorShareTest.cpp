// The editor's Share: the board's code goes to the clipboard and opens as the
// same board; a board the loader refuses gets none.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/services/Services.h"
#include "game/editor/EditorView.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/SolverJob.h"
#include "game/scene/GameRun.h"
#include "game/scene/ShareProof.h"
#include "game/share/ShareCode.h"

namespace {

TEST(EditorShareTest, ShareCopiesTheBoardsCode) {
  LevelEditor editor;
  ASSERT_TRUE(editor.OpenLevel(7));
  GameRun::Settings settings;
  settings.ScreenWidth = 1080;
  settings.ScreenHeight = 1920;
  settings.StorePath = ":memory:";
  GameRun run(std::move(settings));
  run.Build([&](engine::Scene& rScene) { EditorView::Build(rScene, editor); });
  ASSERT_TRUE(run.Start());
  ASSERT_NE(EditorView::Instance, nullptr);
  EditorView::Instance->Share();
  const ShareCode::Decoded decoded = ShareCode::Decode(engine::Services::Device().ClipboardText());
  ASSERT_EQ(decoded.Why, ShareCode::Fault::None) << decoded.Detail;
  nlohmann::json board = nlohmann::json::parse(editor.Document().Text());
  board.erase("$schema");
  EXPECT_EQ(decoded.Value.Level, board);
  EXPECT_NE(EditorView::Instance->StatusText().find("share code copied"), std::string::npos);
  EXPECT_TRUE(decoded.Value.Proof.empty());  // not solved yet
}

TEST(EditorShareTest, ASolvedBoardTravelsWithTheSolversWinAsItsProof) {
  LevelEditor editor;
  ASSERT_TRUE(editor.OpenLevel(7));
  SolverJob solver(SolverJob::FindTool(), {"--step", "2", "--samples", "10"});
  std::string code;
  {
    GameRun::Settings settings;
    settings.ScreenWidth = 1080;
    settings.ScreenHeight = 1920;
    settings.StorePath = ":memory:";
    GameRun run(std::move(settings));
    run.Build([&](engine::Scene& rScene) { EditorView::Build(rScene, editor, &solver); });
    ASSERT_TRUE(run.Start());
    EditorView::Instance->Solve();
    solver.Wait();
    ASSERT_TRUE(solver.Current().Won) << solver.Current().Error;
    EditorView::Instance->Share();
    code = engine::Services::Device().ClipboardText();
  }
  const ShareCode::Decoded decoded = ShareCode::Decode(code);
  ASSERT_EQ(decoded.Why, ShareCode::Fault::None) << decoded.Detail;
  ASSERT_FALSE(decoded.Value.Proof.empty());
  EXPECT_TRUE(ShareProof::Verify(decoded.Value).Proven);
}

}  // namespace
