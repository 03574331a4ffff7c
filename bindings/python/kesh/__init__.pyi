# Type stubs of the kesh module (the compiled kesh._kesh and kesh/__init__.py).
from typing import Iterator, List, NamedTuple, Optional, Tuple, Union

import os

import pandas

__version__: str
START_TIME: float
TABLES: Tuple[str, str, str]
# The names the filters and fields take; number n is entry n - 1.
TYPES: Tuple[str, ...]        # world types 1 .. 23 (type=, World.typ)
KINDS: Tuple[str, ...]        # star descriptions (kind=, Star.description)
CLASSES: Tuple[str, ...]      # spectral letters (class_=, star=)
ATMOSPHERES: Tuple[str, ...]  # atmosphere compositions 1 .. 21 (World.comp)
PRESSURES: Tuple[str, ...]    # pressure classes 1 .. 6 (World.atmcls)
WATERS: Tuple[str, ...]       # water forms 1 .. 6 (World.wkind)

WorldType = Union[str, int]   # a name of TYPES (case ignored) or its number

Vec3 = Tuple[float, float, float]

class NoRouteError(LookupError): ...

class Star:
    position: int
    kind: int
    kind_name: str
    digit: int
    description: str
    class_name: str
    type_name: str
    mass: float
    lum: float
    efflum: float
    zin: int
    zmid: int
    zout: int
    sep: int
    npln: int
    mass_kg: float
    luminosity_w: float
    zone_in_m: float
    zone_mid_m: float
    zone_out_m: float
    sep_m: float

class World:
    kind: str
    planet: int
    moon: int
    name: str
    display_name: Optional[str]
    typ: int
    type_name: str
    stno: int
    diam: int
    dens: int
    ml: int
    mass: float
    grav: float
    vesc: float
    atmret: float
    comp: int
    comp_name: str
    atmcls: int
    atm_name: str
    orbm: float
    orbit: int
    orbk: int
    press: float
    flags: int
    wkind: int
    water_name: str
    water: int
    ice: int
    cloud: int
    albedo: int
    temp: int
    tilt: int
    incl: int
    ecc: int
    argp: int
    node: int
    rot: int
    mineral: List[int]
    seed: int
    life: int
    unusual: List[int]
    belt_width_au: float
    diameter_m: float
    density_kg_m3: float
    mass_kg: float
    gravity_m_s2: float
    escape_velocity_m_s: float
    pressure_pa: float
    temperature_k: float
    orbit_m: float
    rotation_s: float
    eccentricity: float
    moons: List["World"]

class System:
    code: str
    node: str
    index: int
    id: int
    pos: Vec3
    pos_ly: Vec3
    nstars: int
    lifecls: int
    plncnt: int
    pmcnt: int
    bodycnt: int
    starcnt: int
    stars: List[Star]
    planets: List[World]
    json: str
    def to_dict(self) -> dict: ...
    def __eq__(self, other: object) -> bool: ...  # equal by code
    def __hash__(self) -> int: ...

class Neighbour:
    code: str
    distance: float
    pos: Vec3
    nstars: int
    primary: int
    worlds: List[str]

class Nearest:
    systems: List[Neighbour]
    radius: float
    def __len__(self) -> int: ...
    def __getitem__(self, i: int) -> Neighbour: ...
    def __iter__(self) -> Iterator[Neighbour]: ...

class Stop:
    code: str
    jump: float
    total: float

class SectorEntry:
    index: int
    code: str
    id: int
    pos: Vec3
    inherited: bool
    nstars: int
    kinds: List[int]
    digits: List[int]

class Sector:
    name: str
    lv: int
    seed: int
    centre: Vec3
    size: float
    inhcnt: int
    syscnt: int
    systems: List[SectorEntry]

class Body:
    index: int
    kind: int
    name: str
    parent: int
    mass: float
    radius: float
    pos: Vec3
    vel: Vec3
    period: float

class Region(Iterator[System]):
    digest: str
    def __iter__(self) -> "Region": ...
    def __next__(self) -> System: ...
    def close(self) -> None: ...
    def __enter__(self) -> "Region": ...
    def __exit__(self, *args: object) -> None: ...

class Universe:
    def __init__(self, *, strict: bool = False) -> None: ...
    def system(self, code: str) -> System: ...
    def read_as(self, code: str) -> str: ...
    def suggest(self, code: str) -> List[Tuple[str, str]]: ...
    def near(self, code: str, radius: float = 10.0, *, habitable: bool = False, life: bool = False,
             type: Optional[WorldType] = None, star: Optional[str] = None, limit: int = 0) -> List[Neighbour]: ...
    def nearest(self, code: str, count: int = 1, *, habitable: bool = False, life: bool = False,
                type: Optional[WorldType] = None, kind: Optional[str] = None, class_: Optional[str] = None,
                stars: int = 0, bound: float = 50.0) -> Nearest: ...
    def route(self, start: str, target: str, jump: float, *, max_looked: int = 0) -> List[Stop]: ...
    def sector(self, node: str) -> Sector: ...
    def objects(self, code: str, time: Optional[float] = None) -> List[Body]: ...
    def catalogue(self, node: str, depth: int = 0, *, jobs: int = 1) -> Region: ...

class Frames(NamedTuple):
    systems: pandas.DataFrame
    stars: pandas.DataFrame
    bodies: pandas.DataFrame

class _FramesOf:
    def __call__(self, node: str, depth: int = 0, *, jobs: int = 1, universe: Optional[Universe] = None,
                 chunk: int = 4096) -> Frames: ...
    def near(self, code: str, radius: float = 10.0, *, universe: Optional[Universe] = None,
             habitable: bool = False, life: bool = False, type: Optional[WorldType] = None,
             star: Optional[str] = None, limit: int = 0) -> pandas.DataFrame: ...
    def route(self, start: str, target: str, jump: float, *, universe: Optional[Universe] = None,
              max_looked: int = 0) -> pandas.DataFrame: ...
    def system(self, code: str, *, universe: Optional[Universe] = None) -> Frames: ...
    def sphere(self, code: str, radius: float = 10.0, *, universe: Optional[Universe] = None,
               chunk: int = 4096) -> Frames: ...

frames: _FramesOf
def read_catalogue(path: Union[str, "os.PathLike[str]"]) -> Frames: ...
