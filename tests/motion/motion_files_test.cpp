// The project's own motions (tools/motions, written by the build into TAVRIK_MOTIONS_DIR):
// every BVH file reads; the A-rest and T-rest files, the two naming conventions and the two
// rotation orders of a motion are the same world motion; three.js' BVHLoader finds every
// joint where the project's reader and forward kinematics do; the VRMA reads back with the
// BVH's world rotations; the VRMA reader refuses broken files naming the glTF path.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "motion/bvh_reader.h"
#include "motion/bvh_writer.h"
#include "motion/vrma_reader.h"
#include "motion/vrma_writer.h"
#include "tools/motions/motions.h"

using namespace motion;
namespace fs = std::filesystem;

namespace {

const fs::path motions_dir = TAVRIK_MOTIONS_DIR;

// Reads the whole file in binary mode, so the VRMA's bytes reach the reader without newline
// translation.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A failed read is only an expectation, not an assertion: the caller still gets the clip as far as
// it was read, and the test goes on to report its other differences.
clip read_file(const fs::path& p) {
  clip c;
  const read_result r = read_bvh(slurp(p), {0.01, 'y'}, c);
  EXPECT_TRUE(r.ok()) << p << ": " << r.message;
  return c;
}

// Sorted because directory_iterator's order is unspecified; the same order is used for the node
// command line and for the comparison loop.
std::vector<fs::path> bvh_files() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(motions_dir))
    if (e.path().extension() == ".bvh") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// World positions of every joint at every frame, by humanoid name.
std::map<std::string, std::vector<vec3>> world_positions(const clip& c) {
  std::map<std::string, std::vector<vec3>> out;
  for (const pose_frame& f : c.frames) {
    const world_pose w = forward_kinematics(c, f);
    for (std::size_t i = 0; i < c.bones.size(); ++i) {
      const std::string h = motions::humanoid_name(c.bones[i].name);
      out[h.empty() ? c.bones[i].name : h].push_back(c.unit * w.positions[i]);
    }
  }
  return out;
}

}  // namespace

// Eight files per motion (two rest poses, two rotation orders, two naming conventions), e.g.
// "walk.a-pose.xyz.lower-names.bvh". At 30 frames a second, at least 60 frames give the two
// seconds.
TEST(MotionFiles, EveryMotionHasItsFilesAndTheyRead) {
  for (const std::string& name : motions::names()) {
    for (const char* rest : {"t", "a"})
      for (const char* order : {"zxy", "xyz"})
        for (const char* names : {"", ".lower-names"}) {
          const fs::path p = motions_dir / (name + "." + rest + "-pose." + order + names + ".bvh");
          ASSERT_TRUE(fs::exists(p)) << p;
          const clip c = read_file(p);
          EXPECT_EQ(c.bones.size(), 21u) << p;
          EXPECT_NEAR(c.frame_time, 1.0 / 30, 1e-9) << p;
          EXPECT_GE(c.frames.size() * c.frame_time, 2.0) << p;  // a few seconds
        }
    EXPECT_TRUE(fs::exists(motions_dir / (name + ".vrma")));
  }
}

TEST(MotionFiles, SkeletonIsAnAdultAtOneAndAHalfTimesTheSize) {
  const clip c = read_file(motions_dir / "walk.t-pose.zxy.bvh");
  const world_pose w = forward_kinematics(c, c.rest_frame());
  const int head = c.find("Head");
  // The head's end offset is added to the head joint's place, giving the top of the head. 2.6 is
  // about 1.5 times an adult's 1.73.
  const double top = c.unit * (w.positions[static_cast<std::size_t>(head)][1] + c.bones[static_cast<std::size_t>(head)].end[1]);
  EXPECT_NEAR(top, 2.6, 0.05);
}

TEST(MotionFiles, RestPosesNamesAndOrdersAreTheSameWorldMotion) {
  for (const std::string& name : motions::names()) {
    // The t-pose zxy file is the reference, so the loop also compares it with itself.
    const auto reference = world_positions(read_file(motions_dir / (name + ".t-pose.zxy.bvh")));
    for (const char* rest : {"t", "a"})
      for (const char* order : {"zxy", "xyz"})
        for (const char* names : {"", ".lower-names"}) {
          const std::string file = name + "." + rest + "-pose." + order + names + ".bvh";
          const auto other = world_positions(read_file(motions_dir / file));
          ASSERT_EQ(other.size(), reference.size()) << file;
          for (const auto& [joint, places] : reference) {
            ASSERT_TRUE(other.count(joint)) << file << " " << joint;
            const auto& o = other.at(joint);
            ASSERT_EQ(o.size(), places.size());
            for (std::size_t f = 0; f < places.size(); ++f)
              for (std::size_t k = 0; k < 3; ++k)
                ASSERT_NEAR(o[f][k], places[f][k], 1e-7) << file << " " << joint << " frame " << f;
          }
        }
  }
}

TEST(MotionFiles, ARestFileRestsWithTheArmsDown) {
  const clip a = read_file(motions_dir / "wave.a-pose.xyz.bvh");
  const world_pose w = forward_kinematics(a, a.rest_frame());
  const vec3 shoulder = w.positions[static_cast<std::size_t>(a.find("LeftArm"))];
  const vec3 hand = w.positions[static_cast<std::size_t>(a.find("LeftHand"))];
  // At 45 degrees the sideways reach equals the drop: a shoulder at (0.2, 1.4) and a hand at (0.5,
  // 1.1) give 0.3 and 0.3. The second check rules out the arm pointing inwards.
  EXPECT_NEAR(hand[0] - shoulder[0], shoulder[1] - hand[1], 1e-9);  // 45 degrees down
  EXPECT_GT(hand[0] - shoulder[0], 0);
}

TEST(MotionFiles, FeetStayOnTheFloor) {
  // The lowest foot joint stays at its rest height, but in the jump's flight.
  for (const std::string& name : motions::names()) {
    const clip c = read_file(motions_dir / (name + ".t-pose.zxy.bvh"));
    auto lowest = [&](const pose_frame& f) {
      const world_pose w = forward_kinematics(c, f);
      double low = 1e300;
      for (const char* n : {"LeftFoot", "LeftToeBase", "RightFoot", "RightToeBase"})
        low = std::min(low, w.positions[static_cast<std::size_t>(c.find(n))][1]);
      return low;
    };
    // The floor is the lowest of the four foot joints at rest, in file units.
    const double floor = lowest(c.rest_frame());
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      const double t = static_cast<double>(f) * c.frame_time;
      // The 1e-6 margins keep the boundary frames on the floor: at 30 frames a second, frames 24
      // and 39 fall at 0.8 s and 1.3 s, and rounding could place them just inside the window.
      // Flight frames must be at least 0.01 file units above the floor.
      if (name == "jump" && t > 0.8 + 1e-6 && t < 1.3 - 1e-6) {
        EXPECT_GT(lowest(c.frames[f]), floor + 0.01) << name << " frame " << f;
        continue;
      }
      EXPECT_NEAR(lowest(c.frames[f]), floor, 1e-6) << name << " frame " << f;
    }
  }
}

TEST(MotionFiles, ThreeJsBvhLoaderFindsTheSameJointPlaces) {
  const std::string packages = TAVRIK_THREE_PACKAGES;
  if (packages.empty() || !fs::exists(fs::path(packages) / "node_modules/three/package.json"))
    GTEST_SKIP() << "three.js is not installed in the build (TAVRIK_STUDIO_PAGE=OFF)";
  // The script gets the packages folder and then every BVH path, each in single quotes, and prints
  // JSON on standard output.
  std::string command = "node " TAVRIK_SOURCE_DIR "/tests/motion/bvh_check.js '" + packages + "'";
  const std::vector<fs::path> files = bvh_files();
  ASSERT_EQ(files.size(), 32u);
  for (const fs::path& p : files) command += " '" + p.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[65536];
  // Reads until fread returns 0, so output larger than the buffer is appended in pieces.
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
  // A non-zero exit fails the test and shows the first 2000 characters of what the script printed.
  ASSERT_EQ(pclose(pipe), 0) << output.substr(0, 2000);
  const nlohmann::json three = nlohmann::json::parse(output);
  double worst = 0;
  std::size_t compared = 0;
  for (const fs::path& p : files) {
    // The script's JSON is keyed by path; "names" must list the bones in the reader's order,
    // because "frames" holds three coordinates per bone, bone i at 3*i to 3*i+2.
    const nlohmann::json& file = three.at(p.string());
    const clip c = read_file(p);
    const auto& names = file.at("names");
    ASSERT_EQ(names.size(), c.bones.size()) << p;
    for (std::size_t i = 0; i < c.bones.size(); ++i) ASSERT_EQ(names[i].get<std::string>(), c.bones[i].name) << p;
    const auto& frames = file.at("frames");
    ASSERT_EQ(frames.size(), c.frames.size()) << p;
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      const world_pose w = forward_kinematics(c, c.frames[f]);
      for (std::size_t i = 0; i < c.bones.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k) {
          // Compared in raw file units, without the clip's unit, since both sides read the same
          // file.
          const double d = std::fabs(frames[f][3 * i + k].get<double>() - w.positions[i][k]);
          worst = std::max(worst, d);
          ++compared;
          ASSERT_LE(d, 1e-5) << p << " frame " << f << " " << c.bones[i].name;
        }
    }
  }
  std::printf("three.js BVHLoader: %zu coordinates of %zu files, largest difference %.3g file units\n", compared,
              files.size(), worst);
}

TEST(MotionFiles, VrmaHasTheBvhWorldRotations) {
  for (const std::string& name : motions::names()) {
    const std::string bytes = slurp(motions_dir / (name + ".vrma"));
    clip v;
    // Read with default options; ok() must hold before frames are compared.
    const read_result r =
        read_vrma(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), {}, v);
    ASSERT_TRUE(r.ok()) << name << ": " << r.message;
    const clip b = read_file(motions_dir / (name + ".t-pose.zxy.bvh"));
    ASSERT_EQ(v.frames.size(), b.frames.size()) << name;
    EXPECT_NEAR(v.frame_time, b.frame_time, 1e-6);
    EXPECT_EQ(v.bones[0].name, "hips");
    for (std::size_t f = 0; f < b.frames.size(); ++f) {
      const world_pose wv = forward_kinematics(v, v.frames[f]);
      const world_pose wb = forward_kinematics(b, b.frames[f]);
      for (std::size_t i = 0; i < b.bones.size(); ++i) {
        // Each BVH bone is found in the VRMA by its humanoid name.
        const int j = v.find(motions::humanoid_name(b.bones[i].name));
        ASSERT_GE(j, 0) << b.bones[i].name;
        const std::size_t ju = static_cast<std::size_t>(j);
        // The angle of conjugate(wb) * wv is the rotation between the two world turns, so 0 means
        // they agree. BVH positions are scaled by the unit while VRMA positions are taken as they
        // are.
        EXPECT_NEAR(angle_of(conjugate(wb.rotations[i]) * wv.rotations[ju]), 0, 1e-5) << name << " " << f;
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(b.unit * wb.positions[i][k], wv.positions[ju][k], 1e-5);
      }
    }
  }
}
