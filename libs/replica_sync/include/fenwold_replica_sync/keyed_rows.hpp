#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fenwold_replica_sync {

// Rows read ahead for the lookup keys a caller expects to be asked, each
// key with its rows in the order they were added. Memory answers for an
// expected key, with no rows when none was added, until the key is marked
// unread; for any other key the caller must ask the database.
template <class Row>
class KeyedRows {
 public:
  struct Entry {
    std::vector<Row> rows;
    bool read = true;  // False once a row of the key could not be read ahead

    void mark_unread() {
      read = false;
      rows.clear();
    }
  };

  void expect(std::string_view key) { entries_.try_emplace(std::string(key)); }

  // The entry of an expected key, or null.
  Entry* entry(std::string_view key) {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
  }

  // The rows of `key` when memory answers for it, else null.
  const std::vector<Row>* rows(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() || !found->second.read ? nullptr : &found->second.rows;
  }

  // `visit(rows)` for every key memory answers for.
  template <class Visit>
  void for_each_read(Visit&& visit) const {
    for (const auto& [key, entry] : entries_) {
      if (entry.read) {
        visit(entry.rows);
      }
    }
  }

  // Leaves every key to the database.
  void forget() { entries_.clear(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };

  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
};

}  // namespace fenwold_replica_sync
