-- wrk script: GET /api/v1/<kind> for codes read from $KESH_CODES, one after
-- another per thread from a random start (kind from $KESH_KIND: system,
-- tiles, mixed). With KESH_SPLIT=N (wrk's -t), thread k starts at the k-th
-- N-th of the list instead, so no two threads ask for the same code until
-- one has run through its share. No response() hook: wrk then skips handing each answer's
-- headers to Lua, and counts statuses past 399 itself (non-2xx below).
local codes = {}
local kind = os.getenv("KESH_KIND") or "system"
for line in io.lines(os.getenv("KESH_CODES")) do codes[#codes + 1] = line end
local i = 0
local threads = 0

function setup(thread)
  local split = tonumber(os.getenv("KESH_SPLIT") or "")
  if split then
    thread:set("offset", threads * math.floor(#codes / split))
    threads = threads + 1
  else
    thread:set("offset", math.random(#codes))
  end
end

local mixed = {
  function(c) return "/api/v1/system/" .. c end,
  function(c) return "/api/v1/objects/" .. c end,
  function(c) return "/api/v1/bodies/" .. c end,
  function(c) return "/api/v1/near/" .. c .. "?radius=3" end,
  function(c) return "/api/v1/lookup?q=" .. c end,
  function(c) return "/api/v1/report/" .. c end,
  function(c) return "/api/v1/sector/" .. c:match("^(.*)x") end,
}

function request()
  i = i + 1
  local c = codes[((offset or 0) + i) % #codes + 1]
  if kind == "tiles" then
    local z = i % 15
    local n = 2 ^ z
    local x = math.floor((#c * 7919 + i * 104729) % n)
    local y = math.floor((#c * 15485863 + i * 7) % n)
    if z >= 11 then  -- the disc's busy middle at deep zooms, apart for each thread
      local j = i + (offset or 0)
      x = math.floor(n / 2 + (j * 37) % 200 - 100)
      y = math.floor(n / 2 + (j * 53) % 200 - 100)
    end
    return wrk.format("GET", string.format("/api/v1/tiles/%d/%d/%d.png", z, x, y))
  elseif kind == "mixed" then
    return wrk.format("GET", mixed[i % #mixed + 1](c))
  end
  return wrk.format("GET", "/api/v1/system/" .. c)
end

function done(summary, latency, requests)
  io.write(string.format("requests %d, non-2xx %d, errors (connect/read/write/timeout) %d/%d/%d/%d\n",
    summary.requests, summary.errors.status, summary.errors.connect, summary.errors.read,
    summary.errors.write, summary.errors.timeout))
  io.write(string.format("p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms, %.0f requests/s\n",
    latency:percentile(50) / 1000, latency:percentile(90) / 1000, latency:percentile(99) / 1000,
    latency.max / 1000, summary.requests / (summary.duration / 1e6)))
end
