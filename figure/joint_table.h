// The skeleton's fixed table: name, parent, kind and dependents of each of the 102 joints,
// and the anchor vertex of the joints that have one.
#pragma once

#include <array>
#include <string>
#include <vector>

struct joint_table_entry {
  std::string name;
  int dad;
  enum kind_t { ball, axis, flag } kind;  // flag: ball exactly when use-ball-joint is on
  std::vector<int> dependents;
  int anchor;  // anchor vertex, or -1
};

// The table, by joint index.
const std::array<joint_table_entry, 102>& joint_table();

// Index of the joint with this exact name, or -1.
int find_joint(const std::string& name);

// Names of the ten mesh groups and their match words, by group index.
struct group_table_entry {
  const char* name;
  const char* match;  // null: no match word
};
extern const group_table_entry group_table[10];
