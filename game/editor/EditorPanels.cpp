// The editor view's bars: the tools, the palette (from the piece kinds'
// table), the properties line with its steppers and the status line.
#include "game/editor/EditorView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/editor/EditorViewParts.h"
#include "game/editor/PieceShape.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/SolverJob.h"
#include "game/play/BoardParts.h"
#include "engine/assets/QoiImage.h"
#include "engine/core/Paths.h"
#include "game/share/QrCode.h"
#include "game/share/ShareCode.h"
#include "game/ui/CommonButton.h"
#include "game/ui/SafeArea.h"
#include "game/ui/UiFactory.h"
#include "game/util/SpriteManager.h"

using engine::GameObject;
using engine::Vector2;
using Json = LevelEditor::Json;
using namespace editorview;

namespace {

// Adds the text to rParent itself, not to a child, and returns it so that Build can keep a pointer
// to it and change colours afterwards, as it does for the share panel's text.
engine::Text& Caption(GameObject& rParent, const std::string& rText, float rSize, engine::TextAlign eAlign) {
  auto& text = rParent.AddComponent<engine::Text>(rText, rSize);
  text.SetColor(UiFactory::kWhite);
  text.SetBold(true);
  text.SetOutlineColor(UiFactory::kCaptionOutline);
  text.SetAlign(eAlign);
  return text;
}

// The picture on the node takes the press and the text sits on a child named Caption, inset from
// the edges. With an empty rText the child is still made; the palette passes "" and then sets
// text, size and place through UiFactory::Caption.
CommonButton& Button(GameObject& rParent, const std::string& rName, const char* pStyle, const std::string& rText,
                     Vector2 rAnchor, Vector2 rPosition, Vector2 rSize) {
  GameObject& node = UiFactory::Node(rParent, rName, rAnchor, rPosition, rSize);
  UiFactory::Picture(node, pStyle, true).SetRaycastTarget(true);
  auto& button = node.AddComponent<CommonButton>();
  GameObject& caption = UiFactory::Fill(node, "Caption", 6, 10, 6, 4);
  // A sign alone ("+", "−") is drawn larger than a word.
  const bool sign = rText == "+" || rText == "\u2212";
  // Words scale with the button's height up to 27: a tool 88 high would give 29.9 and gets 27. A
  // sign has no cap, so a stepper 56 high draws its sign at 39.2.
  Caption(caption, rText, sign ? rSize.y * 0.7f : std::min(rSize.y * 0.34f, 27.0f), engine::TextAlign::Center);
  return button;
}

// The top bar's measures, in canvas pixels. On a desktop the tools are one
// row over the properties line and its steppers; where those tools would be
// narrower than a finger (44 points: Apple's and Google's guidelines, a CSS
// pixel being a point in a browser), as on a phone, the tools and the
// steppers take two rows of a finger's height, and the bar grows to hold them.
struct TopLayout {
  // Build reads this to choose between one grid of tools with the steppers as its last cells, and
  // the single row with the steppers placed apart.
  bool Phone = false;
  int Columns = 0;  // of the tools' rows; 0: one row of desktop tools
  Vector2 Tool{104, 88};
  float Gap = 2;
  float Bar = kTopBar;
  // Centres of the three lines, measured from the bar's top edge, negative going down. These
  // defaults belong to the desktop row and to kTopBar; LayOutTop replaces all of them together on
  // a phone.
  float PropertiesY = -124, StatusY = -178, ProgressY = -215;
};

// nCells counts tools and steppers together, since both share the phone's grid. Example used
// below: a screen 1170 pixels wide at 3 pixels per point, with 13 cells.
TopLayout LayOutTop(size_t nCells) {
  constexpr float kFingerPoints = 44, kCanvasWidth = 1080, kMargin = 8;
  TopLayout layout;
  // Points covered by one canvas pixel, the canvas being 1080 wide on every screen. In the example
  // 1170 / 1080 / 3 = 0.361.
  const float points = static_cast<float>(engine::Screen::Width()) / kCanvasWidth / engine::Screen::PixelsPerPoint();
  // The shorter side decides: 88 canvas pixels reach 44 points once the screen is at least 540
  // points wide. The example gives 31.8 points, so it goes on to the phone layout.
  if (std::min(layout.Tool.x, layout.Tool.y) * points >= kFingerPoints) return layout;
  layout.Phone = true;
  layout.Gap = 6;
  // The finger's size turned back into canvas pixels, rounded up so that it never falls short: 44
  // / 0.361 = 121.8, so 122, and 124 with the 2 added.
  const float finger = std::ceil(kFingerPoints / points) + 2;
  // One gap is added because n cells have only n - 1 gaps between them; with it, n * (finger +
  // gap) can be compared with the room directly. Here 1080 - 16 + 6 = 1070.
  const float room = kCanvasWidth - 2 * kMargin + layout.Gap;
  // The example has room for 8 columns (1070 / 130) and is held to 7. The lower bound of 1 matters
  // too: the column count is a divisor here and in Build's cell loop.
  layout.Columns = std::clamp(static_cast<int>(room / (finger + layout.Gap)), 1, 7);
  // The columns share the whole width, so cells come out wider than the finger when the count was
  // capped: 1070 / 7 - 6 = 146.9 wide, 124 high.
  layout.Tool = {room / static_cast<float>(layout.Columns) - layout.Gap, std::max(layout.Tool.y, finger)};
  // Divided as floats and rounded up so that a part-filled last row still gets its height: 13
  // cells in 7 columns take 2 rows.
  const float rows = std::ceil(static_cast<float>(nCells) / layout.Columns);
  const float below = kMargin + rows * layout.Tool.y + (rows - 1) * layout.Gap;
  // A gap of 6, then half the line's height of 44, as positions are centres. The example's rows
  // end at 8 + 248 + 6 = 262, which puts this line at -290.
  layout.PropertiesY = -below - 6 - 22;
  layout.StatusY = layout.PropertiesY - 50;
  // Half the status line (22), a gap of 8 and half the progress track (7) make the 37. The heights
  // are the ones Build gives those nodes, so a change there needs one here.
  layout.ProgressY = layout.StatusY - 37;
  // The bar ends one margin below the track's lower edge: in the example the track is centred at
  // -377, so the bar is 377 + 7 + 8 = 392 high.
  layout.Bar = -layout.ProgressY + 7 + kMargin;
  return layout;
}

// A value as the properties line shows it: a string without its quotes.
std::string Shown(const Json& rValue) { return rValue.is_string() ? rValue.get<std::string>() : rValue.dump(); }

// One line about an item: its kind and what can be set on it.
std::string Describe(const Json& rItem, bool bTarget) {
  // The target is told by the flag because it lives outside the pieces and has its own number's
  // key.
  if (bTarget) return "target  wants " + rItem.value("TargetNumber", Json(0)).dump();
  // A level's text may hold an entry that is no object, and json's value() throws on such a one.
  // The entry's own text is shown instead, cut to 40 characters to keep to one line.
  if (!rItem.is_object()) return "not a piece: " + rItem.dump().substr(0, 40);
  const std::string kind = PieceShape::KindOf(rItem);
  std::string text = kind.empty() ? "?" : kind;
  // Only the keys present are added, in this order, so a pin that destroys reads "pin destroy".
  for (const char* key : {"behaviour", "contact", "shape"}) {
    if (rItem.contains(key)) text += " " + Shown(rItem[key]);
  }
  // A Multiple of 3 with ID 2 reads "x3  ID 2"; without an ID it shows 0.
  if (rItem.contains("Multiple"))
    text += "  x" + rItem["Multiple"].dump() + "  ID " + rItem.value("ID", Json(0)).dump();
  if (rItem.contains("SubNumber")) text += "  -" + rItem["SubNumber"].dump();
  if (rItem.contains("exit")) text += "  exit " + rItem["exit"].dump();
  if (rItem.contains("rotation")) text += "  " + rItem["rotation"].dump() + " deg";
  return text;
}

}  // namespace

// pStyle is the name of a sprite in the UI set. If the button has no image or the sprite isn't
// found, the button keeps the look it had.
void editorview::SetButtonStyle(CommonButton& rButton, const char* pStyle) {
  auto* image = rButton.GetGameObject().GetComponent<engine::Image>();
  const engine::Sprite* sprite = SpriteManager::Instance().GetSprite("UI", pStyle);
  if (image && sprite) image->SetSprite(sprite);
}

// Makes the bars once and hands the view pointers to the parts that change later; UpdatePanels
// uses several of them without a null check, so it must come after. The view's mEditor and
// mOpenFile must be set before this: the handlers take copies of them here, and raw pointers to
// view and editor that must stay valid while the buttons can be pressed.
void EditorViewBuilder::Build(EditorView& rView, GameObject& rCanvas, GameObject& rPlayTestCanvas) {
  EditorView* view = &rView;
  LevelEditor* editor = rView.mEditor;
  GameObject& panels = UiFactory::Fill(rCanvas, "Panels");
  panels.AddComponent<SafeArea>();  // the bars clear of a notch and the home bar
  rView.mPanels = &panels;

  // The top bar: the tools, the selection's properties, the status line.
  struct Tool {
    const char* Name;
    const char* Caption;
    const char* Style;
    std::function<void()> Run;
  };
  // The order here is the order on the screen, and Open's place in it is relied on just below.
  std::vector<Tool> tools = {
      {"BtnPlay", "Play", UiFactory::kGreen, [view] { view->PlayTest(); }},
      {"BtnWin", "Win", UiFactory::kGreen, [view] { view->PlayWin(); }},
      {"BtnUndo", "Undo", UiFactory::kBlue, [editor] { editor->Undo(); }},
      {"BtnRedo", "Redo", UiFactory::kBlue, [editor] { editor->Redo(); }},
      {"BtnOpen", "Open", UiFactory::kBlue, rView.mOpenFile},
      {"BtnSave", "Save", UiFactory::kOrange, [editor] { editor->Save(); }},
      {"BtnCopy", "Copy", UiFactory::kBlue, [editor] { editor->Duplicate(); }},
      {"BtnDelete", "Delete", UiFactory::kBlue, [editor] { editor->Delete(); }},
      {"BtnTurn", "Turn", UiFactory::kBlue, [editor] { editor->Rotate(15); }},
      {"BtnSnap", "Grid", UiFactory::kGreen, [editor] { editor->SetSnap(!editor->Snap()); }},
      {"BtnMulti", "Multi", UiFactory::kGrey, [view] { view->mMulti = !view->mMulti; }},
  };
  // With no way to open a file there is no Open button. The 4 is Open's index, so a tool added or
  // moved before it must change this number. It has to happen before the layout, which counts the
  // tools.
  if (!rView.mOpenFile) tools.erase(tools.begin() + 4);
  // Kept apart from the tools because on a desktop they stand beside the properties line; on a
  // phone they are appended to the grid. Both lead to Step, which changes the level's ball count
  // when nothing is selected.
  const std::vector<Tool> steppers = {{"BtnLess", "\u2212", UiFactory::kBlue, [view] { view->Step(-1); }},
                                      {"BtnMore", "+", UiFactory::kBlue, [view] { view->Step(1); }}};
  const TopLayout layout = LayOutTop(tools.size() + steppers.size());
  // Anchored at the top middle and placed by its centre, hence half the height down.
  GameObject& top = UiFactory::Node(panels, "Top", {0.5f, 1}, {0, -layout.Bar * 0.5f}, {1080, layout.Bar});
  auto& topBack = top.AddComponent<engine::Image>();
  topBack.SetColor(kBarColor);
  top.AddComponent<engine::Selectable>();  // a press on the bar never reaches the board
  auto add = [&](const Tool& rTool, Vector2 rAt, Vector2 rSize) {
    CommonButton& button = Button(top, rTool.Name, rTool.Style, rTool.Caption, {0.5f, 1}, rAt, rSize);
    button.SetSoundName("");
    button.OnClick().Add(view, rTool.Run);
    // Made into a string because comparing two char pointers would compare addresses. Renaming
    // either of these two buttons in the table leaves its pointer unset, and UpdatePanels
    // dereferences both.
    if (std::string(rTool.Name) == "BtnSnap") rView.mSnapButton = &button;
    if (std::string(rTool.Name) == "BtnMulti") rView.mMultiButton = &button;
  };
  if (layout.Phone) {
    std::vector<Tool> cells = tools;
    cells.insert(cells.end(), steppers.begin(), steppers.end());
    for (size_t i = 0; i < cells.size(); ++i) {
      // Cells fill row by row: with 7 columns the steppers, cells 11 and 12 of 13, land in the
      // second row at columns 4 and 5.
      const int column = static_cast<int>(i) % layout.Columns, row = static_cast<int>(i) / layout.Columns;
      // Columns are spread evenly about the middle: with 7 of them and a pitch of 152.9 the first
      // is centred at -458.6, its left edge 8 in from the canvas's. The 8 above the first row is
      // LayOutTop's margin.
      const Vector2 at{(static_cast<float>(column) - (layout.Columns - 1) * 0.5f) * (layout.Tool.x + layout.Gap),
                       -8 - layout.Tool.y * 0.5f - static_cast<float>(row) * (layout.Tool.y + layout.Gap)};
      add(cells[i], at, layout.Tool);
    }
  } else {
    for (size_t i = 0; i < tools.size(); ++i) {
      const float x = (static_cast<float>(i) - (tools.size() - 1) * 0.5f) * (layout.Tool.x + layout.Gap);
      add(tools[i], {x, -52}, layout.Tool);
    }
    // They cover 360 to 440 and 444 to 524 from the middle, clear of the properties line, which on
    // a desktop ends at 310.
    add(steppers[0], {400, -126}, {80, 56});
    add(steppers[1], {484, -126}, {80, 56});
  }
  // The properties line (beside its steppers on a desktop).
  GameObject& properties =
      UiFactory::Node(top, "Properties", {0.5f, 1}, {layout.Phone ? 0.0f : -110.0f, layout.PropertiesY},
                      {layout.Phone ? 1040.0f : 840.0f, 44});
  rView.mProperties = &Caption(properties, "", 30, engine::TextAlign::Left);
  rView.mProperties->SetSingleLine(true);
  // The status line, and the solver's progress under it.
  GameObject& status = UiFactory::Node(top, "Status", {0.5f, 1}, {0, layout.StatusY}, {1040, 44});
  rView.mStatus = &Caption(status, "", 26, engine::TextAlign::Left);
  rView.mStatus->SetSingleLine(true);  // a long line shrinks rather than covering the progress bar
  GameObject& track = UiFactory::Node(top, "ProgressTrack", {0.5f, 1}, {0, layout.ProgressY}, {1040, 14});
  track.AddComponent<engine::Image>().SetColor({1, 1, 1, 0.15f});
  GameObject& bar = UiFactory::Node(track, "Progress", {0, 0.5f}, {0, 0}, {0, 14});
  // With its pivot on the left edge the bar grows to the right when UpdatePanels widens it; a
  // centred pivot would spread it both ways.
  bar.GetComponent<engine::RectTransform>()->SetPivot({0, 0.5f});
  rView.mProgress = &bar.AddComponent<engine::Image>();
  rView.mProgress->SetColor(kAimColor);
  rView.mProgress->SetRaycastTarget(false);

  // The bottom bar: the palette. A tap arms a kind for the next press on
  // the board; a drag from it drops the piece where it is let go.
  GameObject& bottom = UiFactory::Node(panels, "Palette", {0.5f, 0}, {0, kBottomBar * 0.5f}, {1080, kBottomBar});
  bottom.AddComponent<engine::Image>().SetColor(kBarColor);
  // OverPanels looks for a control under the point, so this makes the gaps between the palette's
  // buttons count as panel too: a piece let go there is not placed.
  bottom.AddComponent<engine::Selectable>();
  const auto& kinds = LevelEditor::Palette();
  const int columns = 8;
  const float cellW = 128, cellH = 100;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    // Eight cells at a pitch of 132 put the first centre at -462; rows follow 106 apart from -56
    // down.
    const Vector2 at{(static_cast<float>(column) - (columns - 1) * 0.5f) * (cellW + 4),
                     -6 - cellH * 0.5f - row * (cellH + 6)};
    const LevelEditor::PaletteEntry& entry = kinds[i];
    const std::string kind = entry.Name;
    CommonButton& button = Button(bottom, "Palette_" + kind, UiFactory::kBlue, "", {0.5f, 1}, at, {cellW, cellH});
    button.SetSoundName("");
    GameObject& icon =
        UiFactory::Node(button.GetGameObject(), "Icon", {0.5f, 0.5f}, {0, 12}, {cellW * 0.6f, cellH * 0.42f});
    // An entry without a Cell is drawn with the target's box. Kind may be null as well, so the
    // tint tests it first.
    engine::Image& picture = UiFactory::Picture(icon, entry.Cell ? entry.Cell->Sprite : "target_box", false, "Board");
    picture.SetPreserveAspect(true);
    if (entry.Kind && entry.Kind->Tinted) picture.SetColor(BoardParts::WallTint());
    if (engine::Text* caption = UiFactory::Caption(button.GetGameObject())) {
      caption->SetText(kind);
      caption->SetFontSize(21);
      caption->GetGameObject().GetComponent<engine::RectTransform>()->Stretch(2, 4, 2, cellH - 34);
    }
    // One handler serves tap and drag, told apart by where the pointer is when the click comes:
    // off the panels it places a piece there, otherwise it arms the kind, or disarms it if it was
    // armed already. The kind's name is captured by copy since the loop's own string is gone by
    // then.
    button.OnClick().Add(view, [view, kind] {
      const Vector2 at = engine::Input::PointerPosition();
      if (!view->OverPanels(at)) {
        view->mEditor->Place(kind, view->WorldAt(at));  // dragged onto the board
      } else {
        view->Arm(view->mArmed == kind ? "" : kind);
      }
    });
    rView.mPalette.emplace_back(kind, &button);
  }

  // Back to the whole board after a zoom (also F).
  const float fitHeight = layout.Phone ? layout.Tool.y : 84;
  // Hung below the top bar, whose height varies with the layout, with a gap of 14. Share follows
  // 10 lower: at a height of 84 their centres are 56 and 150 under the bar.
  CommonButton& fit = Button(panels, "BtnFit", UiFactory::kBlue, "Fit", {1, 1},
                             {-84, -layout.Bar - 14 - fitHeight * 0.5f}, {136, fitHeight});
  fit.SetSoundName("");
  fit.OnClick().Add(view, [view] { view->Fit(); });
  rView.mFitButton = &fit.GetGameObject();
  CommonButton& share = Button(panels, "BtnShare", UiFactory::kOrange, "Share", {1, 1},
                               {-84, -layout.Bar - 14 - fitHeight * 1.5f - 10}, {136, fitHeight});
  share.SetSoundName("");
  share.OnClick().Add(view, [view] { view->Share(); });

  // The link as a QR code, over the board until pressed.
  GameObject& sharePanel = UiFactory::Node(panels, "SharePanel", {0.5f, 0.5f}, {0, 0}, {760, 900});
  // The whole panel is one button, so a press anywhere on it closes it. The code's image is no
  // raycast target and lets the press through to it.
  UiFactory::Picture(sharePanel, "panel", true).SetRaycastTarget(true);
  auto& close = sharePanel.AddComponent<CommonButton>();
  close.SetSoundName("");
  close.OnClick().Add(view, [view] { view->CloseShare(); });
  GameObject& qr = UiFactory::Node(sharePanel, "Qr", {0.5f, 1}, {0, -370}, {640, 640});
  rView.mShareImage = &qr.AddComponent<engine::Image>();
  rView.mShareImage->SetRaycastTarget(false);
  GameObject& shareText = UiFactory::Node(sharePanel, "TxShare", {0.5f, 0}, {0, 120}, {700, 200});
  rView.mShareText = &Caption(shareText, "", 30, engine::TextAlign::Center);
  // Dark and without an outline, in place of the white outlined look Caption gives.
  rView.mShareText->SetColor({0.16f, 0.18f, 0.32f, 1});
  rView.mShareText->SetOutlineColor({0, 0, 0, 0});
  rView.mSharePanel = &sharePanel;
  sharePanel.SetActive(false);

  // In a play-test only this shows, over the game's own panel: in its top
  // row, which keeps to the board as this does, between the retry button
  // and the level's name, where it hides neither the coins nor the board.
  GameObject& hud = UiFactory::Fill(rPlayTestCanvas, "Safe");
  hud.AddComponent<SafeArea>().SetKeepToBoard(true);
  CommonButton& back = Button(hud, "BtnBackToEdit", UiFactory::kOrange, "Edit", {0, 1}, {250, -72}, {144, 100});
  back.SetSoundName("");
  back.OnClick().Add(view, [view] { view->BackToEdit(); });
  rView.mBackButton = &back.GetGameObject();
  rView.mBackButton->SetActive(false);
}

// Turns the board into a link, puts it on the clipboard and shows it as a QR code. Failure to
// encode leaves the clipboard alone and only sets the note, which the status line shows.
void EditorView::Share() {
  // Parsed with exceptions off: bad text gives a discarded value, which is no object, and so ends
  // in the "not a level" note.
  nlohmann::json level = nlohmann::json::parse(mEditor->Document().Text(), nullptr, false);
  if (level.is_object()) level.erase("$schema");
  // The solver's winning aims, at its own timing, are the board's proof; the
  // receiver replays them, so a verdict of an older board only goes unproven.
  std::vector<ShareCode::Shot> proof;
  if (mSolver) {
    const SolverJob::Verdict verdict = mSolver->Current();
    // Only a finished, winning verdict counts. Without one the proof stays empty and the board is
    // still shared, with a note saying so.
    if (verdict.Done && !verdict.Running && verdict.Won) {
      for (double aim : verdict.Aims) proof.push_back({aim, 0});
    }
  }
  // Filled in beforehand for the case where Encode is never called; otherwise Encode gets it to
  // give its own reason.
  std::string why = "not a level";
  const std::string code = level.is_object() ? ShareCode::Encode(level, proof, why) : std::string();
  if (code.empty()) {
    mShareNote = "no share code: " + Reason(why);
    return;
  }
  const std::string link = ShareLink(code);
  engine::Services::Device().SetClipboardText(link);
  // Set before ShowQr, which puts this note into the panel's text.
  mShareNote = "link copied (code of " + std::to_string(code.size()) + " characters" +
               (proof.empty() ? ", no proof: solve first)" : ", with the solver's win)");
  ShowQr(link);
}

// The code stands after the "#", in the part of an address that a browser keeps to itself and does
// not send to the server.
std::string EditorView::ShareLink(const std::string& rCode) { return std::string(kPlayPageUrl) + "#play=" + rCode; }

void EditorView::ShowQr(const std::string& rLink) {
  mShareQr = QrCode::Encode(rLink);
  // When no QR code could be made the panel stays as it was; the link is on the clipboard by then
  // and the note still tells of it.
  if (!mShareQr || !mSharePanel) return;
  // The image goes to a file of its own each time: the renderer keeps an
  // image by its path.
  constexpr int kScale = 6;
  const int side = mShareQr->PixelSize(kScale);
  const std::vector<uint8_t> qoi = engine::QoiImage::Encode(mShareQr->Rgba(kScale).data(), side, side);
  std::string file;
  try {
    // The folder is made at the first share and kept for the later ones; the counter then gives
    // each image a new name in it.
    if (mShareFolder.empty()) mShareFolder = engine::Paths::TempFolder("dropgame-share-");
    file = mShareFolder + "/link" + std::to_string(++mShares) + ".qoi";
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(qoi.data()), static_cast<std::streamsize>(qoi.size()));
    // An empty name stands for failure, here and in the catch below. The stream closes at the end
    // of the try block, before the sprite is pointed at the file.
    if (!out) file.clear();
  } catch (const std::exception&) {
    file.clear();
  }
  mShareSprite = engine::Sprite{};
  mShareSprite.Name = "share_qr";
  mShareSprite.ImagePath = file;
  mShareSprite.Frame = {0, 0, static_cast<float>(side), static_cast<float>(side)};
  // The sprite is a member because the image is given its address. Without a file the image is
  // cleared, but the panel still opens with the note.
  mShareImage->SetSprite(file.empty() ? nullptr : &mShareSprite);
  mShareText->SetText("Scan with a phone to play this board.\n" + mShareNote + ". Press to close.");
  mSharePanel->SetActive(true);
}

void EditorView::CloseShare() {
  if (mSharePanel) mSharePanel->SetActive(false);
}

std::string EditorView::StatusText() const {
  std::string file = mEditor->File().empty() ? "new board" : mEditor->File();
  // With no slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole name is kept.
  file = file.substr(file.find_last_of('/') + 1);
  std::string text = file + (mEditor->Dirty() ? " *" : "") + "   grid " + (mEditor->Snap() ? "on" : "off");
  if (mZoom != 1) {
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "   zoom %.0f%%", mZoom * 100);
    text += zoom;
  }
  if (!mShareNote.empty()) text += "   " + mShareNote;
  // A fault ends the line here, so neither the last refusal nor the solver's state is shown beside
  // it.
  if (!mEditor->Fault().empty()) return text + "   FAULT " + mEditor->Fault().substr(mEditor->Fault().find(": ") + 2);
  if (!mEditor->LastError().empty()) text += "   (" + Reason(mEditor->LastError()) + ")";
  if (!mSolver) return text;
  const SolverJob::Verdict v = mSolver->Current();
  // Each snprintf below is bounded by this size, so a long error or list of aims is cut short
  // rather than overrunning.
  char line[200];
  // The order matters: an error comes before progress, progress before a result, and a solver with
  // none of these adds nothing.
  if (!v.Error.empty()) {
    std::snprintf(line, sizeof line, "   solver: %s", v.Error.c_str());
  } else if (v.Running) {
    std::snprintf(line, sizeof line, "   solving %d%%", static_cast<int>(v.Progress * 100));
  } else if (!v.Done) {
    return text;
  } else if (v.Won) {
    std::string aims;
    for (double a : v.Aims) {
      char one[16];
      // %g writes at most six significant digits, so even with a space, a sign and an exponent a
      // finite aim fits in 16 characters.
      std::snprintf(one, sizeof one, " %g", a);
      aims += one;
    }
    // WinShare is a fraction: 0.25 reads as 25%.
    std::snprintf(line, sizeof line, "   wins %.0f%% of random aims; won by%s, %d of %d stars%s", v.WinShare * 100,
                  aims.c_str(), v.Stars, v.StarPieces, v.Stars >= 3 ? "" : " (no three-star win found)");
  } else {
    std::snprintf(line, sizeof line, "   NOT WON by any aims tried");
  }
  return text + line;
}

// Brings the bars in line with the editor's state, reading everything afresh rather than tracking
// changes.
void EditorView::UpdatePanels() {
  mStatus->SetText(StatusText());
  const auto& selection = mEditor->Selection();
  std::string properties;
  if (selection.empty()) {
    properties = "level  balls " + mEditor->Document().Root().value("BallCount", Json(0)).dump() + "   " +
                 std::to_string(mEditor->Document().PieceCount()) + " pieces";
  } else if (selection.size() > 1) {
    properties = std::to_string(selection.size()) + " selected";
  } else {
    const int item = selection.front();
    // kTarget marks the target and is no index into the pieces, so it is tested before the lookup.
    properties = Describe(item == LevelEditor::kTarget ? mEditor->Document().Root().value("Target", Json::object())
                                                       : mEditor->Document().Pieces()[static_cast<size_t>(item)],
                          item == LevelEditor::kTarget);
  }
  // An armed kind takes the line over whatever is selected, since the next press on the board
  // places it.
  if (!mArmed.empty()) {
    // What the kind is, in the schema's words.
    properties = "placing " + mArmed + " (tap the board)";
    for (const LevelEditor::PaletteEntry& entry : LevelEditor::Palette()) {
      if (entry.Name == mArmed && entry.Kind) properties += ": " + std::string(entry.Kind->Description);
    }
  }
  mProperties->SetText(properties);
  const float progress = mSolver ? static_cast<float>(mSolver->Current().Progress) : 0;
  // The full width is the track's 1040: a progress of 0.25 gives 260, and no solver gives 0.
  mProgress->GetGameObject().GetComponent<engine::RectTransform>()->SetSizeDelta({1040 * progress, 14});
  SetButtonStyle(*mSnapButton, mEditor->Snap() ? UiFactory::kGreen : UiFactory::kGrey);
  SetButtonStyle(*mMultiButton, mMulti ? UiFactory::kGreen : UiFactory::kGrey);
  const bool fitted = mZoom == 1 && mPan.x == 0 && mPan.y == 0;
  // Fit is offered only when the view is zoomed or panned. SetActive is called only when the state
  // has to change: active while fitted, or hidden while not.
  if (mFitButton->ActiveSelf() == fitted) mFitButton->SetActive(!fitted);
}
