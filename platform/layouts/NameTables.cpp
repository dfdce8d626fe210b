/*
 * Keeps two name tables in memory, both matching without regard to ASCII case and answering 0 for
 * a refused name. Atoms are counted and vanish with their last reference; formats stay, so a
 * format's id follows from its position in the list.
 */
#include "platform/layouts/NameTables.h"

#include <algorithm>

#include "text/AsciiCase.h"

namespace textmantle {

Atom AtomTable::Add(std::string_view name) {
  if (name.empty() || name.size() > kMaximumNameLength) return 0;
  for (Entry& entry : atoms_) {
    if (EqualsIgnoringAsciiCase(entry.name, name)) {
      ++entry.references;
      return entry.atom;
    }
  }
  // Checked after the search, so a full table still adds references to names it holds.
  if (next_ == 0) return 0;  // the ids wrapped past 0xFFFF
  atoms_.push_back(Entry{next_, std::string(name), 1});
  ++next_;
  return atoms_.back().atom;
}

Atom AtomTable::Delete(Atom atom) {
  const auto found = std::find_if(atoms_.begin(), atoms_.end(),
                                  [atom](const Entry& entry) { return entry.atom == atom; });
  if (found == atoms_.end()) return atom;
  // The id is not reused: adding the name again later takes a fresh one from next_.
  if (--found->references == 0) atoms_.erase(found);
  return 0;
}

int AtomTable::References(std::string_view name) const {
  for (const Entry& entry : atoms_) {
    if (EqualsIgnoringAsciiCase(entry.name, name)) return entry.references;
  }
  return 0;
}

ClipboardFormat ClipboardFormatRegistry::Register(std::string_view name) {
  if (name.empty() || name.size() > kMaximumNameLength) return 0;
  std::string folded = FoldedAsciiCase(name);
  if (const auto found = byFoldedName_.find(folded); found != byFoldedName_.end()) {
    return static_cast<ClipboardFormat>(kFirstRegisteredFormat + found->second);
  }
  // Leaves room for 0x4000 names, ids 0xC000 to 0xFFFF.
  if (names_.size() >= 0x10000u - kFirstRegisteredFormat) return 0;
  // Must precede the append to names_, while its size is still the new name's index: the second
  // name gets index 1, id 0xC001.
  byFoldedName_.emplace(std::move(folded), names_.size());
  names_.emplace_back(name);
  return static_cast<ClipboardFormat>(kFirstRegisteredFormat + names_.size() - 1);
}

std::string ClipboardFormatRegistry::NameOf(ClipboardFormat format) const {
  if (format < kFirstRegisteredFormat) return {};
  const std::size_t index = format - kFirstRegisteredFormat;
  return index < names_.size() ? names_[index] : std::string();
}

}  // namespace textmantle
