// LIST: an ordered, growable array of references that never owns what they
// point to (glyphs, segments, bubbles, instruments, the sound queue). The
// capacity starts at 2 and only doubles. A null reference is a legal item.
// A missing list, or an index outside 0 .. count - 1, makes the
// "LIST error\n" report and changes nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct LIST {
  int32_t capacity = 2;
  int32_t count = 0;
  std::vector<void*> items = std::vector<void*>(2, nullptr);
};

extern bool list_report_on;

std::unique_ptr<LIST> list_new();
void list_push(LIST* list, void* item);
void* list_get(const LIST* list, int32_t index);
void list_remove_at(LIST* list, int32_t index);
void list_free(std::unique_ptr<LIST>& list);

// Typed access for users that keep one kind of record in a list.
template <typename T>
T* list_get_as(const LIST* list, int32_t index) {
  return static_cast<T*>(list_get(list, index));
}
