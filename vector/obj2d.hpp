// OBJ2D: a drawing of straight segments on a small integer grid, drawn with
// its own per-axis scale, then rotation about the grid's (0, 0), then
// position. The object owns its segments; its points list holds the very
// points those segments own, start and end of each in the order added.
//
// obj2d_parse reads the vector-object text format (the built-in font text
// is one) into a list of objects in the order of their closing braces; a
// "}" with no open object gives a null entry. The text ends at its zero
// byte or after `length` bytes, whichever comes first. A word longer than
// the 255-character token buffer is read as several words of at most 255.
//
// A missing object, image or list makes the "OBJ2D error\n" report and
// changes nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "raster/image.hpp"
#include "vector/list.hpp"
#include "vector/seg2d.hpp"
#include "vector/vec2d.hpp"

struct OBJ2D {
  // Texts are empty when none was given.
  std::string name;
  std::string version;
  std::string author;
  std::string type;
  std::unique_ptr<VEC2D> position = std::make_unique<VEC2D>();
  std::unique_ptr<VEC2D> scale = std::make_unique<VEC2D>(VEC2D{1, 1, 0xFFFFFF});
  int32_t angle = 0;
  uint32_t colour = 0;
  std::unique_ptr<LIST> points = list_new();
  std::unique_ptr<LIST> segments = list_new();

  OBJ2D() = default;
  OBJ2D(const OBJ2D&) = delete;
  OBJ2D& operator=(const OBJ2D&) = delete;
  ~OBJ2D();  // releases the segments, and with them the points
};

extern bool obj2d_report_on;

std::unique_ptr<OBJ2D> obj2d_new();
void obj2d_free(std::unique_ptr<OBJ2D>& object);

// A list of objects that owns them: releasing it releases every object.
struct Obj2dListDelete {
  void operator()(LIST* list) const;
};
using Obj2dList = std::unique_ptr<LIST, Obj2dListDelete>;

// Null (and a report) without a text.
Obj2dList obj2d_parse(const char* text);
Obj2dList obj2d_parse(const char* text, size_t length);

// The object takes the segment; without an object the segment is released.
void obj2d_add_segment(OBJ2D* object, std::unique_ptr<SEG2D> segment);
// Draws every segment, last added first, transformed on a scratch copy:
// the object's own points never change.
void obj2d_draw(const OBJ2D* object, Image* image);
// Sets the colour field and the colour of every point.
void obj2d_set_colour(OBJ2D* object, uint32_t colour);
