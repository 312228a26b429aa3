// What a motion reader says of its input: ok, or one message (for text files it starts with
// "line N: " and says what was expected and what was found; for glTF files it starts with
// the JSON pointer of the part at fault).
#pragma once

#include <string>

namespace motion {

struct read_result {
  std::string message;  // empty when the input was read
  int line = 0;         // the line at fault in a text file, 0 when none applies

  bool ok() const { return message.empty(); }
};

}  // namespace motion
