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

// The tests find the bar by attribute alone, so these two must differ.
constexpr std::uint8_t kMenuAttr = 0x17, kBarAttr = 0x20;

// Sets up the four-item menu; a test changes single parameters before it calls POPUPMENU. Items
// are stored from index 1, because 0 in MENUCHOICE stands for no choice. When the script runs out,
// the exception leaves POPUPMENU before the menu is removed, so the open menu can still be
// examined.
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
      // Item i stands on row 7 + i. The strip takes in the frame columns 24 and 50 as well, and an
      // attribute outside the legend becomes '?', which matches neither pattern below.
      const std::string attrs = testing::attributeText(screen(), Block{7 + i, 24, 1, 27},
                                                       {{kMenuAttr, 'w'}, {kBarAttr, 'B'}})[0];
      // The bar fills the inside of the frame: 27 columns less one at each end.
      if (attrs == "w" + std::string(25, 'B') + "w") {
        // An earlier find leaves item nonzero, so a second bar is reported instead of quietly
        // replacing the first.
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
  // A background that differs from both the menu and its shadow. Shadow cells turn into spaces
  // with attribute 0, while untouched cells keep their dots and 0xF0.
  QFILL(f.screen(), 1, 1, 25, 80, '.', 0xF0);
  f.runUntilKeysRunOut();
  // The window is 6 x 27, four items between two frame rows, and the block adds the shadow's row
  // and two columns. Its top right and bottom left corners stay uncovered, which the dots prove.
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
  // Texts are centred in the 27 columns, with an odd column left over going to the right. The 12
  // characters of " Input Data " leave 15, so they start 7 columns in, at 31; a 14-character item
  // starts 6 in, at 30.
  EXPECT_EQ(f.screen().ch(8, 32), 'I');
  EXPECT_EQ(f.screen().ch(9, 31), 'S');
  EXPECT_EQ(f.screen().ch(11, 43), ' ');
  EXPECT_EQ(f.screen().ch(11, 42), 'm');
  EXPECT_EQ(f.toolkit.WINDOWCOUNT, 1);
}

TEST(PopupMenu, KeysMoveTheBarAndWrapAround) {
  struct Case {
    const char* what;
    // A nonzero choice decides where the bar opens; with 0 defaultItem does, and with both 0 it is
    // item 1.
    std::int16_t count, choice, defaultItem;
    std::vector<Key> keys;
    int bar;
  };
  const std::vector<Key> others = {ch('x'), ch(';'), ch(' '), Key::extended(scan::kHome)};
  // Extended codes that equal no menu key's character code, in contrast to 50, 43, 45 and 52 in
  // the cases below.
  const std::vector<Key> altIgnored = {Key::extended(35), Key::extended(123), Key::extended(28),
                                       Key::extended(14), Key::extended(165)};
  // With one item, wrapping in either direction has to lead back to that item.
  const std::vector<Key> everyMove = {up(),    down(),  left(),  right(), ch('-'), ch('+'),
                                      ch('8'), ch('2'), ch('4'), ch('6'), ch('H'), ch('P')};
  // The letters H, K, M and P have the codes 72, 75, 77 and 80, which are also the scan codes of
  // Up, Left, Right and Down. That is why they act as arrows here.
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
      // Alt keys are extended keys; a few scan codes are the codes of menu keys.
      {"Alt+M (50, the code of 2) moves down", 4, 1, 1, {Key::extended(50)}, 2},
      {"Alt+\\ (43, the code of +) moves down", 4, 1, 1, {Key::extended(43)}, 2},
      {"Alt+X (45, the code of -) moves up", 4, 2, 1, {Key::extended(45)}, 1},
      {"Alt+. (52, the code of 4) moves up", 4, 2, 1, {Key::extended(52)}, 1},
      {"Alt+H, Alt+4, Alt+Enter, Alt+Backspace, Alt+Tab are ignored", 4, 2, 1, altIgnored, 2},
      {"other keys are ignored", 4, 2, 1, others, 2},
      {"a single item stays under every movement key", 1, 0, 1, everyMove, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFixture f;
    f.toolkit.MENUCOUNT = c.count;
    f.toolkit.MENUCHOICE = c.choice;
    f.toolkit.MENUDEFAULT = c.defaultItem;
    // The keys are queued before the menu opens, and the menu reads them one after another until
    // none is left.
    for (const Key& k : c.keys) f.terminal.key(k);
    f.runUntilKeysRunOut();
    EXPECT_EQ(f.barItem(), c.bar);
    // MENUCHOICE follows the bar while the menu is still open, not just once Enter is pressed.
    EXPECT_EQ(f.toolkit.MENUCHOICE, c.bar);
    // Shows that ignored keys were really read; a menu that had stopped early would leave some
    // behind.
    EXPECT_EQ(f.terminal.keysLeft(), 0u);
  }
}

TEST(PopupMenu, EnterAndEscRemoveTheMenuAndSetWhereTheNextOneOpens) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::int16_t choice;
    // The bar's place when the menu is opened again. MENUCHOICE keeps the chosen item and so
    // decides it; after Esc it is 0, and MENUDEFAULT, here 1, takes over.
    int nextBar;
  };
  const Case cases[] = {
      {"Enter on the first item", {ch('\r')}, 1, 1},
      {"Down, Enter", {down(), ch('\r')}, 2, 2},
      {"Up, Enter: the last item", {up(), ch('\r')}, 4, 4},
      {"Esc after moving: 0, the next opens on MENUDEFAULT", {down(), down(), ch('\x1b')}, 0, 1},
      {"Alt+] (27, the code of Esc) cancels", {down(), Key::extended(27)}, 0, 1},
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
    // The two letters must come out in order, so the menu may neither swallow keys after the one
    // that closed it nor clear the queue on return.
    EXPECT_EQ(f.console.inkey(), "n");
    EXPECT_EQ(f.console.inkey(), "o");

    // The script is empty by now, so the second menu stays on the item it opened with.
    f.runUntilKeysRunOut();
    EXPECT_EQ(f.barItem(), c.nextBar);
  }
}

TEST(PopupMenu, KeysAreReadAfterTheMenuIsShown) {
  MenuFixture f;
  f.show(testing::patternedScreen());
  // The keys come at five and six seconds, leaving time for the menu to grow and be presented
  // before the first can move the bar.
  f.terminal.key(down(), std::chrono::seconds(5));
  f.terminal.key(ch('\r'), std::chrono::seconds(6));
  f.toolkit.POPUPMENU();
  EXPECT_EQ(f.toolkit.MENUCHOICE, 2);
  // The last presentation before the Down arrow shows the whole menu, bar on item 1.
  const auto& shown = f.terminal.presentations();
  const auto& times = f.terminal.presentationTimes();
  std::size_t last = 0;
  // Presentations are in order of time, so the last index that passes the test is what the user
  // saw when the Down arrow came.
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (times[i] < std::chrono::seconds(5)) last = i;
  EXPECT_EQ(shown[last].ch(8, 32), 'I');
  // Column 25 is the first column of the bar, just inside the frame.
  EXPECT_EQ(shown[last].attr(8, 25), kBarAttr);
  EXPECT_EQ(shown[last].ch(7, 31), '<');
}

}  // namespace
}  // namespace korvat

namespace korvat {
namespace {

// Row and column are narrowed to one byte each, so positions must stay within 0-255.
Key mouse(Key::Kind kind, int row, int col) {
  return Key{kind, 0, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col)};
}

Key press(int row, int col) { return mouse(Key::Kind::MousePress, row, col); }
Key release(int row, int col) { return mouse(Key::Kind::MouseRelease, row, col); }

// Item 1 is row 8 of the main menu, item 4 row 11; columns 24-50.
TEST(PopupMenuMouse, AClickRunsTheItemItWasPressedAndReleasedOn) {
  struct Case {
    const char* name;
    std::vector<Key> events;
    int chosen = 0;  // the item the menu returned with; 0 when it is still open
    int bar = 0;     // where the bar stands while it is open
  };
  // A press puts the bar on the item under it, and a release there chooses it. press(10, 30) is
  // item 10 - 7 = 3. A Down in between moves the bar to 4 and cancels the click, so the release on
  // row 10 chooses nothing. The wheel does the same the other way and leaves the bar on 2. Column
  // 51 is already off the menu, although the shadow lies there.
  const Case cases[] = {
      {.name = "press and release on item 3",
       .events = {press(10, 30), release(10, 30)},
       .chosen = 3},
      {.name = "released elsewhere on the same item's row",
       .events = {press(9, 24), release(9, 50)},
       .chosen = 2},
      {.name = "a press alone moves the bar", .events = {press(11, 30)}, .bar = 4},
      {.name = "released on another item", .events = {press(11, 30), release(8, 30)}, .bar = 4},
      {.name = "released off the menu", .events = {press(11, 30), release(11, 51)}, .bar = 4},
      {.name = "dragged off, Enter chooses where the press put the bar",
       .events = {press(11, 30), release(20, 30), Key::ch(13)},
       .chosen = 4},
      {.name = "a release with no press", .events = {release(10, 30)}, .bar = 1},
      {.name = "a key between press and release",
       .events = {press(10, 30), down(), release(10, 30)},
       .bar = 4},
      {.name = "the wheel between press and release",
       .events = {press(10, 30), mouse(Key::Kind::MouseWheelUp, 10, 30), release(10, 30)},
       .bar = 2},
      {.name = "pressed off the items: the frame row, past the frame, below",
       .events = {press(7, 30), press(9, 51), press(12, 30), release(9, 30)},
       .bar = 1},
      {.name = "a press on an item after one off the items",
       .events = {press(12, 30), press(9, 30), release(9, 30)},
       .chosen = 2},
      {.name = "wheel down twice",
       .events = {mouse(Key::Kind::MouseWheelDown, 1, 1), mouse(Key::Kind::MouseWheelDown, 1, 1)},
       .bar = 3},
      {.name = "wheel up wraps", .events = {mouse(Key::Kind::MouseWheelUp, 1, 1)}, .bar = 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    for (const Key& k : c.events) f.terminal.key(k);
    // With a choice expected, POPUPMENU must return by itself. If it kept waiting, the empty
    // script would throw out of this call and fail the test.
    if (c.chosen != 0) {
      f.toolkit.POPUPMENU();
      EXPECT_EQ(f.toolkit.MENUCHOICE, c.chosen);
      EXPECT_EQ(f.toolkit.WINDOWCOUNT, 0);
    } else {
      f.runUntilKeysRunOut();
      EXPECT_EQ(f.barItem(), c.bar);
      // The exception left the menu open, so its window is still on the stack.
      EXPECT_EQ(f.toolkit.WINDOWCOUNT, 1);
    }
    EXPECT_EQ(f.terminal.keysLeft(), 0u);
  }
}

TEST(PopupMenuMouse, ReportsAreOnOnlyWhileTheMenuIsOpen) {
  MenuFixture f;
  // Enter is waiting before the menu opens, so a single call goes through the whole life of the
  // menu.
  f.terminal.type("\r");
  f.toolkit.POPUPMENU();
  const std::vector<std::string> expected = {"mouse on", "mouse off"};
  // The whole list is compared, so a repeated or misplaced switch fails as well as a missing one.
  EXPECT_EQ(f.terminal.events(), expected);
  EXPECT_FALSE(f.terminal.mouse());
}

TEST(PopupMenuMouse, MouseEventsElsewhereAreNoKeys) {
  MenuFixture f;
  f.terminal.key(press(10, 30));
  f.terminal.key(release(10, 30));
  f.terminal.type("z");
  // A single call has to pass over both mouse events and return the letter, not an empty string
  // for each event.
  EXPECT_EQ(f.console.inkey(), "z");
}

}  // namespace
}  // namespace korvat
