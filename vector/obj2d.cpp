/*
 * Builds, draws and frees objects made of line segments, and reads lists of them from a text
 * format. An object owns its segments, while its points list only refers to the end points inside
 * them, which makes recolouring one flat loop. Reading goes from Reader, which cuts the text into
 * tokens, to parse, which keeps the open object, the open segment and the current colour between
 * tokens. Finished segments go to the open object, finished objects to the result list.
 */
#include "vector/obj2d.hpp"

#include <cstring>

#include "raster/report.hpp"

bool obj2d_report_on = false;

namespace {
void obj2d_error() { report(obj2d_report_on, "OBJ2D error\n"); }
}  // namespace

// LIST does not own its items, so the segments are deleted here. The points lie inside those
// segments and must not be deleted as well.
OBJ2D::~OBJ2D() {
  if (!segments) return;
  for (int32_t i = 0; i < segments->count; ++i)
    delete static_cast<SEG2D*>(segments->items[size_t(i)]);
}

std::unique_ptr<OBJ2D> obj2d_new() { return std::make_unique<OBJ2D>(); }

void obj2d_free(std::unique_ptr<OBJ2D>& object) {
  if (!object) {
    obj2d_error();
    return;
  }
  object.reset();
}

// Frees the objects too, since the list alone would drop only the pointers. Null entries are
// harmless to delete.
void Obj2dListDelete::operator()(LIST* list) const {
  for (int32_t i = 0; i < list->count; ++i) delete static_cast<OBJ2D*>(list->items[size_t(i)]);
  delete list;
}

void obj2d_add_segment(OBJ2D* object, std::unique_ptr<SEG2D> segment) {
  if (!object || !object->points || !object->segments || !segment || !segment->start ||
      !segment->end) {
    obj2d_error();
    return;
  }
  // From here the object owns the segment, and the two point entries stay valid only as long as
  // that segment lives.
  SEG2D* s = segment.release();
  list_push(object->segments.get(), s);
  list_push(object->points.get(), s->start.get());
  list_push(object->points.get(), s->end.get());
}

void obj2d_draw(const OBJ2D* object, Image* image) {
  if (!object || !image || !object->segments || !object->scale || !object->position) {
    obj2d_error();
    return;
  }
  // One scratch segment serves every draw, so drawing allocates nothing.
  static SEG2D scratch;
  // Runs backwards, so segment 0 is drawn last.
  for (int32_t i = object->segments->count - 1; i >= 0; --i) {
    const auto* s = static_cast<const SEG2D*>(object->segments->items[size_t(i)]);
    if (!s) {
      obj2d_error();
      continue;
    }
    // The object's own segments keep their unscaled coordinates because only the copy is changed.
    // The order matters: scaling and rotating come before the move, so the position itself is
    // neither scaled nor turned.
    seg2d_copy(s, &scratch);
    seg2d_mul(&scratch, object->scale.get());
    seg2d_rotate(&scratch, object->angle);
    seg2d_translate(&scratch, object->position.get());
    seg2d_draw(&scratch, image);
  }
}

void obj2d_set_colour(OBJ2D* object, uint32_t colour) {
  if (!object || !object->points) {
    obj2d_error();
    return;
  }
  object->colour = colour;
  // The count and the items read once: a store to a colour could otherwise
  // alias them and have them read again for every point.
  const int32_t n = object->points->count;
  void* const* items = object->points->items.data();
  for (int32_t i = 0; i < n; ++i)
    if (auto* p = static_cast<VEC2D*>(items[size_t(i)])) p->colour = colour;
}

namespace {
constexpr size_t token_max = 255;

// Bytes from 127 up also separate, so any non-ASCII character splits a word.
bool is_separator(unsigned char c) { return c <= 32 || c >= 127 || c == ',' || c == ';'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int hex_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Leading hexadecimal digits, wrapping at 32 bits like the digits they stand for.
uint32_t read_hex(const char* s, size_t n) {
  // Stops at the first other character: "1FZ" gives 31, and no digits at all give 0.
  uint32_t v = 0;
  for (size_t i = 0; i < n && hex_digit(uint8_t(s[i])) >= 0; ++i) v = v * 16 + uint32_t(hex_digit(uint8_t(s[i])));
  return v;
}

uint32_t read_decimal(const char* s, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n && is_digit(uint8_t(s[i])); ++i) v = v * 10 + uint32_t(s[i] - '0');
  return v;
}

// Only the text is folded to lower case, so the keyword must be passed in lower case.
bool same_word(const char* s, size_t n, const char* keyword) {
  if (std::strlen(keyword) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = uint8_t(s[i]);
    if (c >= 'A' && c <= 'Z') c = uint8_t(c - 'A' + 'a');
    if (c != uint8_t(keyword[i])) return false;
  }
  return true;
}

enum class Kind { end, punctuation, word };

struct Token {
  Kind kind = Kind::end;
  // One byte more than the longest word, for the closing zero.
  char text[token_max + 1] = {};
  size_t size = 0;
};

// The state of one reading. The text ends at `end` or at its first zero
// byte: nothing is ever read past either.
struct Reader {
  const unsigned char* at;
  const unsigned char* end;
  bool in_word = false;  // the last word filled the buffer and goes on

  unsigned char peek() const { return at < end ? *at : 0; }
  void skip(bool (*skippable)(unsigned char)) {
    while (peek() != 0 && skippable(peek())) ++at;
  }

  // Reads the next token, a word cut at `max` characters at most.
  void next(Token& t, size_t max = token_max) {
    t.size = 0;
    // The rest of a cut word follows directly, so nothing is skipped before it. A word of 300
    // characters comes as 255 and then 45.
    if (!in_word) skip(is_separator);
    const unsigned char c = peek();
    if (c == 0) {
      t.kind = Kind::end;
    } else if (!in_word && !is_letter(c) && !is_digit(c)) {
      t.kind = Kind::punctuation;
      t.text[t.size++] = char(c);
      ++at;
    } else {
      // Only a separator ends a word, not punctuation: "12}" is a single word, read as 12, and its
      // brace does not close the object.
      t.kind = Kind::word;
      while (t.size < max && peek() != 0 && !is_separator(peek())) t.text[t.size++] = char(*at++);
      in_word = peek() != 0 && !is_separator(peek());
    }
    t.text[t.size] = 0;
  }

  void skip_line() {
    while (peek() != 0 && peek() != '\n') ++at;
    in_word = false;
  }

  // The rest of the line after the skipped bytes; empty (none) at the end.
  std::string value(bool (*skippable)(unsigned char)) {
    in_word = false;
    skip(skippable);
    const unsigned char* from = at;
    skip_line();
    return std::string(reinterpret_cast<const char*>(from), size_t(at - from));
  }
};

bool is_blank(unsigned char c) { return c <= 32 || c >= 127; }

Obj2dList parse(const unsigned char* text, const unsigned char* end) {
  Obj2dList result(list_new().release());
  Reader r{text, end};
  Token t;
  std::unique_ptr<OBJ2D> object;
  std::unique_ptr<SEG2D> segment;
  int coordinate = 0;
  uint32_t colour = 0;
  bool colour_requested = false;
  bool minus = false;

  // A hexadecimal value counts only after a colour word has asked for it, and uses up that
  // request; otherwise it is ignored.
  auto hex_value = [&](uint32_t v) {
    if (colour_requested) {
      colour = v;
      colour_requested = false;
    }
  };
  auto number = [&](uint32_t magnitude) {
    // Negating as unsigned avoids signed overflow: 5 after a minus becomes 4294967291, which
    // converts to -5.
    const int32_t n = int32_t(minus ? 0u - magnitude : magnitude);
    minus = false;
    if (!segment) return;
    // Four numbers fill a segment: "s 1 2 3 4" runs from (1, 2) to (3, 4). The move then leaves
    // segment null, so further numbers are ignored until the next s word.
    switch (coordinate++) {
      case 0: segment->start->x = n; break;
      // Each end takes the colour in force when its y is read, so a colour given between the two
      // points makes the ends differ.
      case 1: segment->start->y = n; segment->start->colour = colour; break;
      case 2: segment->end->x = n; break;
      default:
        segment->end->y = n;
        segment->end->colour = colour;
        if (object) {
          obj2d_add_segment(object.get(), std::move(segment));
        } else {
          obj2d_error();
          segment.reset();
        }
    }
  };

  for (r.next(t); t.kind != Kind::end; r.next(t)) {
    if (t.kind == Kind::punctuation) {
      switch (t.text[0]) {
        case '#': r.skip_line(); break;
        case '{':
          if (!object) object = obj2d_new();
          break;
        // Without an open object this pushes null, which still takes up an index in the list.
        case '}': list_push(result.get(), object.release()); break;
        case '-': minus = true; break;
        case '$': {
          // Joined with what follows it directly; a separator gives 0.
          uint32_t v = 0;
          if (r.peek() != 0 && !is_separator(r.peek())) {
            r.next(t, token_max - 1);
            v = read_hex(t.text, t.size);
          }
          hex_value(v);
          break;
        }
        default: break;  // double quotes, "=" and the rest mean nothing
      }
      continue;
    }
    const unsigned char first = uint8_t(t.text[0]);
    if (same_word(t.text, t.size, "name")) {
      std::string v = r.value(is_blank);
      if (object) object->name = std::move(v);
    } else if (same_word(t.text, t.size, "version") || same_word(t.text, t.size, "author") ||
               same_word(t.text, t.size, "type")) {
      // Setting bit 0x20 lowers the letter, so 'V' and 'v' pick the same field.
      const char key = char(first | 0x20);
      std::string v = r.value(is_separator);
      if (object) (key == 'v' ? object->version : key == 'a' ? object->author : object->type) = std::move(v);
    } else if (is_digit(first)) {
      number(read_decimal(t.text, t.size));
    } else if (first == 'x' || first == 'X' || first == 'h' || first == 'H') {
      // The prefix letter is left out: "x10" gives 16.
      const uint32_t v = read_hex(t.text + 1, t.size - 1);
      hex_value(v);
    } else if (first == 'c' || first == 'C') {
      colour_requested = true;
    } else if (first == 's' || first == 'S') {
      // While a segment is open, another s word neither replaces it nor restarts the coordinate
      // count.
      if (!segment) {
        segment = seg2d_new();
        coordinate = 0;
      }
    }
  }
  // An object or segment still open here is dropped with the reader.
  return result;
}
}  // namespace

Obj2dList obj2d_parse(const char* text) {
  if (!text) {
    obj2d_error();
    return nullptr;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  return parse(p, p + std::strlen(text));
}

Obj2dList obj2d_parse(const char* text, size_t length) {
  if (!text) {
    obj2d_error();
    return nullptr;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  return parse(p, p + length);
}
