// words.js - the generator's words for stored values that the system JSON
// holds as numbers: star kinds and world types, indexed from 1 as stored.
// (The browser test checks the types against the fact pages of kesh-cli.)

const KINDS = [null, 'A', 'M', 'F', 'F', 'G', 'K', 'M', 'M', 'F', 'M', 'B', 'M', 'O', '',
  'Nebula', 'Pulsar', 'Black hole', 'Quasar', 'Ion storms', '', '', 'Space Rift'];

// What a star of each kind is (as kesh-cli and the system JSON's
// `description` say): by the kind's masses and luminosities.
const DESCRIPTIONS = [null, 'giant', 'giant', 'main sequence', 'main sequence', 'main sequence',
  'main sequence', 'main sequence', 'main sequence', 'white dwarf', 'supergiant', 'supergiant',
  'hypergiant', 'hypergiant', '', 'nebula', 'pulsar', 'black hole', 'quasar', 'ion storms', '', '',
  'space rift'];

const TYPES = [null, 'Ice Ball', 'Rock', 'Gas Giant', 'Hot House', 'Failed Core', 'Asteroid Belt',
  'Chunk', 'Arid', 'Steppe', 'Terran', 'Jungle', 'Ocean', 'Desert', 'Glacier', 'Nickel-Iron',
  'Stony', 'Carbonaceous', 'Icy', 'Ring', 'Brown Dwarf', 'Post Garden', 'Pre Garden', 'Tundra'];

const HABITABLE = new Set([8, 9, 10, 11, 12, 14, 23]);

// "G2" for a star of kind 5 and digit 2; kinds without classes by name.
export function starClass(kind, digit) {
  const k = KINDS[kind];
  if (k === undefined || k === null) return `kind ${kind}`;
  return k.length === 1 ? `${k}${digit}` : k;
}

export function starDescription(kind) {
  return DESCRIPTIONS[kind] || '';
}

// A star kind as a person reads it: "M giant", "F white dwarf", "black hole".
export function kindText(kind) {
  const k = KINDS[kind], d = DESCRIPTIONS[kind] || '';
  if (!k) return d || `kind ${kind}`;
  return k.length === 1 ? `${k} ${d}` : d;
}

// The colour of a star kind: its class letter's, or its name's.
export function kindColour(kind) {
  return classColour(starClass(kind, 0));
}

export function worldType(typ) {
  return TYPES[typ] || `type ${typ}`;
}

export function isHabitable(typ) {
  return HABITABLE.has(typ);
}

// Colour of a star class ("G2", "Pulsar"), as the maps draw it.
export function classColour(cls) {
  const c = { O: '#4f6bff', B: '#8aa8ff', A: '#d4e0ff', F: '#fff6c8', G: '#ffe640', K: '#ffa040',
              M: '#ff4a3a', Nebula: '#ff70d0', Pulsar: '#40ffff', 'Black hole': '#a050ff',
              Quasar: '#b8ff40', 'Ion storms': '#30c0a0', 'Space Rift': '#b0b0b0' };
  return c[cls] || c[cls[0]] || '#808080';
}
