// Unusual characteristics: the rules that decide life, the atmosphere
// warnings and the relics, on hand-made planets.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "generation/unusual.h"

namespace {

// A temperate Terran planet with Nitrogen/Oxygen on which no rule fires:
// every die at 2 (most rules fire on a 1), slot 37 (the score die) at 0.
planet_record quiet_terran() {
  planet_record p;
  for (auto& d : p.dice) d = 2;
  p.dice[37] = 0;
  p.typ = wt_terran;
  p.comp = ac_nitrogen_oxygen;
  p.atmcls = acl_standard;
  p.wkind = wk_oceans;
  p.water = 60;
  p.cloud = 50;
  // Temperature 15 is the base the day-heat argument of world_unusual is added to: the corrosive
  // and insidious thresholds below are crossed at 15 + 36 > 50 and 15 + 86 > 100.
  p.temp = 15;
  // Tilt 20 lies between the two marks the tilt test reaches, at 4 and at 51.
  p.tilt = 20;
  // Eccentricity 10 is far from the limit that the eccentricity test crosses at 251 but not at
  // 250.
  p.ecc = 10;
  p.dens = 10;
  p.mass = 1;
  p.grav = 1;
  p.rot = 24;
  // One moon keeps vulcanism from slot 19 possible; the vulcanism test sets this to 0 to show that
  // path closing.
  p.nmoons = 1;
  return p;
}

// Walks the numbers 1 to unusual_count in order, so the list is always ascending and tests can
// compare it with sorted expected vectors.
std::vector<int32_t> chars_of(const planet_record& p) {
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= unusual_count; ++k)
    if (unusual_test(p.unusual, k)) out.push_back(k);
  return out;
}

TEST(Unusual, QuietTerranHasNoCharacteristicAndScoresItsType) {
  planet_record p = quiet_terran();
  // The expected 25 is the base score that the next test adds slot 37 to.
  EXPECT_EQ(world_unusual(p, 0), 25);
  EXPECT_TRUE(chars_of(p).empty());
  EXPECT_EQ(p.life, life_none);
}

TEST(Unusual, ScoreDecidesTheLifeLevel) {
  // Cases bracket each life boundary by total score: 47/48 for proto, 50/51 for primitive, 55/56
  // for semi-intelligent and 74/75 for intelligent, and each level sets just its own
  // characteristic.
  struct {
    int32_t slot37;
    int32_t life;
    int32_t bit;  // 0: none
  } cases[] = {
      {22, life_none, 0},
      {23, life_proto, uc_proto_organisms},  // 25 + 23 = 48
      {25, life_proto, uc_proto_organisms},
      {26, life_primitive, uc_primitive_lifeforms},
      {30, life_primitive, uc_primitive_lifeforms},
      {31, life_semi_int, uc_semi_int_lifeforms},
      {49, life_semi_int, uc_semi_int_lifeforms},
      {50, life_intelligent, uc_int_lifeforms},
      {100, life_intelligent, uc_int_lifeforms},
  };
  for (auto c : cases) {
    planet_record p = quiet_terran();
    p.dice[37] = static_cast<uint16_t>(c.slot37);
    // Slot 37 adds to the score one for one.
    EXPECT_EQ(world_unusual(p, 0), 25 + c.slot37);
    EXPECT_EQ(p.life, c.life) << c.slot37;
    std::vector<int32_t> want;
    if (c.bit) want.push_back(c.bit);
    EXPECT_EQ(chars_of(p), want) << c.slot37;
  }
}

TEST(Unusual, TypesOutsideTheGardenFamiliesNeverCarryLife) {
  // Even with slot 37 at 100, these types must stay below 48, the lowest total that gave life in
  // the previous test.
  for (uint8_t typ : {wt_gas_giant, wt_rock, wt_hot_house, wt_brown_dwarf, wt_post_garden}) {
    planet_record p = quiet_terran();
    p.typ = typ;
    p.dice[37] = 100;
    EXPECT_LT(world_unusual(p, 0), 48);
    EXPECT_EQ(p.life, life_none) << int(typ);
  }
  // Type scores of other families are checked directly, without running world_unusual.
  EXPECT_EQ(unusual_type_score(wt_failed_core), -45);
  EXPECT_EQ(unusual_type_score(wt_tundra), 10);
  EXPECT_EQ(unusual_type_score(wt_desert), -40);
  EXPECT_EQ(unusual_type_score(wt_glacier), -35);
  EXPECT_EQ(unusual_type_score(wt_pre_garden), -60);
}

TEST(Unusual, VulcanismWithContaminantsChangesTheAir) {
  struct {
    uint8_t comp, want;
  } cases[] = {
      {ac_carbon_dioxyde, ac_co2_so2},
      {ac_chlorine, ac_chlorine_disulfur},
      {ac_peroxyde_nitrogen, ac_peroxyde_sulfide},
      {ac_nitrogen, ac_nitrogen},
  };
  for (auto c : cases) {
    planet_record p = quiet_terran();
    p.comp = c.comp;
    // Slot 19 at 1 brings vulcanism, and slot 20 at 6 adds the contaminants that change the air.
    // Nitrogen keeps its composition but still gets both flags.
    p.dice[19] = 1;
    p.dice[20] = 6;
    world_unusual(p, 0);
    EXPECT_EQ(p.comp, c.want) << int(c.comp);
    EXPECT_TRUE(unusual_test(p.unusual, uc_extreme_vulcanism));
    EXPECT_TRUE(unusual_test(p.unusual, uc_atmos_contaminants));
  }
  // An icy core, or no moon, means no vulcanism from slot 19.
  planet_record p = quiet_terran();
  p.dice[19] = 1;
  // Only the moon count changes from the quiet planet, so the missing moon alone blocks vulcanism.
  p.nmoons = 0;
  world_unusual(p, 0);
  EXPECT_FALSE(unusual_test(p.unusual, uc_extreme_vulcanism));
}

TEST(Unusual, EccentricOrbitBringsVulcanismUnlessIcy) {
  planet_record p = quiet_terran();
  p.ecc = 251;
  const int32_t score = world_unusual(p, 0);
  EXPECT_EQ(chars_of(p), (std::vector<int32_t>{uc_extreme_vulcanism, uc_atmos_contaminants,
                                               uc_orbital_eccentricity}));
  // Three characteristics take the score from 25 down to 20.
  EXPECT_EQ(score, 20);

  planet_record icy = quiet_terran();
  icy.ecc = 251;
  // An icy core keeps the eccentricity mark but drops both the vulcanism and the contaminants that
  // it otherwise brings.
  bit_set(icy.flags, wf_icy_core);
  world_unusual(icy, 0);
  EXPECT_EQ(chars_of(icy), std::vector<int32_t>{uc_orbital_eccentricity});

  planet_record round = quiet_terran();
  // 250 is not enough, so the limit is strictly above 250.
  round.ecc = 250;
  world_unusual(round, 0);
  EXPECT_TRUE(chars_of(round).empty());
}

TEST(Unusual, RetrogradeFromItsDieWhateverTheRotation) {
  planet_record p = quiet_terran();
  p.dice[24] = 1;
  // Rotation 10 shows that the retrograde mark comes from die 24 alone, not from the rotation
  // value.
  p.rot = 10;
  world_unusual(p, 0);
  EXPECT_EQ(chars_of(p), std::vector<int32_t>{uc_retrograde_rotation});
}

TEST(Unusual, RadiationIsInsidiousAndNeverCorrosive) {
  planet_record p = quiet_terran();
  p.comp = ac_chlorine;
  p.dice[27] = 1;
  // 15 + 60 is past the corrosive limit, yet radiation makes chlorine insidious, and the two marks
  // never appear together.
  world_unusual(p, 60);  // hot enough by day to be corrosive
  EXPECT_TRUE(unusual_test(p.unusual, uc_high_radiation));
  EXPECT_TRUE(unusual_test(p.unusual, uc_insidious_atmosphere));
  EXPECT_FALSE(unusual_test(p.unusual, uc_corrosive_atmosphere));

  planet_record q = quiet_terran();
  q.comp = ac_chlorine;
  world_unusual(q, 36);  // 15 + 36 > 50
  EXPECT_EQ(chars_of(q), std::vector<int32_t>{uc_corrosive_atmosphere});
  planet_record r = quiet_terran();
  r.comp = ac_chlorine;
  // 15 + 35 equals 50, which is not above the limit, so no mark.
  world_unusual(r, 35);
  EXPECT_TRUE(chars_of(r).empty());

  // Radiation against mineral 2: a real quotient, 31 / 3 > 10.
  planet_record m = quiet_terran();
  // Integer division would give 31 / 3 = 10, which is not above 10, so this case fires only with a
  // real quotient.
  m.mineral[2] = 31;
  m.dice[26] = 10;
  world_unusual(m, 0);
  EXPECT_TRUE(unusual_test(m.unusual, uc_high_radiation));
}

TEST(Unusual, NitrogenIsInsidiousOnlyWhenHot) {
  planet_record p = quiet_terran();
  p.comp = ac_nitrogen;
  world_unusual(p, 86);  // 15 + 86 > 100
  EXPECT_TRUE(unusual_test(p.unusual, uc_insidious_atmosphere));
  EXPECT_FALSE(unusual_test(p.unusual, uc_corrosive_atmosphere));
  planet_record q = quiet_terran();
  q.comp = ac_nitrogen;
  // 15 + 85 is exactly 100, not above it, so nitrogen falls back to corrosive.
  world_unusual(q, 85);
  EXPECT_EQ(chars_of(q), std::vector<int32_t>{uc_corrosive_atmosphere});
}

TEST(Unusual, RelicsNeedAPositiveScore) {
  planet_record p = quiet_terran();
  p.dice[38] = 1;
  p.dice[39] = 1;
  p.dice[40] = 1;
  // With a positive score, each relic die at 1 sets its own relic, in ascending characteristic
  // order.
  world_unusual(p, 0);
  EXPECT_EQ(chars_of(p), (std::vector<int32_t>{uc_alien_artifacts, uc_remains_dead_civ,
                                               uc_wonder_of_galaxy}));

  planet_record gas = quiet_terran();
  // The gas-giant type score stops both relics, even with their dice at 1.
  gas.typ = wt_gas_giant;
  gas.dice[38] = 1;
  gas.dice[39] = 1;
  world_unusual(gas, 0);
  EXPECT_TRUE(chars_of(gas).empty());

  // Intelligent life leaves no remains of a dead civilisation.
  planet_record alive = quiet_terran();
  // 25 + 60 reaches the intelligent level. Dice 39 and 40 at 1 then add neither the remains nor
  // the wonder.
  alive.dice[37] = 60;
  alive.dice[39] = 1;
  alive.dice[40] = 1;
  world_unusual(alive, 0);
  EXPECT_EQ(chars_of(alive), std::vector<int32_t>{uc_int_lifeforms});
}

TEST(Unusual, HumidityOfOceanWorlds) {
  struct {
    int32_t temp;
    uint8_t water;
    float grav;
    // The trailing comments give the humidity value each case computes: doubling gravity halves
    // it, as 0.268 becomes 0.134, and each temperature bound must be strictly exceeded.
    std::vector<int32_t> want;
  } cases[] = {
      {36, 60, 1, {uc_high_humidity}},  // 31000 above 35 degrees
      {30, 60, 1, {uc_high_humidity}},  // e^(0.698 * 15) * 60 / 0.007, far above 30000
      {25, 1, 1, {}},                   // 153000, but not above 25 degrees
      {6, 1, 1, {}},                    // e^(0.698 * -9) / 0.007 = 0.268
      {6, 1, 2, {uc_low_humidity}},     // 0.134
      {5, 1, 2, {}},                    // not above 5 degrees
  };
  for (auto& c : cases) {
    planet_record p = quiet_terran();
    p.temp = c.temp;
    p.water = c.water;
    p.grav = c.grav;
    world_unusual(p, 0);
    EXPECT_EQ(chars_of(p), c.want) << c.temp << " " << c.grav;
  }
}

TEST(Unusual, TiltAndLockMarks) {
  planet_record p = quiet_terran();
  p.tilt = 4;
  // No tilt adds 10 to the quiet score of 25.
  EXPECT_EQ(world_unusual(p, 0), 35);
  EXPECT_EQ(chars_of(p), std::vector<int32_t>{uc_no_axial_tilt});

  planet_record q = quiet_terran();
  q.tilt = 51;
  bit_set(q.flags, wf_tidal_lock);
  // Tidal lock with extreme tilt takes the score down to 10, and chars_of lists the lower
  // characteristic number first.
  EXPECT_EQ(world_unusual(q, 0), 10);
  EXPECT_EQ(chars_of(q), (std::vector<int32_t>{uc_tidal_lock, uc_extreme_axial_tilt}));
}

}  // namespace
