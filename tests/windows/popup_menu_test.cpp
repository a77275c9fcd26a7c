// POPUPMENU with the main menu's parameters: layout, the bar under every key,
// Enter and Esc, and the screen given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/direct_video.h"
#include "support/screen_text.h"
#include "support/toolkit_fixture.h"

namespace korvat {
namespace {

using testing::Block;
using testing::Cell;
using testing::changedCells;
using testing::ToolkitFixture;
using Rows = std::vector<std::string>;

constexpr std::uint8_t kMenuAttr = 0x17, kBarAttr = 0x20;

struct MenuFixture : ToolkitFixture {
  MenuFixture() {
    Toolkit& t = toolkit;
    t.MENUCOUNT = 4;
    t.MENUITEM[1] = " Input Data ";
    t.MENUITEM[2] = " Shell to DOS ";
    t.MENUITEM[3] = " Print report ";
    t.MENUITEM[4] = " Exit program ";
    t.MENUTITLE = "< Main Menu >";
    t.MENUROW = 7;
    t.MENUCOL = 24;
    t.MENUWIDTH = 27;
    t.MENUATTR = kMenuAttr;
    t.MENUBARATTR = kBarAttr;
    t.MENUFRAME = 2;
    t.MENUSHADOW = 2;
    t.MENUGROW = 1;
    t.MENUDEFAULT = 1;
  }

  // Runs the menu until the scripted keys run out; the menu is left open.
  void runUntilKeysRunOut() { EXPECT_THROW(toolkit.POPUPMENU(), ScriptExhausted); }

  // The item the bar is on, 0 if none, checking that the bar covers exactly
  // columns 25-49 of that row and every other item row has the window's attribute.
  int barItem() {
    int item = 0;
    for (int i = 1; i <= toolkit.MENUCOUNT; ++i) {
      const std::string attrs = testing::attributeText(screen(), Block{7 + i, 24, 1, 27},
                                                       {{kMenuAttr, 'w'}, {kBarAttr, 'B'}})[0];
      if (attrs == "w" + std::string(25, 'B') + "w") {
        EXPECT_EQ(item, 0) << "two bars";
        item = i;
      } else {
        EXPECT_EQ(attrs, std::string(27, 'w')) << "item " << i;
      }
    }
    return item;
  }
};

Key up() { return Key::extended(scan::kUp); }
Key down() { return Key::extended(scan::kDown); }
Key left() { return Key::extended(scan::kLeft); }
Key right() { return Key::extended(scan::kRight); }
Key f1() { return Key::extended(scan::kF1); }
Key ch(char c) { return Key::ch(static_cast<std::uint8_t>(c)); }

TEST(PopupMenu, CaptionItemsAndBarColumns) {
  MenuFixture f;
  QFILL(f.screen(), 1, 1, 25, 80, '.', 0xF0);
  f.runUntilKeysRunOut();
  const Block area{7, 24, 7, 29};
  EXPECT_EQ(testing::screenText(f.screen(), area), (Rows{
                                                       "╔══════< Main Menu >══════╗..",
                                                       "║       Input Data        ║  ",
                                                       "║      Shell to DOS       ║  ",
                                                       "║      Print report       ║  ",
                                                       "║      Exit program       ║  ",
                                                       "╚═════════════════════════╝  ",
                                                       "..                           ",
                                                   }));
  EXPECT_EQ(testing::attributeText(f.screen(), area,
                                   {{kMenuAttr, 'w'}, {kBarAttr, 'B'}, {0, 's'}, {0xF0, '.'}}),
            (Rows{
                "wwwwwwwwwwwwwwwwwwwwwwwwwww..",
                "wBBBBBBBBBBBBBBBBBBBBBBBBBwss",
                "wwwwwwwwwwwwwwwwwwwwwwwwwwwss",
                "wwwwwwwwwwwwwwwwwwwwwwwwwwwss",
                "wwwwwwwwwwwwwwwwwwwwwwwwwwwss",
                "wwwwwwwwwwwwwwwwwwwwwwwwwwwss",
                "..sssssssssssssssssssssssssss",
            }));
  // The caption in columns 31-43; " Input Data " in 31-42, the other items in 30-43.
  EXPECT_EQ(f.screen().ch(7, 31), '<');
  EXPECT_EQ(f.screen().ch(7, 43), '>');
  EXPECT_EQ(f.screen().ch(8, 32), 'I');
  EXPECT_EQ(f.screen().ch(9, 31), 'S');
  EXPECT_EQ(f.screen().ch(11, 43), ' ');
  EXPECT_EQ(f.screen().ch(11, 42), 'm');
  EXPECT_EQ(f.toolkit.WINDOWCOUNT, 1);
}

TEST(PopupMenu, KeysMoveTheBarAndWrapAround) {
  struct Case {
    const char* what;
    std::int16_t count, choice, defaultItem;
    std::vector<Key> keys;
    int bar;
  };
  const std::vector<Key> others = {ch('x'), ch(';'), ch(' '), Key::extended(scan::kHome)};
  const std::vector<Key> everyMove = {up(),    down(),  left(),  right(), ch('-'), ch('+'),
                                      ch('8'), ch('2'), ch('4'), ch('6'), ch('H'), ch('P')};
  const Case cases[] = {
      {"opens on MENUDEFAULT 1", 4, 0, 1, {}, 1},
      {"MENUCHOICE and MENUDEFAULT both 0: item 1", 4, 0, 0, {}, 1},
      {"opens on MENUDEFAULT 3", 4, 0, 3, {}, 3},
      {"a nonzero MENUCHOICE is where it opens", 4, 2, 1, {}, 2},
      {"Up on the first item wraps to the last", 4, 1, 1, {up()}, 4},
      {"Left on the first", 4, 1, 1, {left()}, 4},
      {"- on the first", 4, 1, 1, {ch('-')}, 4},
      {"8 on the first", 4, 1, 1, {ch('8')}, 4},
      {"4 on the first", 4, 1, 1, {ch('4')}, 4},
      {"H acts as Up", 4, 1, 1, {ch('H')}, 4},
      {"K acts as Left", 4, 1, 1, {ch('K')}, 4},
      {"Down on the last item wraps to the first", 4, 4, 1, {down()}, 1},
      {"Right on the last", 4, 4, 1, {right()}, 1},
      {"+ on the last", 4, 4, 1, {ch('+')}, 1},
      {"2 on the last", 4, 4, 1, {ch('2')}, 1},
      {"6 on the last", 4, 4, 1, {ch('6')}, 1},
      {"P acts as Down", 4, 4, 1, {ch('P')}, 1},
      {"M acts as Right", 4, 4, 1, {ch('M')}, 1},
      {"Down twice, then Up", 4, 1, 1, {down(), down(), up()}, 2},
      {"Up from the last", 4, 4, 1, {up()}, 3},
      {"F1 is ignored", 4, 1, 1, {f1()}, 1},
      {"other keys are ignored", 4, 2, 1, others, 2},
      {"a single item stays under every movement key", 1, 0, 1, everyMove, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFixture f;
    f.toolkit.MENUCOUNT = c.count;
    f.toolkit.MENUCHOICE = c.choice;
    f.toolkit.MENUDEFAULT = c.defaultItem;
    for (const Key& k : c.keys) f.terminal.key(k);
    f.runUntilKeysRunOut();
    EXPECT_EQ(f.barItem(), c.bar);
    EXPECT_EQ(f.toolkit.MENUCHOICE, c.bar);
    EXPECT_EQ(f.terminal.keysLeft(), 0u);
  }
}

TEST(PopupMenu, EnterAndEscRemoveTheMenuAndSetWhereTheNextOneOpens) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::int16_t choice;
    int nextBar;
  };
  const Case cases[] = {
      {"Enter on the first item", {ch('\r')}, 1, 1},
      {"Down, Enter", {down(), ch('\r')}, 2, 2},
      {"Up, Enter: the last item", {up(), ch('\r')}, 4, 4},
      {"Esc after moving: 0, the next opens on MENUDEFAULT", {down(), down(), ch('\x1b')}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFixture f;
    f.show(testing::patternedScreen());
    const ScreenMemory picture = f.screen();
    for (const Key& k : c.keys) f.terminal.key(k);
    f.terminal.type("no");  // typed ahead: must still be there after the menu returns

    f.toolkit.POPUPMENU();

    EXPECT_EQ(f.toolkit.MENUCHOICE, c.choice);
    EXPECT_EQ(f.toolkit.WINDOWCOUNT, 0);
    EXPECT_EQ(changedCells(picture, f.screen()), std::vector<Cell>{}) << "window and shadow gone";
    EXPECT_EQ(f.console.inkey(), "n");
    EXPECT_EQ(f.console.inkey(), "o");

    f.runUntilKeysRunOut();
    EXPECT_EQ(f.barItem(), c.nextBar);
  }
}

TEST(PopupMenu, KeysAreReadAfterTheMenuIsShown) {
  MenuFixture f;
  f.show(testing::patternedScreen());
  f.terminal.key(down(), std::chrono::seconds(5));
  f.terminal.key(ch('\r'), std::chrono::seconds(6));
  f.toolkit.POPUPMENU();
  EXPECT_EQ(f.toolkit.MENUCHOICE, 2);
  // The last presentation before the Down arrow shows the whole menu, bar on item 1.
  const auto& shown = f.terminal.presentations();
  const auto& times = f.terminal.presentationTimes();
  std::size_t last = 0;
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (times[i] < std::chrono::seconds(5)) last = i;
  EXPECT_EQ(shown[last].ch(8, 32), 'I');
  EXPECT_EQ(shown[last].attr(8, 25), kBarAttr);
  EXPECT_EQ(shown[last].ch(7, 31), '<');
}

}  // namespace
}  // namespace korvat

namespace korvat {
namespace {

Key mouse(Key::Kind kind, int row, int col) {
  return Key{kind, 0, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col)};
}

TEST(PopupMenuMouse, ClickChoosesTheItemAndTheWheelMovesTheBar) {
  const struct {
    const char* name;
    std::vector<Key> events;
    int choice;  // after Enter, or the click
  } cases[] = {
      {"click on item 3", {mouse(Key::Kind::MouseClick, 10, 30)}, 3},
      {"click on the item's frame column", {mouse(Key::Kind::MouseClick, 9, 24)}, 2},
      {"click outside the items does nothing",
       {mouse(Key::Kind::MouseClick, 7, 30), mouse(Key::Kind::MouseClick, 9, 51),
        mouse(Key::Kind::MouseClick, 12, 30), Key::ch(13)},
       1},
      {"wheel down twice",
       {mouse(Key::Kind::MouseWheelDown, 1, 1), mouse(Key::Kind::MouseWheelDown, 1, 1),
        Key::ch(13)},
       3},
      {"wheel up wraps", {mouse(Key::Kind::MouseWheelUp, 1, 1), Key::ch(13)}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    for (const Key& k : c.events) f.terminal.key(k);
    f.toolkit.POPUPMENU();
    EXPECT_EQ(f.toolkit.MENUCHOICE, c.choice);
    EXPECT_EQ(f.toolkit.WINDOWCOUNT, 0);
  }
}

TEST(PopupMenuMouse, ReportsAreOnOnlyWhileTheMenuIsOpen) {
  MenuFixture f;
  f.terminal.type("\r");
  f.toolkit.POPUPMENU();
  const std::vector<std::string> expected = {"mouse on", "mouse off"};
  EXPECT_EQ(f.terminal.events(), expected);
  EXPECT_FALSE(f.terminal.mouse());
}

TEST(PopupMenuMouse, MouseEventsElsewhereAreNoKeys) {
  MenuFixture f;
  f.terminal.key(mouse(Key::Kind::MouseClick, 10, 30));
  f.terminal.type("z");
  EXPECT_EQ(f.console.inkey(), "z");
}

}  // namespace
}  // namespace korvat
