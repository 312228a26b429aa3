// The skin file read into plain values: the block tree, the vertex lines kept by position,
// the bindings that survive, and the line where a damaged file is first reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/skin_file.h"
#include "tests/support/memory_stream.h"

namespace {

skin_file read(const std::vector<std::string>& lines) {
  memory_stream stream(lines);
  return read_skin_file(stream);
}

// The block tree as text: "type:name:number[lines](children)".
std::string shape_of(const skin_block& b) {
  std::string s = b.type + ":" + b.name + ":" + std::to_string(b.number) + "[" + std::to_string(b.line_count()) + "]";
  if (!b.children.empty()) {
    s += "(";
    for (const skin_block& c : b.children) s += shape_of(c) + ",";
    s += ")";
  }
  return s;
}

std::string shape_of(const skin_file& f) {
  std::string s;
  for (const skin_block& b : f.blocks) s += shape_of(b) + ";";
  return s;
}

}  // namespace

TEST(SkinFile, ReadsTheBlockTreeAndStopsWhereTheFileIsDamaged) {
  struct case_t {
    const char* what;
    std::vector<std::string> lines;
    bool header;
    const char* tree;
    int damaged;
  };
  const case_t cases[] = {
      {"sound nested file",
       {"<skinfile>", "part:root:0", "{polygon:body:2", "0:0:", "1:0:", "{polygon:eye:1", "0:0:", "}", "}", "}",
        "{part:other:0.9", "}"},
       true, "part:root:0[0](polygon:body:2[2](polygon:eye:1[1],),);part:other:0[0];", 0},
      {"another first line", {"<uvfile>", "part:root:0", "}"}, false, "", 1},
      {"header only", {"<skinfile>"}, true, "", 0},
      // A child whose header does not convert is left out; its parent reads on after that line.
      {"bad child header", {"<skinfile>", "part:root:0", "{polygon:body:x", "{polygon:eye:0", "}", "}"}, true,
       "part:root:0[0](polygon:eye:0[0],);", 3},
      // The file ends inside a block's vertex lines: the lines read so far are kept.
      {"cut in vertex lines", {"<skinfile>", "polygon:body:3", "0:0:", "1:0:"}, true, "polygon:body:3[2];", 5},
      {"block never closed", {"<skinfile>", "polygon:body:1", "0:0:"}, true, "polygon:body:1[1];", 4},
      {"stray continuation", {"<skinfile>", "polygon:body:0", "oops", "polygon:eye:0", "}"}, true,
       "polygon:body:0[0];", 3},
      {"count out of range", {"<skinfile>", "polygon:body:3e9", "}"}, true, "", 2},
      {"negative count reads no lines", {"<skinfile>", "polygon:body:-4", "}"}, true, "polygon:body:-4[0];", 0},
  };
  for (const case_t& c : cases) {
    const skin_file f = read(c.lines);
    EXPECT_EQ(f.has_header, c.header) << c.what;
    EXPECT_EQ(shape_of(f), c.tree) << c.what;
    EXPECT_EQ(f.damaged_line, c.damaged) << c.what;
  }
}

TEST(SkinFile, KeepsOnlyBindingsWithAFiniteWeightAndAClosedReference) {
  const skin_file f = read({"<skinfile>", "polygon:body:5",
                            "0:2:0.5:/hips/:1e-1:|hips|spine|:",  // two bindings, the second a path
                            "1:1:abc:/hips/:",                    // weight does not convert
                            "2:1:0.3:/hips",                      // the name is never closed
                            "3:0:",                               // count 0
                            "x:1:1:/hips/:",                      // vertex field is no integer
                            "}"});
  ASSERT_EQ(f.blocks.size(), 1u);
  const skin_block& block = f.blocks[0];
  ASSERT_EQ(block.line_count(), 5u);
  const std::vector<std::size_t> ends = {2, 2, 2, 2, 2};  // only the first line keeps bindings
  EXPECT_EQ(block.line_ends, ends);
  ASSERT_EQ(block.bindings.size(), 2u);
  EXPECT_FLOAT_EQ(block.bindings[0].weight, 0.5f);
  EXPECT_EQ(joint_names(block.bindings[0].reference), (std::vector<std::string>{"hips"}));
  EXPECT_FLOAT_EQ(block.bindings[1].weight, 0.1f);
  EXPECT_EQ(joint_names(block.bindings[1].reference), (std::vector<std::string>{"hips", "spine"}));
  EXPECT_EQ(f.damaged_line, 4);  // the weight that does not convert, before the bad vertex field
}
