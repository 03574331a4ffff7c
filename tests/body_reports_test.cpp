/*
 * Checks the text report pages for a planet, moon or asteroid belt against one fixed single-star
 * system and an Earth-like planet, both built by helpers. planet_page and moon_page fill a fresh
 * info_record through get_pln_infos or get_moon_infos, then keep its first cnt lines. Each test
 * edits a few fields of terran() and compares whole pages or single lines. Later tests cover
 * get_body_infos choosing a report from a display object, info_add growing past its preset slots,
 * and the exit code and log line when a planet has an unknown type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/log.h"
#include "graphics/graphics.h"
#include "view/body_reports.h"
#include "scoped_log.h"

namespace {

// A lone G star; the worlds orbit it at 1 AU.
sysrec test_system() {
  // sysrec{} zeroes every field the helper does not set.
  sysrec sys{};
  sys.name = "B0x1";
  sys.star.nstars = 1;
  sys.star.kind[1] = 5;
  sys.star.mass[1] = 1.0f;
  sys.star.lum[1] = 1.0f;
  sys.star.efflum[1] = 1.0f;
  sys.star.zin[1] = 8;
  sys.star.zmid[1] = 10;
  sys.star.zout[1] = 12;
  return sys;
}

// An Earth-like planet: Nitrogen/Oxygen at 1 atm, 70 % water, gravity 1.
planet_record terran() {
  planet_record p{};
  p.name = "Una";
  p.typ = wt_ocean;
  // Orbit 10 prints as "1AU" and orbit 25 prints as "2.5AU", so orbits are in tenths of an AU.
  // Likewise dens 55 prints as "5.5".
  p.orbit = 10;
  p.diam = 12742;
  p.dens = 55;
  p.ml = 6;
  p.mass = 1.0f;
  p.grav = 1.0f;
  // This value prints as "Escape velocity: 11.186k" on page one.
  p.vesc = 1118600.0f;
  p.comp = ac_nitrogen_oxygen;
  p.atmcls = acl_standard;
  p.press = 1.0f;
  p.wkind = wk_oceans;
  p.water = 70;
  p.ice = 0;
  p.cloud = 40;
  p.albedo = 30;
  p.temp = 15;
  p.tilt = 23;
  // ecc 17 prints as "0.017", so eccentricity is stored in thousandths.
  p.ecc = 17;
  p.rot = 24;
  // Minerals 1 to 5 get 10, 20, 30, 40 and 50, which gives the line "Mineral: 10/20/30/40/50".
  // Slot 0 stays zero.
  for (int i = 1; i <= 5; i++) p.mineral[i] = static_cast<uint8_t>(10 * i);
  return p;
}

std::vector<std::string> lines_of(const info_record& info) {
  // Only the first cnt lines are in use, since lines can hold more slots than that; the dispatcher
  // test sees 100.
  return std::vector<std::string>(info.lines.begin(), info.lines.begin() + info.cnt);
}

std::vector<std::string> planet_page(const planet_record& p, int32_t page) {
  sysrec sys = test_system();
  info_record info{};
  // The displayed name is passed apart from p.name; both are "Una" here.
  get_pln_infos(&sys, &p, "Una", info, page);
  return lines_of(info);
}

std::vector<std::string> moon_page(const moon_record& m, int32_t page) {
  sysrec sys = test_system();
  info_record info{};
  get_moon_infos(&sys, &m, "Una Una", info, page);
  return lines_of(info);
}

bool has_line_starting(const std::vector<std::string>& lines, const std::string& start) {
  // rfind(start, 0) == 0 is a prefix test, because it looks for start only at position 0.
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

}  // namespace

TEST(BodyReports, PlanetPageOneWordForWord) {
  std::vector<std::string> want = {
      "Una",
      "Type: Ocean",
      "Orbit radius: 1AU",
      "Density: 5.5 E. d.",
      "Radius: 6.371M",
      "Gravity: 1g",
      "Mass: 1 E.m.",
      "Escape velocity: 11.186k",
      "Atmosphere: Standard",
      " P:1 atm | O:0.2 atm | ML:6",
      " Comp: Nitrogen/Oxygen",
      "Mineral: 10/20/30/40/50",
      "Water: Oceans",
      " W:70% I:0% C:40% A:0.3 BP: 100 \xB0" "C",
      "Avg. Temperature: 15\xB0" "C",
  };
  // Page one is compared whole, all 15 lines, so any change to wording or number format shows up
  // here.
  EXPECT_EQ(planet_page(terran(), 1), want);
}

TEST(BodyReports, PlanetPageTwoEndsWithTheCharacteristics) {
  auto lines = planet_page(terran(), 2);
  ASSERT_GE(lines.size(), 14u);
  EXPECT_EQ(lines[0], "Rotation period: 24 hours");
  EXPECT_EQ(lines[1], "Eccentricity   : 0.017");
  EXPECT_EQ(lines[2], "Axial tilt     : 23  \xB0");
  EXPECT_EQ(lines[3].rfind("Magnetic field: ", 0), 0u);
  EXPECT_EQ(lines[4], "Core: Iron");
  EXPECT_EQ(lines[5], "Temperature:");
  EXPECT_EQ(lines[6], " -Average Temp. : 15 \xB0" "C");
  EXPECT_EQ(lines[7], " -Eff. of ecc.  : +/-0 \xB0" "C");
  EXPECT_EQ(lines[8], " -Max. increase : +13.8 \xB0" "C");
  EXPECT_EQ(lines[9], " -Max. decrease : -15.333 \xB0" "C");
  // (23 * 0.3 + (12742 / 3000 + 3) * 1.5) / 2 = 8.89; (23 + 7.247 * 6) / 2 = 33.24
  EXPECT_EQ(lines[12], " -Equator inc.  : +9 \xB0" "C");
  EXPECT_EQ(lines[13], " -Polar dec.    : -33 \xB0" "C");
  // Whatever the page length, the last two lines are the header and its list, which is " -None"
  // for an empty set.
  EXPECT_EQ(lines[lines.size() - 2], "Unusual Characteristics:");
  EXPECT_EQ(lines.back(), " -None");
}

TEST(BodyReports, CharacteristicsListedInNumberOrder) {
  planet_record p = terran();
  // The traits are added in the reverse of their shown order, so a list kept in insertion order
  // would fail. The report orders them by number.
  unusual_add(p.unusual, uc_terraformed);
  unusual_add(p.unusual, uc_retrograde_rotation);
  unusual_add(p.unusual, uc_extreme_vulcanism);
  auto lines = planet_page(p, 2);
  std::vector<std::string> tail(lines.end() - 4, lines.end());
  std::vector<std::string> want = {"Unusual Characteristics:", " -Extreme Vulcanism",
                                   " -Retrograde Rotation", " -Terraformed"};
  EXPECT_EQ(tail, want);
}

TEST(BodyReports, PressureLineAndBoilingPoint) {
  struct {
    float press;
    uint8_t comp;
    const char* pressure_line;
    const char* bp;
  } cases[] = {
      {900.0f, ac_nitrogen_oxygen, " P:Very High | O:0.2 atm | ML:6", "BP: 476 \xB0" "C"},
      {1000.0f, ac_nitrogen_oxygen, " P:Very High | O:0.2 atm | ML:6", nullptr},
      {1.0f, ac_methane_ammonia_hydrogen, " P:1 atm | O:0 atm", "BP: 100 \xB0" "C"},
      {0.0f, ac_nitrogen, " P:0 atm | O:0 atm | ML:6", "BP: -273 \xB0" "C"},
  };
  // The pressure reads "Very High" at 900 and 1000 atm, and the hydrogen mix loses " | ML:6". The
  // boiling point goes from -273 in vacuum to 100 at 1 atm and 476 at 900 atm.
  for (auto c : cases) {
    planet_record p = terran();
    p.press = c.press;
    p.comp = c.comp;
    auto lines = planet_page(p, 1);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[9], c.pressure_line) << c.press;
    if (c.bp) {
      EXPECT_NE(lines[13].find(c.bp), std::string::npos) << lines[13];
    }
  }
}

TEST(BodyReports, GasGiantsHaveNoMineralNorZoneLines) {
  planet_record p = terran();
  p.typ = wt_gas_giant;
  p.comp = ac_methane_ammonia_hydrogen;
  auto one = planet_page(p, 1);
  EXPECT_FALSE(has_line_starting(one, "Mineral"));
  // Without the mineral line, a gas giant's page one has 14 lines, against 15 for the ocean world.
  EXPECT_EQ(one.size(), 14u);
  auto two = planet_page(p, 2);
  EXPECT_FALSE(has_line_starting(two, " -Equator"));
  EXPECT_FALSE(has_line_starting(two, " -Polar"));
  p.typ = wt_brown_dwarf;
  EXPECT_FALSE(has_line_starting(planet_page(p, 1), "Mineral"));
  // A moon of any type shows its minerals.
  moon_record m{};
  // Assigning through the world_record base copies the gas giant's fields into the moon. Fields of
  // the moon alone, such as orbk, stay zero until set.
  static_cast<world_record&>(m) = p;
  m.orbk = 400;
  EXPECT_TRUE(has_line_starting(moon_page(m, 1), "Mineral: 10/20/30/40/50"));
}

TEST(BodyReports, WaterOfOtherAtmospheres) {
  struct {
    uint8_t comp, water, flags;
    const char* want;
  } cases[] = {
      {ac_nitrogen_oxygen, 70, 0, "Water: Oceans"},
      {ac_carbon_dioxyde, 70, 0, "Water: Oceans of atmosphere related chemical mix"},
      {ac_carbon_dioxyde, 70, 0x04, "Water: Oceans of tainted liquid water"},
      {ac_carbon_dioxyde, 0, 0x04, "Water: Oceans"},
  };
  for (auto c : cases) {
    planet_record p = terran();
    p.comp = c.comp;
    p.water = c.water;
    p.flags = c.flags;
    EXPECT_EQ(planet_page(p, 1)[12], c.want);
  }
}

TEST(BodyReports, BeltReportIsTheSameOnEitherPage) {
  planet_record b = terran();
  b.typ = wt_nickel_iron;
  // The belt line prints 0.05AU, half the class width.
  b.diam = 4;  // size class: 0.1 AU wide
  b.orbit = 25;
  b.incl = 3;
  auto one = planet_page(b, 1);
  std::vector<std::string> want = {
      "Una",
      "Type: Nickel-Iron",
      "Predominate asteroids: Nickel-Iron",
      "Orbit radius: 2.5AU",
      "Asteroid belt: 0.05AU",
      "Orbital inclination: 3",
      "Mineral: 10/20/30/40/50",
  };
  EXPECT_EQ(one, want);
  // A belt report has one page, so pages 2 and 3 return the same seven lines.
  EXPECT_EQ(planet_page(b, 2), one);
  EXPECT_EQ(planet_page(b, 3), one);
}

TEST(BodyReports, MoonReport) {
  moon_record m{};
  static_cast<world_record&>(m) = terran();
  // A ring of zero diameter in vacuum prints "Radius: NA", and orbk 20 prints "Orbit: 20M". Its
  // pressure line drops the ML part.
  m.typ = wt_ring;
  m.diam = 0;
  m.orbk = 20;
  m.comp = ac_none;
  m.press = 0;
  m.atmcls = acl_vacuum;
  auto one = moon_page(m, 1);
  ASSERT_EQ(one.size(), 14u);
  EXPECT_EQ(one[1], "Type: Ring");
  EXPECT_EQ(one[2], "Orbit: 20M");
  EXPECT_EQ(one[4], "Radius: NA");
  EXPECT_EQ(one[7], "Athmosphere: Vacuum");
  EXPECT_EQ(one[8], " P:0 atm | O:0 atm");
  EXPECT_EQ(one[9], " Comp: None");
  auto two = moon_page(m, 2);
  EXPECT_FALSE(has_line_starting(two, "Magnetic"));
  EXPECT_FALSE(has_line_starting(two, "Unusual"));
  // Moon page two has no magnetic line and no unusual lines, which leaves 13. There is no page
  // three, so that call comes back empty.
  EXPECT_EQ(two.size(), 13u);
  EXPECT_TRUE(moon_page(m, 3).empty());
}

TEST(BodyReports, DisplayObjectsChooseTheReport) {
  sysrec sys = test_system();
  planet_record p = terran();
  cbtyp star{};
  star.sys = &sys;
  cbtyp planet{};
  planet.sys = &sys;
  planet.pln = &p;
  planet.obj.kind = ok_planet;
  planet.obj.name = "Una";
  // orphan is a copy of planet with only its system pointer cleared.
  cbtyp orphan = planet;
  orphan.sys = nullptr;

  info_record info{};
  // A stale line goes in first, so each refused call must be seen to reset cnt to 0, not merely
  // leave it alone.
  info_add(info, "stale", col_white);
  // A star object without pln, a null pointer and a planet without its system each give an empty
  // report.
  get_body_infos(&star, 1, info);
  EXPECT_EQ(info.cnt, 0);
  get_body_infos(nullptr, 1, info);
  EXPECT_EQ(info.cnt, 0);
  get_body_infos(&orphan, 1, info);
  EXPECT_EQ(info.cnt, 0);
  get_body_infos(&planet, 1, info);
  // The planet gets page one's 15 lines in a lines vector of 100 slots, with a red title and every
  // other line orange.
  ASSERT_EQ(info.cnt, 15);
  EXPECT_EQ(info.lines.size(), 100u);
  EXPECT_EQ(info.cols[0], col_red);
  for (int i = 1; i < info.cnt; i++) EXPECT_EQ(info.cols[i], col_orange) << i;
}

TEST(BodyReports, InfoAddGrowsPastTheSizedLines) {
  info_record info{};
  // 150 lines pass the 100 preset slots, so info_add must grow lines rather than drop or overwrite
  // entries.
  for (int i = 0; i < 150; i++) info_add(info, std::to_string(i), col_red);
  EXPECT_EQ(info.cnt, 150);
  EXPECT_EQ(info.lines[149], "149");
}

TEST(BodyReportsDeathTest, BrokenPlanetEndsTheProgramWithTheLogLine) {
  // The threadsafe style re-runs the test binary for the child process, so the death check does
  // not depend on the parent's thread state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  planet_record p = terran();
  // Type 0 matches no world type, so get_pln_infos takes its fatal path.
  p.typ = 0;  // no such type
  sysrec sys = test_system();
  info_record info{};
  // The child's log line lands in fatal_log.path, and the parent reads it back after the exit.
  scoped_log fatal_log("body_reports_test_fatal.log");
  EXPECT_EXIT(get_pln_infos(&sys, &p, "Una", info, 1), ::testing::ExitedWithCode(4),
              "fatal error \\[star_sector\\]: Error in get_pln_infos");
  std::ifstream log(fatal_log.path);
  std::string line, last;
  // Only the last matching line is kept, so earlier mentions of get_pln_infos do not decide the
  // check.
  while (std::getline(log, line))
    if (line.find("get_pln_infos") != std::string::npos) last = line;
  EXPECT_NE(last.find("star_sector"), std::string::npos) << last;
  EXPECT_NE(last.find(":Error in get_pln_infos, pln=$"), std::string::npos) << last;
}
