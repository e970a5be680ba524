#include "vector/obj2d.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/lit_pixels.hpp"

namespace {
const char* const square1 =
    "{ name square1\n"
    "s 0, 0, 0, 14\n"
    "s 0, 14, 14, 14\n"
    "s 14, 14, 14, 0\n"
    "s 14, 0, 0, 0\n"
    "}\n";

OBJ2D* object_at(const Obj2dList& list, int32_t i) { return list_get_as<OBJ2D>(list.get(), i); }

SEG2D* segment_at(const OBJ2D* o, int32_t i) { return list_get_as<SEG2D>(o->segments.get(), i); }

// Objects as "name:x1,y1,x2,y2/...;" with start and end colours where they
// are not the default, so a whole reading compares as one string.
std::string describe(const Obj2dList& list) {
  std::string out;
  for (int32_t i = 0; i < list->count; ++i) {
    const OBJ2D* o = object_at(list, i);
    if (!o) {
      out += "null;";
      continue;
    }
    out += o->name + ":";
    for (int32_t k = 0; k < o->segments->count; ++k) {
      const SEG2D* s = segment_at(o, k);
      if (k) out += '/';
      for (int32_t v : {s->start->x, s->start->y, s->end->x, s->end->y}) out += std::to_string(v) + ',';
      out.pop_back();
    }
    out += ";";
  }
  return out;
}
}  // namespace

TEST(Obj2dParse, Square1) {
  Obj2dList list = obj2d_parse(square1);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count, 1);
  const OBJ2D* o = object_at(list, 0);
  EXPECT_EQ(o->name, "square1");
  ASSERT_EQ(o->segments->count, 4);
  ASSERT_EQ(o->points->count, 8);
  EXPECT_EQ(describe(list), "square1:0,0,0,14/0,14,14,14/14,14,14,0/14,0,0,0;");
  // The points list holds the segments' own points, start first.
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(list_get(o->points.get(), 2 * k), segment_at(o, k)->start.get());
    EXPECT_EQ(list_get(o->points.get(), 2 * k + 1), segment_at(o, k)->end.get());
  }
  EXPECT_EQ(o->position->x, 0);
  EXPECT_EQ(o->scale->x, 1);
  EXPECT_EQ(o->scale->y, 1);
  EXPECT_EQ(o->angle, 0);
}

TEST(Obj2dParse, Structure) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"{ }", ":;"},
      {"}\n{ name a\n}", "null;a:;"},  // a closing brace first gives a null entry
      {"{ name a\ns 1, -2, 3, 4 }", "a:1,-2,3,4;"},
      {"{ s -1 2 3 4 }", ":-1,2,3,4;"},  // a minus affects the next number only
      {"{ s - - 5 2 3 4 }", ":-5,2,3,4;"},  // and does not toggle
      {"{ s 1 2 3 4", ""},  // an object open at the end is not added
      {"{ s 1 2 3 }", ":;"},
      // The open segment waits for its fourth number, in whatever object.
      {"{ name a\ns 1 2 3 }\n{ name b\n4 s 5 6 7 8 }", "a:;b:1,2,3,4/5,6,7,8;"},
      {"{ s 1 2 3 } 4 { s 5 6 7 8 }", ":;:5,6,7,8;"},  // finished outside: dropped
      {"{ s 1 2 s 3 4 }", ":1,2,3,4;"},  // "s" inside an open segment is ignored
      {"{ name a\n{ s 1 2 3 4 } }", "a:1,2,3,4;null;"},  // objects do not nest
      {"{ 1 2 3 4 s 5 6 7 8 }", ":5,6,7,8;"},  // numbers without a segment
      {"{ SEGMENT 1x 2,3;4 }", ":1,2,3,4;"},  // digits lead a word; ',' ';' separate
      {"{ s 1 \"=\" 2 = 3 ! 4 }", ":1,2,3,4;"},
      {"{ ab#cd s 1 2 3 4 }", ":1,2,3,4;"},  // '#' inside a word is no comment
      {"{ # s 1 2 3 4\n s 5 6 7 8 }", ":5,6,7,8;"},
      {"{ name q\ns 1 2 3 4 }", "q:1,2,3,4;"},  // '}' right before the zero byte
      {"{ s 99999999999 2 3 4 }", ":1215752191,2,3,4;"},  // digits wrap at 32 bits
  };
  for (const auto& c : cases) {
    Obj2dList list = obj2d_parse(c.text);
    ASSERT_TRUE(list) << c.text;
    EXPECT_EQ(describe(list), c.want) << c.text;
  }
}

TEST(Obj2dParse, Values) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"{ name square1\n}", "square1"},
      {"{ name\n   line after #1 { } ,\n}", "line after #1 { } ,"},  // the whole next line
      {"{ name {\n}", "{"},
      {"{ name }\n}", "}"},
      {"{ name #\n}", "#"},
      {"{ name ,x\n}", ",x"},  // commas are not skipped before a name
      {"{ name a\nNAME b c\r\n}", "b c\r"},  // the last one wins; kept unchanged
      {"name outside\n{ }", ""},  // the text's own name is read past
      {"{ name a\nname", ""},  // none at the end of the text
  };
  for (const auto& c : cases) {
    Obj2dList list = obj2d_parse(c.text);
    ASSERT_TRUE(list) << c.text;
    if (list->count == 0) {
      EXPECT_STREQ(c.name, "") << c.text;
      continue;
    }
    EXPECT_EQ(object_at(list, 0)->name, c.name) << c.text;
  }
  // Version, author and type are kept by the object; separators before
  // them are skipped, commas included.
  Obj2dList list = obj2d_parse("{ version ,; 3\nAuthor the team\ntype 2D\n}");
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(object_at(list, 0)->version, "3");
  EXPECT_EQ(object_at(list, 0)->author, "the team");
  EXPECT_EQ(object_at(list, 0)->type, "2D");
}

TEST(Obj2dParse, Colours) {
  struct Case {
    const char* text;
    uint32_t start, end;
  } cases[] = {
      {"{ s 1 2 3 4 }", 0, 0},  // black without a colour line
      {"{ color $AACCEE\ns 1 2 3 4 }", 0xAACCEE, 0xAACCEE},
      {"{ color $aaccee s 1 2 3 4 }", 0xAACCEE, 0xAACCEE},
      {"color $12 { } { s 1 2 3 4 }", 0x12, 0x12},  // kept across objects
      {"{ s 1 2 color $FF 3 4 }", 0, 0xFF},  // each end takes the colour of its moment
      {"{ c x1=5 s 1 2 3 4 }", 1, 1},  // only leading hex digits after the x
      {"{ colour hABz s 1 2 3 4 }", 0xAB, 0xAB},
      {"{ x55 s 1 2 3 4 }", 0, 0},  // a hex value without a request is ignored
      {"{ $55 s 1 2 3 4 }", 0, 0},
      {"{ color 255 s 1 2 3 4 $7 }", 0, 0},  // a decimal does not satisfy it...
      {"{ color 255 s 1 2 $7 3 4 }", 0, 7},  // ...the request stays pending
      {"color $FF { color $ s 1 2 3 4 }", 0, 0},  // '$' before a separator is 0
      {"color $FF { color $-7 s 1 2 3 4 }", 0, 0},  // '$' joins a punctuation character
      {"{ color $FFFFFFFFF s 1 2 3 4 }", 0xFFFFFFFF, 0xFFFFFFFF},  // wraps at 32 bits
  };
  for (const auto& c : cases) {
    Obj2dList list = obj2d_parse(c.text);
    ASSERT_TRUE(list) << c.text;
    const OBJ2D* o = object_at(list, list->count - 1);
    ASSERT_TRUE(o && o->segments->count == 1) << c.text;
    EXPECT_EQ(segment_at(o, 0)->start->colour, c.start) << c.text;
    EXPECT_EQ(segment_at(o, 0)->end->colour, c.end) << c.text;
  }
  // The '-' joined to a '$' is consumed: it negates nothing.
  Obj2dList list = obj2d_parse("{ s 1 $- 2 3 4 }");
  EXPECT_EQ(describe(list), ":1,2,3,4;");
}

TEST(Obj2dParse, BoundedInput) {
  EXPECT_FALSE(obj2d_parse(nullptr));
  EXPECT_FALSE(obj2d_parse(nullptr, 4));
  // Only the given length is read: no zero byte follows these bytes.
  const std::string text = "{ }{ }";
  std::vector<char> exact(text.begin(), text.end());
  EXPECT_EQ(obj2d_parse(exact.data(), 3)->count, 1);
  EXPECT_EQ(obj2d_parse(exact.data(), exact.size())->count, 2);
  EXPECT_EQ(obj2d_parse(exact.data(), 0)->count, 0);
  const std::string open = "{ name abc}";
  std::vector<char> name(open.begin(), open.end());
  EXPECT_EQ(obj2d_parse(name.data(), name.size())->count, 0);  // "abc}" is the name
  // A zero byte inside the length ends the text.
  const char with_zero[] = "{ }\0{ }";
  EXPECT_EQ(obj2d_parse(with_zero, sizeof with_zero - 1)->count, 1);
}

TEST(Obj2dParse, LongWords) {
  // A word is cut every 255 characters; each piece is read as a word.
  const std::string filler(255, 'a');
  Obj2dList list = obj2d_parse(("{ s " + filler + "7 1 2 3 }").c_str());
  EXPECT_EQ(describe(list), ":7,1,2,3;");
  list = obj2d_parse(("{ " + filler + "} s 1 2 3 4 }").c_str());  // '}' inside a word
  EXPECT_EQ(describe(list), ":1,2,3,4;");
  list = obj2d_parse(("{ color $" + std::string(254, '0') + "ABC s 1 2 3 4 }").c_str());
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(segment_at(object_at(list, 0), 0)->start->colour, 0u);  // "ABC" was a word
  list = obj2d_parse(("{ name x\n" + std::string(100000, 'z') + "\n}").c_str());
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(object_at(list, 0)->name, "x");
  list = obj2d_parse(std::string(100000, '9').c_str());
  EXPECT_EQ(list->count, 0);
}

TEST(Obj2d, Draw) {
  Obj2dList list = obj2d_parse(square1);
  OBJ2D* o = object_at(list, 0);
  obj2d_set_colour(o, 0x808080);
  *o->scale = {2, 2, 0};
  *o->position = {10, 20, 0};
  auto im = blank_image(64, 64);
  obj2d_draw(o, im.get());
  PixelSet want;
  for (int32_t t = 0; t <= 28; ++t) {
    want.insert({10 + t, 20});
    want.insert({10 + t, 48});
    want.insert({10, 20 + t});
    want.insert({38, 20 + t});
  }
  EXPECT_EQ(lit_pixels(*im), want);
  EXPECT_EQ(lit_colours(*im), (std::set<uint32_t>{0x808080}));
  EXPECT_EQ(describe(list), "square1:0,0,0,14/0,14,14,14/14,14,14,0/14,0,0,0;");  // unchanged

  // Turned a quarter clockwise about the grid's origin: the left edge
  // (0, 0)-(0, 14) lies along -x, shortened by the table's rounding.
  Obj2dList one = obj2d_parse("{ s 0 0 0 14 }");
  OBJ2D* edge = object_at(one, 0);
  obj2d_set_colour(edge, 1);
  edge->angle = 256;
  *edge->position = {20, 5, 0};
  auto turned = blank_image(32, 16);
  obj2d_draw(edge, turned.get());
  PixelSet row;
  for (int32_t x = 6; x <= 20; ++x) row.insert({x, 5});
  EXPECT_EQ(lit_pixels(*turned), row);

  // Last added is drawn first, so the first segment ends on top.
  Obj2dList two = obj2d_parse("{ color $FF0000 s 0 0 3 0 color $00FF00 s 0 0 3 0 }");
  auto over = blank_image(4, 1);
  obj2d_draw(object_at(two, 0), over.get());
  EXPECT_EQ(lit_colours(*over), (std::set<uint32_t>{0xFF0000}));

  Obj2dList empty = obj2d_parse("{ }");
  auto none = blank_image(8, 8);
  obj2d_draw(object_at(empty, 0), none.get());
  EXPECT_TRUE(lit_pixels(*none).empty());
  obj2d_draw(nullptr, none.get());
  obj2d_draw(o, nullptr);
  obj2d_set_colour(nullptr, 1);
}

TEST(Obj2d, AddSegmentTakesOwnership) {
  auto o = obj2d_new();
  EXPECT_EQ(o->colour, 0u);
  auto s = seg2d_new();
  SEG2D* raw = s.get();
  obj2d_add_segment(o.get(), std::move(s));
  ASSERT_EQ(o->segments->count, 1);
  EXPECT_EQ(list_get(o->segments.get(), 0), raw);
  EXPECT_EQ(list_get(o->points.get(), 1), raw->end.get());
  obj2d_set_colour(o.get(), 0xABCDEF);
  EXPECT_EQ(raw->start->colour, 0xABCDEFu);
  EXPECT_EQ(raw->end->colour, 0xABCDEFu);
  EXPECT_EQ(o->colour, 0xABCDEFu);
  obj2d_add_segment(nullptr, seg2d_new());  // released, not leaked
  obj2d_add_segment(o.get(), nullptr);
  EXPECT_EQ(o->segments->count, 1);
  obj2d_free(o);
  EXPECT_EQ(o, nullptr);
}
