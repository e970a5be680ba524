/*
 * Keeps pointers in order in the first count slots of an array; a push appends and doubles the
 * array when it is full, a removal closes the gap.
 */
#include "vector/list.hpp"

#include "raster/report.hpp"

bool list_report_on = false;

namespace {
void list_error() { report(list_report_on, "LIST error\n"); }
}  // namespace

std::unique_ptr<LIST> list_new() { return std::make_unique<LIST>(); }

void list_push(LIST* list, void* item) {
  if (!list) {
    list_error();
    return;
  }
  // The vector's size must stay equal to capacity: the third push finds 2 of 2 used and grows both
  // to 4.
  if (list->count == list->capacity) {
    list->capacity *= 2;
    list->items.resize(size_t(list->capacity), nullptr);
  }
  list->items[size_t(list->count++)] = item;
}

void* list_get(const LIST* list, int32_t index) {
  if (!list || index < 0 || index >= list->count) {
    list_error();
    return nullptr;
  }
  return list->items[size_t(index)];
}

void list_remove_at(LIST* list, int32_t index) {
  if (!list || index < 0 || index >= list->count) {
    list_error();
    return;
  }
  for (int32_t i = index; i + 1 < list->count; ++i) list->items[size_t(i)] = list->items[size_t(i) + 1];
  // The slot freed at the end is cleared, so unused slots stay null.
  list->items[size_t(--list->count)] = nullptr;
}

void list_free(std::unique_ptr<LIST>& list) {
  if (!list) {
    list_error();
    return;
  }
  list.reset();
}
