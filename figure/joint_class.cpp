#include "figure/joint_class.h"

void joint_class::init(const std::string& name_, int dad_, bool ball_) {
  name = name_;
  dad = dad_;
  ball = ball_;
  part = nullptr;
  scale_part = nullptr;
  position = vec3::black;
  axis = vec3::black;
  dependents.clear();
  dependents.reserve(2);
  const ball_data_record defaults;
  const uintptr_t handle = ball_data.handle;
  uint32_t reserved[4];
  std::copy(std::begin(ball_data.reserved), std::end(ball_data.reserved), reserved);
  ball_data = defaults;
  ball_data.handle = handle;
  std::copy(std::begin(reserved), std::end(reserved), ball_data.reserved);
}

void joint_class::set_ball_data(uint8_t f0, uint8_t f1, uint8_t f2, uint8_t f3, const vec3& limit_min,
                                const vec3& limit_max, const vec3& range_min, const vec3& range_max,
                                const vec3& direction, const vec3& up) {
  ball_data.flags[0] = f0;
  ball_data.flags[1] = f1;
  ball_data.flags[2] = f2;
  ball_data.flags[3] = f3;
  ball_data.limit_min = limit_min;
  ball_data.limit_max = limit_max;
  ball_data.range_min = range_min;
  ball_data.range_max = range_max;
  ball_data.direction = normalize(direction);
  ball_data.up = normalize(up);
}
