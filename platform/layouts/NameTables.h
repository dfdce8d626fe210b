#pragma once

// The system's tables of names that the program registers: global atoms and clipboard
// formats. Names match without regard to ASCII case, as on Windows. A backend whose system
// has no such table (X11 never deletes atoms, and knows formats as MIME types) keeps these.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/SystemTypes.h"

namespace textmantle {

// Global atoms with reference counts; ids from 0xC000 up.
class AtomTable {
 public:
  static constexpr std::size_t kMaximumNameLength = 255;

  // Adds a reference, creating the atom; 0 for an empty or too long name or a full table.
  Atom Add(std::string_view name);
  // Gives a reference back; answers 0 on success and the atom itself when it is unknown.
  Atom Delete(Atom atom);
  int References(std::string_view name) const;
  int Count() const { return static_cast<int>(atoms_.size()); }

 private:
  struct Entry {
    Atom atom;
    std::string name;
    int references;
  };
  std::vector<Entry> atoms_;
  Atom next_ = 0xC000;
};

// Registered clipboard formats; ids from 0xC000 up, never given back.
class ClipboardFormatRegistry {
 public:
  static constexpr std::size_t kMaximumNameLength = 255;

  // The id of the name, registering it when new; 0 for an empty or too long name.
  ClipboardFormat Register(std::string_view name);
  // The name as first registered; empty for predefined and unknown ids.
  std::string NameOf(ClipboardFormat format) const;

 private:
  std::vector<std::string> names_;
  // Index into names_ by the folded name: a clipboard may offer thousands of formats.
  std::unordered_map<std::string, std::size_t> byFoldedName_;
};

}  // namespace textmantle
