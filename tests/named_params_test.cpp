// Named parameters as keys, and the form's values read back as a link.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/tarvel.h"
#include "frontend/named_params.h"
#include "support/realconv.h"
#include "test_machine.h"
#include "textscreen/winat.h"

namespace {

using frontend::NamedParameters;
using tarveld::Item;

// Checks both directions between named values and the form: SetNamedValue and NamedParameterKeys
// turn values into the keys that type them, and CurrentParameterQuery turns what the form holds
// into a link. Named builds the input for the key tests and fails the test if a value is refused.
// The link tests read winat::state, so they need a TestMachine and a call of InitModules before
// the first query.
NamedParameters Named(std::initializer_list<std::pair<Item, std::string>> values, bool draw) {
  NamedParameters p;
  for (const auto& [item, text] : values) EXPECT_EQ(frontend::SetNamedValue(p, item, text), "");
  p.draw = draw;
  return p;
}

// The keys start from the memo, which is why a memo alone needs no movement before its <Enter>.
// With draw set, the route goes on to the draw item, presses <Enter> there and returns to the
// memo.
TEST(NamedParams, KeysInFormOrderEndingOnTheMemo) {
  struct Case {
    NamedParameters p;
    std::string keys;
  };
  using tarveld::KeysTo;
  const Case cases[] = {
      {Named({}, false), ""},
      {Named({}, true), KeysTo(Item::draw) + "<Enter>" + KeysTo(Item::draw, Item::memo)},
      // In form order, whatever order they were given in.
      {Named({{Item::angle, "90"}, {Item::period, "5"}}, true),
       KeysTo(Item::period) + "<Enter>5<Enter>" + KeysTo(Item::period, Item::angle) +
           "<Enter>90<Enter>" + KeysTo(Item::angle, Item::draw) + "<Enter>" +
           KeysTo(Item::draw, Item::memo)},
      {Named({{Item::tick, "1"}}, false),
       KeysTo(Item::tick) + "<Enter>1<Enter>" + KeysTo(Item::tick, Item::memo)},
      // '<' is typed as itself; an empty memo is the memo at start.
      {Named({{Item::memo, "a<b 日本"}}, false), "<Enter>a<lt>b 日本<Enter>"},
      {Named({{Item::memo, ""}}, false), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(frontend::NamedParameterKeys(c.p, {}), c.keys);
}

// Limits belong to the range: 1000 passes and 1000.001 does not. The memo is measured in
// Shift-JIS: 44 + 2 + 42 = 88 bytes is accepted, although the same text takes 89 bytes in UTF-8.
// The 61 ones are also out of range, but their length is the reason given.
TEST(NamedParams, RefusedAsTheFormRefuses) {
  struct Case {
    Item item;
    std::string text;
    const char* reason;  // empty: accepted
  };
  const Case cases[] = {
      {Item::period, "0", ""},
      {Item::period, "1000", ""},
      {Item::period, "0.0306", ""},
      {Item::angle, "360", ""},
      {Item::period, "1000.001", "outside 0 to 1000 ms"},
      {Item::start, "-1", "outside 0 to 1000 ms"},
      {Item::angle, "360.5", "outside 0 to 360 deg"},
      {Item::end, "5ms", "not a number"},
      {Item::end, "", "no value"},
      {Item::tick, std::string(61, '1'), "longer than the input line (60 characters)"},
      {Item::tick, "\xe2\x91\xa0", "not a number"},
      {Item::memo, std::string(88, 'x'), ""},
      {Item::memo, std::string(44, 'x') + "\xe6\x97\xa5" + std::string(42, 'x'), ""},
      {Item::memo, std::string(89, 'x'),
       "the memo holds at most 88 bytes in Shift-JIS (this takes 89)"},
      {Item::memo, "tab\there", "it holds a control character"},
      {Item::memo, "\xf0\x9f\x98\x80", "it holds a character that Shift-JIS cannot type"},
  };
  for (const Case& c : cases) {
    NamedParameters p;
    EXPECT_EQ(frontend::SetNamedValue(p, c.item, c.text), c.reason) << c.text;
    // A value is stored exactly when no reason comes back; p is new for each case, so nothing
    // older can be found there.
    EXPECT_EQ(p.values[tarveld::Index(c.item)].has_value(), *c.reason == '\0') << c.text;
  }
}

TEST(NamedParams, TheCurrentValuesReadBackAsTheFormHoldsThem) {
  testing_support::TestMachine t;
  tarvel::InitModules();
  // A reference to the live form, so writing an item changes the next query. Item 0 is the memo
  // and item 1 the period.
  auto& items = winat::state.formItems;
  EXPECT_EQ(frontend::CurrentParameterQuery(), "period=2&angle=180&end=13&start=0&tick=2");
  for (const char* typed : {"0.0306", "0.1", "999.99", "1e-3", "123.456789"}) {
    bool ok;
    // The length is one more than strlen, so the text includes its closing zero byte.
    realconv::StringToReal(platform::ConstText(typed, std::strlen(typed) + 1), items[1].realValue,
                           ok);
    ASSERT_TRUE(ok);
    const std::string query = frontend::CurrentParameterQuery();
    // "period=" is 7 characters, and the value runs up to the first '&': "period=2&angle=180"
    // gives "2".
    const std::string value = query.substr(7, query.find('&') - 7);
    double back;
    realconv::StringToReal(platform::ConstText(value.c_str(), value.size() + 1), back, ok);
    // Compared with ==, not within a tolerance: the link has to restore the very same double.
    EXPECT_TRUE(ok && back == items[1].realValue) << typed << " as " << value;
  }
  // Values typed with 15 to 17 significant digits: the form's reading
  // truncates, so the nearest digits of the value often read back as
  // another one.
  std::mt19937_64 random(40);
  int tried = 0, wrong = 0;
  std::string firstWrong;
  for (int n = 0; n < 4000; ++n) {
    const int digits = 15 + n % 3;
    const int before = 1 + static_cast<int>(random() % 3);  // 1 to 3 digits before the point
    std::string typed;
    for (int d = 0; d < digits; ++d) {
      if (d == before) typed += '.';
      // The first digit is 1 to 9, so every digit counts as significant. With at most 3 digits
      // before the point the value stays below 1000.
      typed += static_cast<char>('0' + (d == 0 ? 1 + random() % 9 : random() % 10));
    }
    // A fixed value for the first round, put in after the digits are drawn, so the random sequence
    // of later rounds is unaffected.
    if (n == 0) typed = "0.0501522222222222";
    bool ok;
    realconv::StringToReal(platform::ConstText(typed.c_str(), typed.size() + 1), items[1].realValue,
                           ok);
    if (!ok) continue;
    ++tried;
    const std::string query = frontend::CurrentParameterQuery();
    const std::string value = query.substr(7, query.find('&') - 7);
    double back;
    realconv::StringToReal(platform::ConstText(value.c_str(), value.size() + 1), back, ok);
    if (!(ok && back == items[1].realValue)) {
      if (wrong++ == 0) firstWrong = typed + " as " + value;
    }
  }
  // Texts the form's reading refuses are skipped above; this makes sure that fewer than 100 of the
  // 4000 were, so that a count of no wrong ones means something.
  EXPECT_GT(tried, 3900);
  EXPECT_EQ(wrong, 0) << "first: " << firstWrong;
  // The form holds the memo in Shift-JIS while the link carries percent-encoded UTF-8. The '&'
  // must become %26, or it would end the parameter.
  platform::TextCopy("\x93\xfa\x96\x7b a&b", items[0].text);  // 日本 a&b
  EXPECT_NE(frontend::CurrentParameterQuery().find("&memo=%E6%97%A5%E6%9C%AC%20a%26b"),
            std::string::npos);
}

// With the circuit's rows the link holds R and C too (they imply them
// again), and the keys that set them reach the rows where that form has
// them.
TEST(NamedParameters, TheCircuitsRowsInTheLinkAndTheKeys) {
  testing_support::TestMachine t;
  app::RunConfig config;
  config.circuit = true;
  tarvel::InitModules(config);
  EXPECT_EQ(frontend::CurrentParameterQuery(), "period=2&angle=180&end=13&start=0&tick=2&r=2&c=1");
  // Set up again without the circuit, the same form drops r and c from its link.
  tarvel::InitModules();
  EXPECT_EQ(frontend::CurrentParameterQuery(), "period=2&angle=180&end=13&start=0&tick=2");
  frontend::NamedParameters p;
  ASSERT_EQ(frontend::SetNamedValue(p, Item::c, "0.5"), "");
  EXPECT_TRUE(frontend::CircuitNeeded(p));
  p.draw = true;
  // The shape has to be the same for the keys and for each expected KeysTo, since the route
  // depends on which rows the form has.
  const tarveld::FormShape circuit{.circuit = true};
  EXPECT_EQ(frontend::NamedParameterKeys(p, circuit),
            tarveld::KeysTo(Item::memo, Item::c, circuit) + "<Enter>0.5<Enter>" +
                tarveld::KeysTo(Item::c, Item::draw, circuit) + "<Enter>" +
                tarveld::KeysTo(Item::draw, Item::memo, circuit));
  EXPECT_FALSE(frontend::CircuitNeeded(Named({{Item::tick, "1"}}, false)));
}

}  // namespace
