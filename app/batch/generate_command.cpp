// kelvo-host generate: many figures with slider values drawn from stated distributions, each
// written as a settings file (and exports), with one table of their values and measurements
// and a manifest. The work is split over worker processes, each with its own copy of the
// host and the plug-in (the plug-in holds one figure per process).
#include <CLI/CLI.hpp>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/batch/batch_commands.h"
#include "app/batch/counter_random.h"
#include "app/batch/figure_host.h"
#include "app/batch/figure_values.h"
#include "app/batch/generate_merge.h"
#include "app/batch/generate_plan.h"
#include "app/batch/motion_options.h"
#include "app/batch/progress.h"
#include "app/batch/slider_catalogue.h"
#include "host/streams/atomic_file.h"

namespace fs = std::filesystem;

namespace batch {

namespace {

const char* const program = "kelvo-host generate";

int fail(const std::string& message, int status = 1) {
  std::cerr << program << ": " << message << "\n";
  return status;
}

// A `frame` column after the seed only in runs with a motion: tables of runs without one stay
// as they were.
std::string table_header(const slider_catalogue& catalogue, bool with_frame) {
  std::string header = with_frame ? "index,seed,frame" : "index,seed";
  for (const slider_entry& e : catalogue.sliders) header += "," + e.column;
  for (const char* id : body_measuring::ids) header += std::string(",") + id;
  return header;
}

std::string measurement_text(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// The data folder is readable when its base mesh can be opened and its targets listed.
std::string check_data_folder(const fs::path& data) {
  const fs::path mesh = data / "data" / "3dobjs" / "base.obj";
  std::ifstream in(mesh);
  if (!in) return "cannot read the data folder " + data.string() + ": no readable " + mesh.string();
  std::error_code ec;
  fs::directory_iterator it(data / "data" / "targets", ec);
  if (ec) return "cannot read the data folder " + data.string() + ": cannot list its targets (" + ec.message() + ")";
  return "";
}

// Writes `line` to a worker's report pipe (the parent reads whole lines).
void report(int fd, const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The motion frame each figure is posed in; the motion itself is the one the host's runner
// holds (read once, before the workers are made).
struct figure_pose {
  bool on = false;       // a motion was given
  bool random = true;    // a frame per figure from its own stream; else `fixed` for all
  uint64_t fixed = 0;
  uint64_t frames = 0;   // frames of the motion as played
  uint64_t frame_of(uint64_t run_seed, uint64_t k) const { return random ? figure_frame(run_seed, k, frames) : fixed; }
};

struct worker_job {
  const generate_plan* plan;
  const slider_catalogue* catalogue;
  const figure_pose* pose;
  figure_host* host;
  fs::path staging;  // this worker's scratch folder
  int worker = 0;
  std::vector<uint64_t> figures;
};

// One figure: its settings file is written to the scratch folder and loaded through the
// plug-in's "load" command (reset, then the settings); with a motion, the session's `frame`
// retargets it onto this figure (its proportions are its own) and poses it in the figure's
// frame. The figure is measured from the host scene and exported as it stands; its row goes
// to the journal, and its settings file is put in place last.
std::string make_figure(worker_job& job, std::FILE* journal, uint64_t k, int report_fd) {
  const generate_plan& plan = *job.plan;
  const std::vector<double> values = figure_values(*job.catalogue, plan.seed, k);
  const std::string name = plan.figure_name(k);
  const std::string text = settings_text(*job.catalogue, values, name);
  const fs::path staged = job.staging / (name + ".tvk");
  {
    std::ofstream out(staged, std::ios::binary);
    out << text;
    if (!out.flush()) return "cannot write " + staged.string() + ": " + std::strerror(errno);
  }
  if (std::string problem = job.host->load_settings(staged); !problem.empty()) return name + ": " + problem;
  std::error_code ec;
  fs::remove(staged, ec);
  const figure_pose& pose = *job.pose;
  const uint64_t frame = pose.on ? pose.frame_of(plan.seed, k) : 0;
  if (pose.on)
    if (std::string problem = job.host->act("frame " + std::to_string(frame)); !problem.empty())
      return name + ": " + problem;
  for (const std::string& message : job.host->new_messages()) report(report_fd, "note " + message);
  const std::vector<std::string> errors = job.host->errors();
  if (!errors.empty()) return name + ": host error: " + errors.front();
  body_measuring::values lengths;
  if (!job.host->measure(lengths)) return name + ": the figure has nothing to measure";
  for (const std::string& kind : plan.exports)
    if (std::string problem = job.host->export_figure(kind, plan.export_file(k, kind), pose.on); !problem.empty())
      return problem;
  std::string row = std::to_string(k) + "," + std::to_string(figure_seed(plan.seed, k));
  if (pose.on) row += "," + std::to_string(frame);
  for (double v : values) row += "," + value_text(v);
  for (float v : body_measuring::as_shown(lengths)) row += "," + measurement_text(v);
  row += "\n";
  if (std::fwrite(row.data(), 1, row.size(), journal) != row.size() || std::fflush(journal) != 0)
    return std::string("cannot write the journal of the figures table: ") + std::strerror(errno);
  return kvh::write_file_atomically(plan.settings_file(k), text);
}

// A worker: every figure in a process of its own, forked from the worker, which keeps the
// state the host had when the data folder was loaded. The plug-in carries some state from one
// figure to the next (joints that a frame does not recompute, float rounding of incremental
// moves), so this is what makes a figure's files independent of the figures before it.
int run_worker(worker_job& job, const std::string& header, int report_fd) {
  const fs::path journal_path = job.plan->journal_file(job.worker);
  std::FILE* journal = std::fopen(journal_path.string().c_str(), "ab");
  if (journal == nullptr) {
    report(report_fd, "fail cannot open " + journal_path.string() + ": " + std::strerror(errno));
    return 1;
  }
  std::fseek(journal, 0, SEEK_END);
  const std::string head = header + "\n";
  if (std::ftell(journal) == 0 &&
      (std::fwrite(head.data(), 1, head.size(), journal) != head.size() || std::fflush(journal) != 0)) {
    report(report_fd, "fail cannot write " + journal_path.string() + ": " + std::strerror(errno));
    return 1;
  }
  for (uint64_t k : job.figures) {
    const pid_t pid = ::fork();
    if (pid < 0) {
      report(report_fd, std::string("fail cannot start a figure's process: ") + std::strerror(errno));
      return 1;
    }
    if (pid == 0) {
#ifdef __linux__
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
      const std::string problem = make_figure(job, journal, k, report_fd);
      if (!problem.empty()) report(report_fd, "fail " + problem);
      std::fflush(nullptr);
      ::_exit(problem.empty() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return 1;  // it said why
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      report(report_fd, "fail figure " + job.plan->figure_name(k) + ": its process ended abnormally" +
                            (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : ""));
      return 1;
    }
    report(report_fd, "done " + std::to_string(k));
  }
  std::fclose(journal);
  return 0;
}

// Runs `work` in a forked copy of this process and returns what it wrote; the caller's host
// stays as it was. False with `error` when the copy failed.
bool run_in_copy(const std::function<std::string(std::string&)>& work, std::string& result, std::string& error) {
  int fds[2];
  if (::pipe(fds) != 0) return error = std::strerror(errno), false;
  const pid_t pid = ::fork();
  if (pid < 0) return error = std::strerror(errno), false;
  if (pid == 0) {
    ::close(fds[0]);
    std::string text;
    const std::string problem = work(text);
    const std::string message = (problem.empty() ? "ok\n" : "fail\n" + problem) + (problem.empty() ? text : "");
    report(fds[1], message);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (text.compare(0, 3, "ok\n") == 0) {
    result = text.substr(3, text.size() > 4 ? text.size() - 4 : 0);
    return true;
  }
  error = text.compare(0, 5, "fail\n") == 0 ? text.substr(5, text.size() - 6) : "the process ended abnormally";
  return false;
}

struct worker_process {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;  // a partial line read from the pipe
};

std::string now_text() {
  const std::time_t t = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
  return text;
}

}  // namespace

int generate_main(int argc, char** argv, const runner_defaults& defaults) {
  if (wants_merge(argc, argv)) return merge_main(argc, argv);
  CLI::App app{"Generates many figures with varied slider values: a settings file (and exports) per figure, "
               "one table of values and measurements, and a manifest.",
               program};
  app.footer("kelvo-host generate --merge DIR joins the tables and manifests of a run's shards in DIR.");
  generate_plan plan;
  std::string data = defaults.data_folder, bundle = defaults.bundle_folder, out, shard_text = "1/1",
              export_text, vary_text = "macro,ethnic";
  int jobs = 1;
  bool resume = false;
  motion_options motion;
  std::string pose_text;
  app.add_option("--count", plan.count, "number of figures of the whole run")->required()->check(CLI::PositiveNumber);
  app.add_option("--seed", plan.seed, "seed of the run: figure k's values depend only on the seed and k");
  app.add_option("--jobs,-j", jobs, "worker processes")->check(CLI::Range(1, 256));
  app.add_option("--shard", shard_text,
                 "make only shard I of K (I from 1) of the run: I/K, or slurm for the shard of this Slurm array task");
  app.add_option("--data", data, "the data folder");
  app.add_option("--out", out, "folder for the figures, figures.csv and manifest.json")->required();
  app.add_option("--export", export_text, "exports per figure: glb, vrm, obj, png, joined by commas");
  app.add_option("--vary", vary_text, "slider groups to vary: macro, ethnic, details or all, joined by commas");
  app.add_flag("--resume", resume, "skip figures whose files an earlier run completed");
  app.add_option("--bundle", bundle, "the plug-in's bundle folder");
  motion.add_to(app, false);
  app.add_option("--pose", pose_text,
                 "with --motion: random (each figure in a frame of its own, drawn from its seed; the default) or a "
                 "frame number K for every figure");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  std::string error;
  vary_set vary;
  if (!shard_option(shard_text, plan.shard, error) || !parse_vary(vary_text, vary, error)) return fail(error, 2);
  {
    std::istringstream in(export_text);
    std::set<std::string> seen;
    for (std::string kind; std::getline(in, kind, ',');) {
      if (kind != "glb" && kind != "vrm" && kind != "obj" && kind != "png")
        return fail("--export: unknown kind '" + kind + "' (expected glb, vrm, obj or png, joined by commas)", 2);
      if (seen.insert(kind).second) plan.exports.push_back(kind);
    }
  }
  figure_pose pose;
  motion_request motion_request_read;
  auto read = std::make_shared<loaded_motion>();
  if (motion.file.empty()) {
    if (!pose_text.empty() || motion.reading_options_given(app))
      return fail("--pose, --unit, --up, --map, --in-place, --frames and --fps go with --motion", 2);
  } else {
    pose.on = true;
    if (pose_text.empty() || pose_text == "random") {
      pose.random = true;
    } else {
      pose.random = false;
      if (pose_text.size() > 9 || !parse_whole(pose_text, pose.fixed))
        return fail("--pose: expected random or a frame number, not '" + pose_text + "'", 2);
    }
    // Read and its bones mapped once, here: a bad file or a missing bone stops the run now.
    if (std::string problem = motion.request(motion_request_read); !problem.empty()) return fail("--motion: " + problem, 2);
    if (std::string problem = read_motion(motion_request_read, *read); !problem.empty())
      return fail("--motion: " + problem, 2);
  }
  if (std::string problem = check_data_folder(data); !problem.empty()) return fail(problem, 2);
  // Absolute: the session resolves relative export paths under its own folder.
  plan.out = fs::absolute(out);
  std::error_code ec;
  fs::create_directories(plan.out, ec);
  if (ec || !fs::is_directory(plan.out)) return fail("cannot create the output folder " + out + ": " + ec.message(), 2);
  {
    // A folder we cannot write into fails now, not after the first figure.
    kvh::atomic_file probe(plan.out / ".write-check");
    if (!probe.is_open()) return fail(probe.error(), 2);
  }
  // A full file system or a file size limit makes writes fail with an error we report.
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);

  const fs::path scratch = fs::temp_directory_path() / ("kelvo-generate." + std::to_string(getpid()));
  fs::create_directories(scratch, ec);
  struct scratch_remover {
    fs::path path;
    pid_t owner;
    ~scratch_remover() {
      std::error_code ec;
      if (getpid() == owner) fs::remove_all(path, ec);
    }
  } remove_scratch{scratch, getpid()};

  const auto started = std::chrono::steady_clock::now();
  const std::string started_at = now_text();
  // Every figure is made in a copy of this process (see run_worker): what is read and
  // converted here before the copies are made, each copy finds done. So the macro and detail
  // targets are read when the data folder is scanned, and the surfaces' pictures converted for
  // the exports that embed them.
  figure_host host({bundle, fs::absolute(data).string(), scratch, true});
  if (std::string problem = host.open(); !problem.empty()) return fail(problem, 2);
  // What reading the data folder said (a target file that cannot be read, now read here
  // rather than in every figure's process) is said once.
  for (const std::string& message : host.new_messages())
    std::cerr << program << ": the plug-in said: " << message << "\n";
  if (std::count(plan.exports.begin(), plan.exports.end(), "glb") + std::count(plan.exports.begin(), plan.exports.end(), "vrm"))
    host.convert_pictures();
  // The sliders are learnt in a copy of the process, so that every figure starts from the
  // host as "new" built it.
  slider_catalogue catalogue;
  std::string catalogue_lines;
  if (!run_in_copy(
          [&](std::string& text) {
            slider_catalogue found;
            const std::string problem = discover_sliders(host, vary, found);
            text = catalogue_text(found);
            return problem;
          },
          catalogue_lines, error) ||
      !read_catalogue(catalogue_lines, catalogue))
    return fail("finding the sliders: " + (error.empty() ? "an unreadable list of sliders" : error), 2);
  if (pose.on) {
    // Tried on the default figure for the number of frames (every figure's retargeting has
    // as many) and a figure it cannot play; then kept by the host's runner, so that every
    // figure's copy of the process has it for `frame`.
    figure_motion played;
    if (std::string problem = motion_on_figure(host.session(), *read, played); !problem.empty())
      return fail("--motion: " + problem, 2);
    pose.frames = played.scene.frames.size();
    if (pose.frames == 0) return fail("--motion: the motion has no frames", 2);
    if (!pose.random && pose.fixed >= pose.frames)
      return fail("--pose: the motion's frames are 0 to " + std::to_string(pose.frames - 1) + ", not " + pose_text, 2);
    if (!played.unmapped.empty()) {
      std::string list;
      for (const std::string& b : played.unmapped) list += " " + b;
      std::cerr << program << ": unmapped bones of the motion:" << list << "\n";
    }
    host.runner().motion = read;
  }
  const std::string header = table_header(catalogue, pose.on);

  plan.remove_leftovers();
  std::map<uint64_t, std::string> rows;
  if (resume) {
    if (!read_rows(plan, header, rows, error)) return fail(error, 2);
  } else {
    for (const fs::path& j : plan.journals()) fs::remove(j, ec);
  }
  std::vector<uint64_t> todo;
  for (uint64_t k = plan.first(); k < plan.end(); ++k)
    if (!(resume && rows.count(k) && plan.files_complete(k))) todo.push_back(k);
  const uint64_t skipped = (plan.end() - plan.first()) - todo.size();
  if (skipped > 0) std::cerr << program << ": " << skipped << " figures already complete, " << todo.size() << " to make\n";

  // Workers: each takes every jobs-th figure of the list, in order, with a copy of the host
  // whose data folder is already loaded.
  const int workers = static_cast<int>(std::min<uint64_t>(jobs, todo.size()));
  std::vector<worker_process> running;
  std::cout.flush();
  std::cerr.flush();
  for (int w = 0; w < workers; ++w) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return fail(std::string("cannot start a worker: ") + std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid < 0) return fail(std::string("cannot start a worker: ") + std::strerror(errno));
    if (pid == 0) {
#ifdef __linux__
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a killed run leaves no workers behind
#endif
      ::close(pipe_fds[0]);
      for (const worker_process& other : running) ::close(other.fd);
      worker_job job{&plan, &catalogue, &pose, &host, scratch / ("worker" + std::to_string(w)), w, {}};
      fs::create_directories(job.staging, ec);
      for (size_t i = w; i < todo.size(); i += workers) job.figures.push_back(todo[i]);
      const int status = run_worker(job, header, pipe_fds[1]);
      ::close(pipe_fds[1]);
      std::fflush(nullptr);
      ::_exit(status);
    }
    ::close(pipe_fds[1]);
    running.push_back({pid, pipe_fds[0], ""});
  }

  progress_meter meter("generate", todo.size(), ::isatty(2) != 0);
  size_t done = 0;
  std::string first_failure;
  std::set<std::string> notes;
  for (size_t open = running.size(); open > 0;) {
    std::vector<pollfd> fds;
    for (const worker_process& p : running)
      if (p.fd >= 0) fds.push_back({p.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) break;
    for (worker_process& p : running) {
      if (p.fd < 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        ::close(p.fd);
        p.fd = -1;
        --open;
        continue;
      }
      p.pending.append(buffer, static_cast<size_t>(n));
      for (size_t eol; (eol = p.pending.find('\n')) != std::string::npos;) {
        const std::string line = p.pending.substr(0, eol);
        p.pending.erase(0, eol + 1);
        if (line.compare(0, 5, "done ") == 0) {
          meter.advance(++done);
        } else if (line.compare(0, 5, "fail ") == 0) {
          if (first_failure.empty()) {
            first_failure = line.substr(5);
            // One failure ends the run; the other workers' finished figures stay complete.
            for (const worker_process& other : running) ::kill(other.pid, SIGTERM);
          }
        } else if (line.compare(0, 5, "note ") == 0 && notes.insert(line.substr(5)).second) {
          std::cerr << "\n" << program << ": the plug-in said: " << line.substr(5) << "\n";
        }
      }
    }
  }
  for (const worker_process& p : running) {
    int status = 0;
    while (::waitpid(p.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (first_failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      first_failure = "a worker ended without finishing its figures";
  }
  meter.finish();
  if (!first_failure.empty()) return fail(first_failure + " (finished figures are kept; --resume continues)");

  // The table: every figure of the shard, in order, from this run's and earlier journals.
  rows.clear();
  if (!read_rows(plan, header, rows, error)) return fail(error);
  std::string table = header + "\n";
  for (uint64_t k = plan.first(); k < plan.end(); ++k) {
    auto it = rows.find(k);
    if (it == rows.end()) return fail("figure " + plan.figure_name(k) + " has no row in the journals; run again with --resume");
    table += it->second + "\n";
  }
  if (std::string problem = kvh::write_file_atomically(plan.table_file(), table); !problem.empty()) return fail(problem);

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  nlohmann::ordered_json manifest;
  std::vector<std::string> command(argv, argv + argc);
  command.insert(command.begin(), "kelvo-host");
  manifest["program"] = "kelvo-host generate";
  manifest["command"] = command;
  manifest["data_folder"] = fs::absolute(data).string();
  manifest["seed"] = plan.seed;
  manifest["count"] = plan.count;
  manifest["shard"] = {{"index", plan.shard.index}, {"of", plan.shard.of}, {"first", plan.first()}, {"end", plan.end()}};
  manifest["jobs"] = jobs;
  manifest["vary"] = {{"macro", vary.macro}, {"ethnic", vary.ethnic}, {"details", vary.details}};
  manifest["exports"] = plan.exports;
  if (pose.on)
    manifest["motion"] = {{"file", motion_request_read.file},
                          {"unit", motion_request_read.unit},
                          {"up", std::string(1, motion_request_read.up)},
                          {"map", motion_request_read.map_file},
                          {"in_place", motion_request_read.options.in_place},
                          {"frames", motion.frames},
                          {"fps", motion.fps},
                          {"frame_count", pose.frames},
                          {"pose", pose.random ? nlohmann::json("random") : nlohmann::json(pose.fixed)}};
  manifest["figures"] = {{"in_shard", plan.end() - plan.first()}, {"made", done}, {"skipped", skipped}};
  manifest["distributions"] = {
      {"macro", "uniform over each slider's span"},
      {"ethnic", "symmetric Dirichlet, alpha " + std::to_string(ethnic_concentration) + ", over the ethnics and the neutral share"},
      {"details", "normal around the reset value, deviation " + std::to_string(detail_deviation) +
                      " of the span, clipped to the span"}};
  manifest["table"] = plan.table_file().filename().string();
  manifest["columns"] = nlohmann::json::parse("[]");
  std::istringstream columns(header);
  for (std::string c; std::getline(columns, c, ',');) manifest["columns"].push_back(c);
  manifest["started"] = started_at;
  manifest["finished"] = now_text();
  manifest["seconds"] = std::round(seconds * 1000) / 1000;
  if (std::string problem = kvh::write_file_atomically(plan.manifest_file(), manifest.dump(2) + "\n"); !problem.empty())
    return fail(problem);
  for (const fs::path& j : plan.journals()) fs::remove(j, ec);
  std::cerr << program << ": " << done << " figures made" << (skipped ? ", " + std::to_string(skipped) + " kept" : "")
            << " in " << progress_meter::clock_text(seconds) << "; " << plan.table_file().string() << "\n";
  return 0;
}

}  // namespace batch
