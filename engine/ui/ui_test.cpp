/*
 * Plays pointer and key input against a small UI tree and checks the rectangles, widget state and
 * listener calls that come out. The fixture makes an engine with one canvas, and its helpers place
 * boxes by their lower left corner, so coordinates can be added up by hand. Counters and widget
 * state run on within a test, so the order of its steps matters. The picture store is tested on
 * its own at the end, without an engine.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pictures.h"
#include "engine/ui/widgets.h"

namespace pool {
namespace {

class UiTest : public ::testing::Test {
 protected:
  UiTest() : canvas(engine.CreateObject("Canvas")), ui(engine.Context<UiEventSystem>()) {
    canvas.Add<Canvas>();
  }

  // A child placed by its lower-left corner and size (anchors at the parent's lower left).
  SceneObject& Box(const std::string& name, Rect r, SceneObject* parent = nullptr) {
    SceneObject& o = engine.CreateObject(name, parent ? parent : &canvas);
    LayoutRect& rt = o.rect();
    rt.anchorFrom = rt.anchorTo = {0, 0};
    rt.pivot = {0, 0};
    rt.offset = {r.x, r.y};
    rt.sizeAdjust = {r.width, r.height};
    return o;
  }

  Button& MakeButton(const std::string& name, Rect r, int* clicks, SceneObject* parent = nullptr) {
    SceneObject& o = Box(name, r, parent);
    // The image is what catches the ray; without a graphic here or on a child, no press would
    // reach the button.
    o.Add<Image>();
    Button& b = o.Add<Button>();
    b.onClick.Listen([clicks] { ++*clicks; });
    return b;
  }

  // Declared before canvas and ui, because members initialise in this order and both references
  // are taken from the engine.
  Engine engine;
  SceneObject& canvas;
  UiEventSystem& ui;
};

TEST_F(UiTest, RectsFollowAnchorsPivotsAndScales) {
  SceneObject& panel = engine.CreateObject("Panel", &canvas);
  LayoutRect& p = panel.rect();
  p.anchorFrom = {0.5f, 0.5f};
  p.anchorTo = {0.5f, 0.5f};
  p.sizeAdjust = {400, 200};
  p.offset = {100, 0};
  // The anchor is the parent's centre (640, 360); the offset moves the pivot to (740, 360), and
  // half of 400 x 200 taken off gives (540, 260).
  EXPECT_EQ(CanvasRect(panel), (Rect{540, 260, 400, 200}));
  // Stretched across the parent with a margin.
  SceneObject& fill = engine.CreateObject("Fill", &panel);
  LayoutRect& f = fill.rect();
  f.anchorFrom = {0, 0};
  f.anchorTo = {1, 1};
  f.sizeAdjust = {-20, -20};
  // The size is the panel's plus the adjustment, 400 - 20 by 200 - 20, and centring it leaves a
  // margin of 10 on each side.
  EXPECT_EQ(CanvasRect(fill), (Rect{550, 270, 380, 180}));
  // A parent's scale shrinks the whole branch about the parent's pivot.
  panel.transform().localScale = {0.5f, 0.5f, 1};
  // Halved about the pivot at (740, 360): 740 - 100 = 640 and 360 - 50 = 310. The child shrinks
  // towards the same point: 740 - (740 - 550) / 2 = 645.
  EXPECT_EQ(CanvasRect(panel), (Rect{640, 310, 200, 100}));
  EXPECT_EQ(CanvasRect(fill), (Rect{645, 315, 190, 90}));
  EXPECT_EQ(CanvasRect(canvas), (Rect{0, 0, 1280, 720}));
  SceneObject& loose = engine.CreateObject("Loose");
  EXPECT_EQ(CanvasOf(loose), nullptr);
}

TEST_F(UiTest, APressGoesToTheTopmostElementOnly) {
  int under = 0, over = 0;
  MakeButton("Under", {100, 100, 200, 100}, &under);
  MakeButton("Over", {150, 120, 200, 100}, &over);  // later sibling: drawn on top
  struct Case {
    Vec2 at;
    int want_under, want_over;
  } cases[] = {
      {{120, 110}, 1, 0},  // only the lower button is there
      {{200, 150}, 1, 1},  // both: the upper one takes it
      {{340, 210}, 1, 2},
      {{600, 600}, 1, 2},  // nothing there
  };
  // The counters are not reset between cases, so the wanted numbers are running totals.
  for (const Case& c : cases) {
    ui.PointerDown(c.at);
    ui.PointerUp(c.at);
    EXPECT_EQ(under, c.want_under) << c.at.x << "," << c.at.y;
    EXPECT_EQ(over, c.want_over) << c.at.x << "," << c.at.y;
  }
  // A higher canvas lies over everything of a lower one.
  SceneObject& top = engine.CreateObject("Top");
  top.Add<Canvas>().drawOrder = 5;
  int topmost = 0;
  MakeButton("Cover", {0, 0, 400, 400}, &topmost, &top);
  canvas.Get<Canvas>()->drawOrder = 1;
  // Over's centre (250, 170) lies under Cover, which is on the higher canvas. ClickByName still
  // says true, as it reports that the pointer was sent, not who took it.
  EXPECT_TRUE(ui.ClickByName("Over"));
  EXPECT_EQ(over, 2);
  EXPECT_EQ(topmost, 1);
}

TEST_F(UiTest, ButtonShowsItsPressedLookAndClicksOnRelease) {
  int clicks = 0;
  Button& b = MakeButton("Play", {500, 300, 200, 80}, &clicks);
  b.colors.pressedColor = {1, 0, 0, 1};
  EXPECT_EQ(b.CurrentTint(), b.colors.normalColor);
  ui.PointerDown({600, 340});
  EXPECT_TRUE(b.IsPressed());
  EXPECT_EQ(b.CurrentTint(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(clicks, 0);
  // A release a few units away is still over the button (x 500..700, y 300..380), so it clicks.
  ui.PointerUp({605, 342});
  EXPECT_FALSE(b.IsPressed());
  EXPECT_EQ(clicks, 1);
  // Released elsewhere: no click.
  ui.PointerDown({600, 340});
  ui.PointerMove({900, 100});
  ui.PointerUp({900, 100});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DisabledAndLockedButtonsBlockButDoNotClick) {
  int clicks = 0, behind = 0;
  MakeButton("Behind", {0, 0, 600, 600}, &behind);
  Button& b = MakeButton("Front", {100, 100, 100, 100}, &clicks);
  b.interactable = false;
  EXPECT_EQ(b.CurrentTint(), b.colors.disabledColor);
  ui.Click(b.object());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(behind, 0);  // the disabled button still covers what is behind it
  b.interactable = true;
  // A group on the canvas governs the objects below it, so the button's own flag being true is not
  // enough.
  FadeGroup& g = canvas.Add<FadeGroup>();
  g.interactable = false;
  ui.Click(b.object());
  EXPECT_EQ(clicks, 0);
  g.interactable = true;
  g.blocksRaycasts = false;  // rays pass through the whole canvas
  EXPECT_EQ(ui.Raycast({150, 150}), nullptr);
  g.blocksRaycasts = true;
  b.object().SetActive(false);
  // Click refuses an inactive object before any pointer event is sent, so Behind gets no click
  // from it and its count is 1 at the end.
  ui.Click(b.object());
  EXPECT_EQ(ui.Raycast({150, 150})->name, "Behind");
  EXPECT_TRUE(ui.ClickByName("Behind"));
  EXPECT_EQ(behind, 1);
  EXPECT_FALSE(ui.ClickByName("Nobody"));
}

TEST_F(UiTest, PressOnATextInsideAButtonReachesTheButton) {
  int clicks = 0;
  Button& b = MakeButton("Ok", {100, 100, 200, 60}, &clicks);
  SceneObject& label = Box("Label", {0, 0, 200, 60}, &b.object());
  Text& t = label.Add<Text>();
  t.text = "OK";
  t.raycastTarget = true;
  // The label catches the ray but handles no press, so the search climbs to the button, which
  // becomes the selected object.
  ui.Click(label);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.TextOf("Ok"), "OK");
  EXPECT_EQ(ui.currentSelectedObject(), &b.object());
}

TEST_F(UiTest, TogglesSwitchAndGroupsKeepOneOn) {
  SceneObject& g = Box("Group", {0, 0, 1280, 720});
  ToggleGroup& group = g.Add<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    SceneObject& o = Box("T" + std::to_string(i), {100.0f + 100 * i, 100, 80, 80}, &g);
    o.Add<Image>();
    Toggle& t = o.Add<Toggle>();
    t.group = &group;
    t.onValueChanged.Listen([&changes, i](bool) { ++changes[i]; });
    toggles.push_back(&t);
  }
  toggles[0]->SetIsOn(true);
  ui.Click(toggles[2]->object());
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  ui.Click(toggles[2]->object());  // the only one on stays on
  EXPECT_TRUE(toggles[2]->isOn());
  // The first toggle was told twice, on and then off by the group. The third was told once,
  // because the refused click changed nothing.
  EXPECT_EQ(changes, (std::vector<int>{2, 0, 1}));
  group.allowSwitchOff = true;
  ui.Click(toggles[2]->object());
  EXPECT_FALSE(toggles[2]->isOn());
  toggles[1]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes[1], 0);
}

TEST_F(UiTest, SliderFollowsThePressAndTheDrag) {
  SceneObject& o = Box("Volume", {100, 100, 400, 40});
  o.Add<Image>();
  Slider& s = o.Add<Slider>();
  SceneObject& fill = Box("Fill", {0, 0, 0, 0}, &o);
  s.fillRect = &fill;
  s.minValue = 0;
  s.maxValue = 10;
  std::vector<float> seen;
  s.onValueChanged.Listen([&seen](float v) { seen.push_back(v); });
  ui.PointerDown({200, 120});
  EXPECT_FLOAT_EQ(s.value(), 2.5f);
  // Past the threshold at once, so the same move begins the drag and delivers OnDrag: (400 - 100)
  // / 400 = 0.75, or 7.5.
  ui.PointerMove({400, 120});
  EXPECT_FLOAT_EQ(s.value(), 7.5f);
  ui.PointerMove({900, 500});  // past the end: clamped
  EXPECT_FLOAT_EQ(s.value(), 10);
  ui.PointerUp({900, 500});
  EXPECT_FLOAT_EQ(fill.rect().anchorTo.x, 1);
  s.wholeNumbers = true;
  s.SetValue(3.4f);
  EXPECT_FLOAT_EQ(s.value(), 3);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.3f);
  EXPECT_EQ(seen.back(), 3);
  s.direction = Slider::Direction::RightToLeft;
  // Running right to left the fill goes from 1 - t to 1, so at the full value its start is at 0.
  // The new direction shows once a value is set.
  s.SetValue(10);
  EXPECT_FLOAT_EQ(fill.rect().anchorFrom.x, 0);
}

TEST_F(UiTest, InputFieldTakesTypedTextWithinItsRules) {
  SceneObject& o = Box("Name", {100, 100, 300, 50});
  o.Add<Image>();
  InputField& f = o.Add<InputField>();
  SceneObject& label = Box("Text", {0, 0, 300, 50}, &o);
  f.textComponent = &label.Add<Text>();
  std::vector<std::string> ends;
  f.onEndEdit.Listen([&ends](const std::string& s) { ends.push_back(s); });
  ui.TypeText("ignored");  // nothing is focused
  EXPECT_EQ(f.text(), "");
  ui.Click(o);
  ASSERT_TRUE(f.isFocused());
  ui.TypeText("Zo\xC3\xAB");
  EXPECT_EQ(f.text(), "Zo\xC3\xAB");
  EXPECT_EQ(f.caretPosition(), 3u);
  // Left puts the caret at 2, between "o" and the last letter; Backspace then removes the "o" and
  // leaves the caret at 1.
  ui.PressKey(InputField::Key::Left);
  ui.PressKey(InputField::Key::Backspace);
  EXPECT_EQ(f.text(), "Z\xC3\xAB");
  ui.PressKey(InputField::Key::Home);
  ui.TypeText("A\x01");  // a control character never gets in
  EXPECT_EQ(f.text(), "AZ\xC3\xAB");
  EXPECT_EQ(f.textComponent->text, "AZ\xC3\xAB");
  ui.PointerDown({1000, 600});  // a press elsewhere ends the editing
  ui.PointerUp({1000, 600});
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"AZ\xC3\xAB"}));

  struct Case {
    InputField::ContentType type;
    int limit;
    std::string typed, want, shown;
  } cases[] = {
      {InputField::ContentType::IntegerNumber, 0, "-12a-3", "-123", "-123"},
      {InputField::ContentType::DecimalNumber, 0, "1.2.5", "1.25", "1.25"},
      {InputField::ContentType::Alphanumeric, 0, "ab c_9", "abc9", "abc9"},
      {InputField::ContentType::EmailAddress, 0, "a b@c.d", "ab@c.d", "ab@c.d"},
      {InputField::ContentType::Password, 4, "secret", "secr", "****"},
      {InputField::ContentType::Standard, 2, "\xD8\xA7\xD9\x84\xD9\x85", "\xD8\xA7\xD9\x84", "\xD8\xA7\xD9\x84"},
  };
  // In the first case the minus passes as the first character, "a" is refused, and the second
  // minus is refused because the caret is at 3. In the last the limit of 2 counts letters of two
  // bytes each, so four bytes stay.
  for (const Case& c : cases) {
    f.SetText("");
    f.contentType = c.type;
    f.characterLimit = c.limit;
    f.ActivateInputField();
    ui.TypeText(c.typed);
    EXPECT_EQ(f.text(), c.want) << c.typed;
    EXPECT_EQ(f.DisplayText(), c.shown) << c.typed;
    f.DeactivateInputField();
  }
}

TEST_F(UiTest, ScrollViewDragsItsContentWithinItsEdgesAndCancelsTheButtonPress) {
  SceneObject& view = Box("Scroll View", {100, 100, 300, 200});
  view.Add<Image>();
  ScrollView& sr = view.Add<ScrollView>();
  sr.horizontal = false;
  SceneObject& content = Box("Content", {0, -400, 300, 600}, &view);  // top edge at the view's top
  sr.content = &content;
  int clicks = 0;
  // In canvas units the row lies at y 100 - 400 + 500 = 200, up to 260, so the press at y 250
  // lands on it.
  MakeButton("Row", {0, 500, 300, 60}, &clicks, &content);
  EXPECT_FLOAT_EQ(sr.normalizedPosition().y, 1);
  // A drag that starts on a row moves the content instead of clicking the row.
  ui.PointerDown({200, 250});
  ui.PointerMove({200, 300});
  ui.PointerMove({200, 350});
  ui.PointerUp({200, 350});
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(content.rect().offset.y, -300);
  // Dragged far past the end it stops at the content's bottom edge.
  ui.PointerDown({200, 150});
  ui.PointerMove({200, 2000});
  ui.PointerUp({200, 2000});
  EXPECT_FLOAT_EQ(content.rect().offset.y, 0);
  EXPECT_FLOAT_EQ(sr.normalizedPosition().y, 0);
  EXPECT_FLOAT_EQ(content.rect().offset.x, 0);  // horizontal scrolling is off
  sr.SetNormalizedPosition({0, 1});
  EXPECT_FLOAT_EQ(content.rect().offset.y, -400);
  // A tap (no drag) still clicks the row.
  ui.Click(*engine.Find("Row"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ScrollViewUnderAScaledPopupScrollsAsFarAsAskedAndFollowsTheFinger) {
  SceneObject& popup = Box("Popup", {0, 0, 1280, 720});
  popup.transform().localScale = {0.5f, 0.5f, 1};  // halfway through a grow-in
  SceneObject& view = Box("Scroll View", {100, 100, 300, 200}, &popup);
  view.Add<Image>();
  ScrollView& sr = view.Add<ScrollView>();
  sr.horizontal = false;
  SceneObject& content = Box("Content", {0, -400, 300, 600}, &view);
  sr.content = &content;
  // On screen the view starts at y 50 and the content at -150, so it has to move 200 canvas units;
  // under the half scale that is 400 of its own, from -400 to 0.
  sr.SetNormalizedPosition({0, 0});
  EXPECT_FLOAT_EQ(content.rect().offset.y, 0) << "the bottom edge, in the content's own units";
  EXPECT_FLOAT_EQ(sr.normalizedPosition().y, 0);
  sr.SetNormalizedPosition({0, 1});
  EXPECT_FLOAT_EQ(content.rect().offset.y, -400);
  popup.transform().localScale = {1, 1, 1};
  EXPECT_FLOAT_EQ(sr.normalizedPosition().y, 1) << "the position holds as the popup grows";
  // A finger moving 50 canvas units under a half scale moves the content 50 on screen.
  popup.transform().localScale = {0.5f, 0.5f, 1};
  const float before = CanvasRect(content).y;
  const Vec2 at = CanvasRect(view).center();
  ui.PointerDown(at);
  // The two deltas are 20 and 30. Each is doubled on its way into the offset, so the content rises
  // by 50 on screen.
  ui.PointerMove({at.x, at.y + 20});
  ui.PointerMove({at.x, at.y + 50});
  ui.PointerUp({at.x, at.y + 50});
  EXPECT_FLOAT_EQ(CanvasRect(content).y - before, 50);
}

TEST_F(UiTest, MovingDownFindsTheNearestSelectableBelowUnlessOneIsSet) {
  int clicks = 0;
  Button& top = MakeButton("Top", {100, 500, 200, 50}, &clicks);
  Button& middle = MakeButton("Middle", {120, 380, 200, 50}, &clicks);
  Button& bottom = MakeButton("Bottom", {100, 200, 200, 50}, &clicks);
  MakeButton("FarRight", {900, 450, 200, 50}, &clicks);  // lower, but more beside than below
  // Middle is 20 across and 120 down from Top, well within 45 degrees. FarRight is 800 across and
  // only 50 down.
  EXPECT_EQ(top.FindSelectableOnDown(), &middle);
  EXPECT_EQ(middle.FindSelectableOnDown(), &bottom);
  EXPECT_EQ(bottom.FindSelectableOnDown(), nullptr);
  middle.interactable = false;
  EXPECT_EQ(top.FindSelectableOnDown(), &bottom) << "a locked one is passed over";
  // Middle is still locked here: an explicit neighbour is not checked for being interactable.
  top.selectOnDown = &middle;
  EXPECT_EQ(top.FindSelectableOnDown(), &middle) << "an explicit neighbour wins";
}

TEST_F(UiTest, ARowScrolledOutOfItsViewTakesNoPressWhereItIsNotDrawn) {
  int under = 0, row = 0;
  MakeButton("Under", {100, 320, 300, 60}, &under);  // just above the view
  SceneObject& view = Box("Scroll View", {100, 100, 300, 200});
  view.Add<Image>();
  ScrollView& sr = view.Add<ScrollView>();
  SceneObject& content = Box("Content", {0, 0, 300, 600}, &view);
  sr.content = &content;
  MakeButton("Row", {0, 200, 300, 100}, &row, &content);  // y 300..400: half inside, half above
  EXPECT_EQ(ui.Raycast({200, 350}), engine.Find("Under")) << "above the view the row is clipped away";
  // The row covers this point but is clipped at the view's top, y 300, and Under starts at y 320.
  EXPECT_EQ(ui.Raycast({200, 310}), nullptr) << "between the view and the button above it nothing is drawn";
  content.rect().offset.y = -150;  // the row now lies at y 150..250, inside the view
  EXPECT_EQ(ui.Raycast({200, 200}), engine.Find("Row"));
  ui.Click(*engine.Find("Row"));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(under, 0);
}

TEST_F(UiTest, PointerFactsForGameCode) {
  SceneObject& b = Box("B", {0, 0, 100, 100});
  b.Add<Image>();
  ui.PointerDown({50, 50});
  EXPECT_TRUE(ui.pointer().pressedThisFrame);
  EXPECT_TRUE(ui.pointer().held);
  // The box has an image but no handler: catching the ray is enough for this flag.
  EXPECT_TRUE(ui.pointer().pressBeganOverUi);
  ui.EndFrame();
  EXPECT_FALSE(ui.pointer().pressedThisFrame);
  ui.PointerUp({500, 500});
  EXPECT_TRUE(ui.pointer().releasedThisFrame);
  EXPECT_FALSE(ui.IsPointerOverObject());
  ui.PointerDown({500, 500});
  EXPECT_FALSE(ui.pointer().pressBeganOverUi);
  Text& t = b.Add<Text>();
  t.text = "abcd";
  t.fontSize = 20;
  // No metrics are installed, so the estimate is used: 4 letters * 20 * 0.55 = 44.
  EXPECT_FLOAT_EQ(t.preferredWidth(), 4 * 20 * 0.55f);
}

TEST(UiPicturesTest, PicturesAreKeptByNameWithAVersionPerPut) {
  UiPictures pictures;
  // Four bytes per pixel: 2 x 1 needs 8. The same number of bytes is too few for the 2 x 2 case
  // below, which needs 16.
  RgbaPicture two{2, 1, std::vector<uint8_t>(8, 200)};
  EXPECT_TRUE(pictures.Put("avatar_7", two));
  // Copied out, because Put replaces the entry in place and the pointer from Find would show the
  // new version.
  const uint64_t first = pictures.Find("avatar_7")->version;
  EXPECT_TRUE(pictures.Put("avatar_7", two));
  EXPECT_GT(pictures.Find("avatar_7")->version, first) << "a replaced picture is uploaded again";
  // Pixels that do not fill their size, or no name, are not kept.
  struct Case {
    const char* what;
    std::string name;
    RgbaPicture picture;
  } cases[] = {
      {"short pixels", "short", {2, 2, std::vector<uint8_t>(8, 0)}},
      {"no size", "empty", {0, 0, {}}},
      {"negative side", "negative", {-1, 4, std::vector<uint8_t>(16, 0)}},
      {"no name", "", two},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(pictures.Put(c.name, c.picture)) << c.what;
    EXPECT_FALSE(pictures.Has(c.name)) << c.what;
  }
  EXPECT_TRUE(pictures.Put("CropSource", two));
  pictures.DropUnless([](const std::string& name) { return name == "CropSource"; });
  EXPECT_FALSE(pictures.Has("avatar_7"));
  EXPECT_TRUE(pictures.Has("CropSource"));
  pictures.Drop("CropSource");
  EXPECT_TRUE(pictures.entries().empty());
}

}  // namespace
}  // namespace pool
