// The editor's Share: the board's link goes to the clipboard and opens as
// the same board, shown as a QR code too; a board the loader refuses gets
// none.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/services/Services.h"
#include "game/editor/EditorView.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/SolverJob.h"
#include "game/scene/GameRun.h"
#include "game/scene/ShareProof.h"
#include "game/share/QrCode.h"
#include "game/share/ShareCode.h"
#include "game/share/SharedPlay.h"

namespace {

TEST(EditorShareTest, ShareCopiesTheBoardsLinkAndShowsItAsAQrCode) {
  // Declared before the run, so it is destroyed after it and outlives the view built on it.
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
  ASSERT_EQ(EditorView::Instance->SharedQr(), nullptr);
  EditorView::Instance->Share();
  const std::string link = engine::Services::Device().ClipboardText();
  // Searching backwards from position 0 can match only there, so this asks whether the link starts
  // with the play page's address and "#play=".
  EXPECT_EQ(link.rfind(std::string(EditorView::kPlayPageUrl) + "#play=", 0), 0u) << link;
  const ShareCode::Decoded decoded = ShareCode::Decode(SharedPlay::CodeIn(link));
  ASSERT_EQ(decoded.Why, ShareCode::Fault::None) << decoded.Detail;
  nlohmann::json board = nlohmann::json::parse(editor.Document().Text());
  // The link carries the board without its "$schema" entry, so that is dropped before the two are
  // compared.
  board.erase("$schema");
  EXPECT_EQ(decoded.Value.Level, board);
  EXPECT_NE(EditorView::Instance->StatusText().find("link copied"), std::string::npos);
  EXPECT_TRUE(decoded.Value.Proof.empty());  // not solved yet
  // The QR code shown is the link's, as the library makes it; a press closes it.
  const QrCode* shown = EditorView::Instance->SharedQr();
  ASSERT_NE(shown, nullptr);
  const std::optional<QrCode> expected = QrCode::Encode(link);
  ASSERT_TRUE(expected);
  // The sizes must agree before the cells are compared, since the loops take their bounds from the
  // shown code alone.
  ASSERT_EQ(shown->Size(), expected->Size());
  for (int y = 0; y < shown->Size(); ++y) {
    for (int x = 0; x < shown->Size(); ++x) ASSERT_EQ(shown->Dark(x, y), expected->Dark(x, y)) << x << "," << y;
  }
  EditorView::Instance->CloseShare();
  EXPECT_EQ(EditorView::Instance->SharedQr(), nullptr);
}

TEST(EditorShareTest, ASolvedBoardTravelsWithTheSolversWinAsItsProof) {
  LevelEditor editor;
  ASSERT_TRUE(editor.OpenLevel(7));
  // Like the editor, the solver is handed to the view and so is declared outside the run's block.
  SolverJob solver(SolverJob::FindTool(), {"--step", "2", "--samples", "10"});
  // Only the code leaves the block. The game run is gone by the time it is decoded and proved, so
  // the proof must stand on what the link itself carries.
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
    // The solver works on its own after Solve returns. Sharing has to wait for its win, as a board
    // shared unsolved carries an empty proof, which the test above checks.
    solver.Wait();
    ASSERT_TRUE(solver.Current().Won) << solver.Current().Error;
    EditorView::Instance->Share();
    code = SharedPlay::CodeIn(engine::Services::Device().ClipboardText());
  }
  const ShareCode::Decoded decoded = ShareCode::Decode(code);
  ASSERT_EQ(decoded.Why, ShareCode::Fault::None) << decoded.Detail;
  ASSERT_FALSE(decoded.Value.Proof.empty());
  // Having a proof is not enough: it must also hold when checked against the decoded board.
  EXPECT_TRUE(ShareProof::Verify(decoded.Value).Proven);
}

}  // namespace
