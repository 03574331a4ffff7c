// Drawing on several threads at once: two threads, each with a universe of
// its own, draw two different pictures over and over at the same time, and
// every picture equals the one drawn alone, byte for byte. Built once more
// under ThreadSanitizer by tools/tsan.sh, which must report nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/modules.h"
#include "app/picture.h"
#include "app/startup.h"
#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "graphics/primitives.h"
#include "images/png_write.h"
#include "maps/map_near.h"
#include "maps/map_sector.h"
#include "universe/records.h"
#include "view/motion.h"
#include "view/objects.h"

namespace {

// What one thread draws over and over, once its universe has found what to
// draw: the PNG bytes or the SVG text, as a string. Only drawing happens in
// it (no sector is built), so nothing else orders the two threads' drawing.
using painter = std::function<std::string(map_format fmt)>;
using prepare_proc = painter (*)(univ_rec& univ);

std::string finished(const map_canvas& c) {
  if (c.fmt == map_fmt_svg) return c.svg;
  std::vector<uint8_t> bytes;
  if (!png_encode(c.pic, &bytes)) return "";
  return std::string(bytes.begin(), bytes.end());
}

painter sector_map(univ_rec& univ) {
  const qtrnode* node = qtr_find_text(univ, "2Abcqc3BO");
  std::vector<bool> habitable(node ? node->syscnt : 0);
  for (size_t i = 0; i < habitable.size(); ++i) habitable[i] = map_habitable(node->sys[i].sys);
  return [node, habitable](map_format fmt) {
    if (!node) return std::string();
    map_canvas c;
    mc_begin(c, fmt, 800, 800, map_background);
    map_sector(c, *node, habitable);
    return finished(c);
  };
}

painter near_map(univ_rec& univ) {
  sysrec* from = startup_find(univ, default_code);
  std::vector<near_item> systems;
  if (from) systems = map_near_systems(univ.curgal, from, 8);
  return [systems](map_format fmt) {
    if (systems.empty()) return std::string();
    map_canvas c;
    mc_begin(c, fmt, 640, 640, map_background);
    map_near(c, systems, 8, map_near_default_jump);
    return finished(c);
  };
}

// The viewer's frame of a system without a window, with a drawing context of
// its own, as PNG whatever the format asked for. The system stays locked
// while the universe lives.
painter system_picture(univ_rec& univ, const std::string& code) {
  auto viewer = std::make_shared<viewer_rec>();
  sysrec* sys = startup_find(univ, code);
  if (sys) {
    sys_lock(sys);
    view_build(sys, viewer->clock.sim_time);
    move_system(sys, viewer->clock.sim_time);
  }
  viewer->univ.cursys = sys;
  return [viewer](map_format) {
    if (!viewer->univ.cursys) return std::string();
    map_canvas c;
    mc_begin(c, map_fmt_png, 640, 480, col_black);
    viewer_draw(*viewer, commongr_init(&c.pic, &font_builtin()), true);
    return finished(c);
  };
}
painter default_system(univ_rec& univ) { return system_picture(univ, default_code); }
painter other_system(univ_rec& univ) { return system_picture(univ, "2AbcqYdBux49"); }

struct job {
  const char* name;
  prepare_proc prepare;
};

// Each job drawn alone, then both on two threads at once, each round in
// PNG and in SVG, until enough rounds or the time is up (a few seconds even
// under ThreadSanitizer). Every result must equal the one drawn alone.
void draw_together(const job& a, const job& b) {
  kesh_modules_init();  // the image formats and the font, before any thread
  constexpr map_format formats[] = {map_fmt_png, map_fmt_svg};
  const job* jobs[2] = {&a, &b};
  std::vector<std::string> alone[2];
  for (int32_t j = 0; j < 2; ++j) {
    univ_rec univ;
    startup_universe(univ);
    const painter draw = jobs[j]->prepare(univ);
    for (map_format fmt : formats) alone[j].push_back(draw(fmt));
    for (const std::string& picture : alone[j]) ASSERT_GT(picture.size(), 100u) << jobs[j]->name;
  }

  constexpr int32_t min_rounds = 3, max_rounds = 40;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::atomic<int32_t> ready{0};
  int32_t rounds[2] = {0, 0};
  int32_t mismatches[2] = {0, 0};
  auto run = [&](int32_t j) {
    univ_rec univ;  // each thread its own: only the drawing may be shared
    startup_universe(univ);
    const painter draw = jobs[j]->prepare(univ);
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();  // both draw from the start
    while (rounds[j] < max_rounds &&
           (rounds[j] < min_rounds || std::chrono::steady_clock::now() < deadline)) {
      for (size_t f = 0; f < std::size(formats); ++f)
        if (draw(formats[f]) != alone[j][f]) ++mismatches[j];
      ++rounds[j];
    }
  };
  std::thread first(run, 0), second(run, 1);
  first.join();
  second.join();
  for (int32_t j = 0; j < 2; ++j) {
    EXPECT_GE(rounds[j], min_rounds);
    EXPECT_EQ(mismatches[j], 0) << jobs[j]->name << " differs from the picture drawn alone";
  }
}

}  // namespace

TEST(DrawThreads, TwoMapsDrawnAtOnceEqualEachDrawnAlone) {
  draw_together({"sector map of 2Abcqc3BO", sector_map}, {"near map of 2Abcqc3BOx42", near_map});
}

TEST(DrawThreads, TwoSystemPicturesDrawnAtOnceEqualEachDrawnAlone) {
  draw_together({"picture of 2Abcqc3BOx42", default_system},
                {"picture of 2AbcqYdBux49", other_system});
}
