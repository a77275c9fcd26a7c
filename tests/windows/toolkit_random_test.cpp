// The window toolkit under random 16-bit arguments: nothing crashes, the stack
// stays within its tables, a refused window changes nothing, a window removed
// at once gives the screen back, and no operation writes outside the screen
// memory and the save buffer (AddressSanitizer and the checks below).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/random_arguments.h"
#include "support/screen_text.h"
#include "support/toolkit_fixture.h"
#include "windows/window_frame.h"

namespace korvat {
namespace {

using testing::Cell;
using testing::changedCells;
using testing::ToolkitTables;

// Thousands of frames would pile up in the recording terminal; nothing here
// looks at them. Only the last is kept, so unchanged frames are skipped as ever.
class UnrecordedTerminal : public MemoryTerminal {
 public:
  using MemoryTerminal::MemoryTerminal;
  void present(const ScreenMemory& screen) override { last_ = screen; }
  bool shows(const ScreenMemory& screen) const override { return screen == last_; }

 private:
  ScreenMemory last_{};
};

struct Rig {
  FakeClock clock;
  UnrecordedTerminal terminal{clock};
  MemoryFileSystem files;
  FakeCommands commands;
  Machine machine{terminal, clock, files, commands};
  Console console{machine};
  Toolkit toolkit{console};
};

struct MenuCopy {
  MenuParameters p;
  explicit MenuCopy(MenuParameters m) : p(std::move(m)) {}
  bool sameExceptChoice(const MenuParameters& m) const {
    return p.MENUCOUNT == m.MENUCOUNT && p.MENUITEM == m.MENUITEM && p.MENUTITLE == m.MENUTITLE &&
           p.MENUROW == m.MENUROW && p.MENUCOL == m.MENUCOL && p.MENUWIDTH == m.MENUWIDTH &&
           p.MENUATTR == m.MENUATTR && p.MENUBARATTR == m.MENUBARATTR &&
           p.MENUFRAME == m.MENUFRAME && p.MENUSHADOW == m.MENUSHADOW && p.MENUGROW == m.MENUGROW &&
           p.MENUDEFAULT == m.MENUDEFAULT;
  }
};

void checkInvariants(Rig& rig) {
  const Toolkit& t = rig.toolkit;
  ASSERT_GE(t.WINDOWCOUNT, 0);
  ASSERT_LE(t.WINDOWCOUNT, 29);
  ASSERT_EQ(t.WINDOWCOUNT, static_cast<float>(static_cast<int>(t.WINDOWCOUNT)));
  for (const auto* table : {&t.WROW, &t.WCOL, &t.WHEIGHT, &t.WWIDTH, &t.WATTR, &t.WSHADOW})
    ASSERT_EQ((*table)[0], 0) << "slot 0 stays all zero";
  ASSERT_EQ(t.WSAVE[0], 0);
  ASSERT_EQ(t.WSAVE[1], 0);
  // The cursor lies just past the cell array: a write past its end would show here.
  ASSERT_EQ(rig.machine.screen().cursorRow, rig.console.cursorRow());
}

std::string randomText(testing::RandomArguments& args) {
  std::string text(args.pick(4) == 0 ? args.pick(200) : args.pick(20), ' ');
  for (char& c : text) c = static_cast<char>(args.inRange(0, 255));
  return text;
}

void fillMenu(MenuParameters& m, testing::RandomArguments& args) {
  const bool sensible = args.pick(2) == 0;
  m.MENUCOUNT = sensible ? args.inRange(1, 10) : args.next();
  for (std::size_t i = 1; i < m.MENUITEM.size(); ++i) m.MENUITEM[i] = randomText(args);
  m.MENUTITLE = randomText(args);
  m.MENUROW = sensible ? args.inRange(1, 12) : args.next();
  m.MENUCOL = sensible ? args.inRange(1, 50) : args.next();
  m.MENUWIDTH = sensible ? args.inRange(3, 28) : args.next();
  m.MENUATTR = args.next();
  m.MENUBARATTR = args.next();
  m.MENUFRAME = args.inRange(-1, 6);
  m.MENUSHADOW = args.inRange(-1, 3);
  m.MENUGROW = args.inRange(0, 2);
  m.MENUDEFAULT = sensible ? args.inRange(0, m.MENUCOUNT) : args.next();
  m.MENUCHOICE = sensible ? args.inRange(0, m.MENUCOUNT) : args.next();
}

void scriptMenuKeys(MemoryTerminal& terminal, testing::RandomArguments& args) {
  const std::size_t keys = args.pick(8);
  for (std::size_t k = 0; k < keys; ++k) {
    const auto code = static_cast<std::uint8_t>(args.inRange(0, 255));
    // Enter and Esc (also as scan codes) come only at the end; Ctrl+C is a break.
    if (code == 13 || code == 27 || code == 3) continue;
    terminal.key(args.pick(2) == 0 ? Key::ch(code) : Key::extended(code));
  }
  terminal.key(Key::ch(args.pick(2) == 0 ? 13 : 27));
}

void makeWindow(Rig& rig, testing::RandomArguments& args) {
  Toolkit& t = rig.toolkit;
  const float count = t.WINDOWCOUNT;
  const ScreenMemory before = rig.machine.screen();
  const ToolkitTables tables(t);
  std::int16_t row = 0;
  std::int16_t col = 0;
  std::int16_t height = 0;
  std::int16_t width = 0;
  switch (args.pick(3)) {
    case 0:  // small, to stack them deep
      row = args.inRange(1, 20), col = args.inRange(1, 70), height = args.inRange(1, 6),
      width = args.inRange(1, 12);
      break;
    case 1:  // up to the whole screen, to fill the save buffer
      row = args.inRange(1, 25), col = args.inRange(1, 80), height = args.inRange(1, 25),
      width = args.inRange(1, 80);
      break;
    default:
      row = args.next(), col = args.next(), height = args.next(), width = args.next();
  }
  t.MAKEWINDOW(row, col, height, width, args.next(), args.inRange(-2, 7), args.inRange(-1, 3),
               args.inRange(0, 2));
  if (t.WINDOWCOUNT == count) {
    ASSERT_EQ(changedCells(before, rig.machine.screen()), std::vector<Cell>{}) << "refused";
    ASSERT_TRUE(ToolkitTables(t) == tables);
    return;
  }
  ASSERT_EQ(t.WINDOWCOUNT, count + 1);
  if (args.pick(3) == 0) {
    t.REMOVEWINDOW();
    ASSERT_EQ(t.WINDOWCOUNT, count);
    ASSERT_EQ(changedCells(before, rig.machine.screen()), std::vector<Cell>{}) << "given back";
  }
}

TEST(ToolkitRandom, AnyArgumentsKeepTheStackAndMemoryIntact) {
  testing::RandomArguments args(7031u);
  auto rig = std::make_unique<Rig>();
  Toolkit& t = rig->toolkit;
  for (int i = 0; i < 6000; ++i) {
    const std::size_t op = args.pick(12);
    SCOPED_TRACE(::testing::Message() << "operation " << i << " kind " << op);
    const MenuCopy menu(t);
    const float count = t.WINDOWCOUNT;
    switch (op) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        makeWindow(*rig, args);
        break;
      case 5:
        t.REMOVEWINDOW();
        ASSERT_EQ(t.WINDOWCOUNT, count > 0 ? count - 1 : 0);
        break;
      case 6:
        t.WINDOWPRINT(args.next(), args.next(), randomText(args));
        break;
      case 7:
        t.WINDOWCLEAR();
        break;
      case 8:
        t.WINDOWCENTER(args.next(), randomText(args));
        break;
      case 9:
        t.WINDOWTITLE(args.inRange(-1, 8), randomText(args));
        break;
      case 10:
        WINDOWFRAME(rig->machine.screen(), args.next(), args.next(), args.next(), args.next(),
                    args.next(), args.inRange(-1, 7));
        break;
      default: {
        fillMenu(t, args);
        const MenuCopy filled(t);
        scriptMenuKeys(rig->terminal, args);
        t.POPUPMENU();
        ASSERT_EQ(rig->terminal.keysLeft(), 0u);
        ASSERT_TRUE(filled.sameExceptChoice(t)) << "POPUPMENU writes only MENUCHOICE";
        break;
      }
    }
    if (op >= 6 && op <= 10) {
      ASSERT_EQ(t.WINDOWCOUNT, count);
      ASSERT_TRUE(menu.sameExceptChoice(t));
    }
    checkInvariants(*rig);
  }
}

}  // namespace
}  // namespace korvat
